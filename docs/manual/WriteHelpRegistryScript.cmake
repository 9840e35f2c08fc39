# Install step on Windows: a registry script beside the manual that stores its path as the machine-wide
# "HelpFileName"; an installer (or an administrator with "reg import") applies it.
string(REPLACE "/" "\\\\" value "${manual}")
set(crlf "\r\n")
file(WRITE "${script}" "Windows Registry Editor Version 5.00${crlf}${crlf}"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Lumenor\\2.0]${crlf}"
    "\"HelpFileName\"=\"${value}\"${crlf}")
