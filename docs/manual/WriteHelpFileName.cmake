# Install step: stores `manual` as "HelpFileName" in the machine-wide settings file `settings` (the text
# form of the Linux setting store, "<type> <name> = <value>" lines), keeping every other line. `staging`
# is a writable scratch file. When the settings folder may not be written (an installation without root),
# only a message says so: the plug-in then finds the manual through its installed place.
set(lines "")
if(EXISTS "${settings}")
    file(STRINGS "${settings}" old_lines)
    foreach(line IN LISTS old_lines)
        if(NOT line MATCHES "^[ \t]*string[ \t]+[Hh][Ee][Ll][Pp][Ff][Ii][Ll][Ee][Nn][Aa][Mm][Ee][ \t]*=")
            string(APPEND lines "${line}\n")
        endif()
    endforeach()
else()
    string(APPEND lines "# Settings of the key \"Software\\Quorvane\\Lumenor\\2.0\". One value per line: <type> <name> = <value>\n")
endif()
# The store's escape for a backslash; an installed path holds no line breaks.
string(REPLACE "\\" "\\\\" value "${manual}")
string(APPEND lines "string HelpFileName = ${value}\n")
file(WRITE "${staging}" "${lines}")

# Through cmake -E, whose failures are results, not errors that end the installation; the last step
# replaces the file at once.
get_filename_component(folder "${settings}" DIRECTORY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}" RESULT_VARIABLE failed
    OUTPUT_QUIET ERROR_QUIET)
if(NOT failed)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${staging}" "${settings}.new" RESULT_VARIABLE failed
        OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT failed)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E rename "${settings}.new" "${settings}" RESULT_VARIABLE failed
        OUTPUT_QUIET ERROR_QUIET)
endif()
if(failed)
    message(STATUS "HelpFileName not written: ${settings} cannot be written; the plug-in finds the manual in ${manual}")
else()
    message(STATUS "HelpFileName: ${manual} (in ${settings})")
endif()
