// Writing presets: the binary preset layout (whole, or a few values rewritten in place), the text form, and
// preset files. A collection is stored under its own signature, or the plug-in code when it names none.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class BinaryDataWriter;
class IPresetInstance;
class PresetParameterCollection;

// Every function: main thread.

// signature | version | N = the collection's size | the N plain values in collection order. No settings
// block: this product writes none into preset files. True when the stream is still good.
bool savePresetBinary(const PresetParameterCollection& collection, std::string_view pluginCode,
                      BinaryDataWriter& writer, std::int32_t version);

// Rewrites in place the values of the parameters with index in [firstIndex, firstIndex + count) of a binary
// preset that starts at the stream's current position; every other byte stays. False, writing nothing, when
// the stored preset does not start with the collection's signature and `version`, or holds fewer values
// than the range needs.
bool rewritePresetValues(const PresetParameterCollection& collection, std::string_view pluginCode,
                         std::iostream& stream, std::int32_t version, int firstIndex, int count);

// The text form, appended to the stream (after an empty line when the stream already holds text): the
// header section, "Parameters" with one line per parameter (names without the collection's common prefix)
// and, when the collection covers every parameter of `instance`, the name and modified flag (if asked),
// author, description and tags in the header and the other settings in a "Settings" section. `instance`
// may be null (a collection alone: no settings, the signature only if the collection names one).
bool savePresetText(const PresetParameterCollection& collection, IPresetInstance* instance,
                    std::ostream& stream, std::int32_t version, bool includeNameAndModified,
                    std::string_view sectionName = "Preset");

// A preset file in binary form. firstIndex -1 (or a file that does not exist yet) writes the whole file,
// which replaces the previous one in one step, so a failed save leaves the old file as it was; otherwise
// the values [firstIndex, firstIndex + count) are rewritten in place (rewritePresetValues).
bool savePresetFile(const PresetParameterCollection& collection, std::string_view pluginCode,
                    const std::string& path, std::int32_t version, int firstIndex = -1, int count = 0);
