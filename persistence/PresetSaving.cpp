// Binary, in-place and text writing of presets.
#include "persistence/PresetSaving.h"

#include "parameters/AbstractPluginParameter.h"
#include "parameters/PresetParameterCollection.h"
#include "persistence/BinaryDataWriter.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/IPresetInstance.h"
#include "persistence/LittleEndian.h"
#include "persistence/PresetNames.h"
#include "persistence/PresetText.h"
#include "platform/Files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// The settings the text header carries; the "Settings" section leaves them out.
struct HeaderSetting {
    const char* settingsKey;
    const char* headerKey;
};
// Maps each settings-map key to the key the text header uses; isHeaderSetting compares against the
// settings key only.
constexpr std::array<HeaderSetting, 3> kHeaderSettings{{
    {"AUTHOR", "Author"},
    {"DESCRIPTION", "Description"},
    {"TAGS", "Tags"},
}};

bool isHeaderSetting(const std::string& key) {
    return std::any_of(kHeaderSettings.begin(), kHeaderSettings.end(),
                       [&](const HeaderSetting& setting) { return key == setting.settingsKey; });
}

// A key line can only carry a key that reads back as itself: not empty, without '=' or a line break, not
// starting like a section or a comment, without blanks at either end. The product writes no other keys;
// one that came in with a damaged binary preset is left out of the text form rather than making it
// unreadable.
bool writableKey(const std::string& key) {
    // Rejects, for example, "", "a=b" and a key that contains a line break.
    if (key.empty() || key.find_first_of("=\r\n") != std::string::npos) return false;
    if (key.front() == '[' || key.front() == ';') return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The reader trims blanks at both ends of a key, so a key with a blank at either end would not
    // read back as itself.
    return !blank(key.front()) && !blank(key.back());
}

bool writtenInSettings(const std::string& key) {
    // Header settings are already written in the header section, so leaving them out here keeps
    // them from appearing twice.
    return !isHeaderSetting(key) && writableKey(key);
}

// The first 4 characters of the signature, zero padded, as a chunk header stores them.
std::array<char, 4> signatureField(std::string_view signature) {
    std::array<char, 4> field{};
    // A shorter signature is padded with zero bytes and a longer one is cut off, so "AB" becomes
    // 'A','B',0,0.
    std::copy_n(signature.begin(), std::min<std::size_t>(signature.size(), field.size()), field.begin());
    return field;
}

// The signature (4 bytes), version (4 bytes) and value count (4 bytes) come before the first
// value.
constexpr std::int64_t kValuesOffset = 12;

} // namespace

bool savePresetBinary(const PresetParameterCollection& collection, std::string_view pluginCode,
                      BinaryDataWriter& writer, std::int32_t version) {
    writer.writeChunkHeader(presetSignature(collection, pluginCode), version);
    writer.writeInt32(collection.count());
    for (int i = 0; i < collection.count(); ++i)
        writer.writeFloat(collection.parameter(i)->value());
    return writer.good();
}

bool rewritePresetValues(const PresetParameterCollection& collection, std::string_view pluginCode,
                         std::iostream& stream, std::int32_t version, int firstIndex, int count) {
    // With exceptions off, a failure shows only in the stream's state and the function returns
    // false.
    stream.exceptions(std::ios::goodbit);
    if (firstIndex < 0 || count < 0 || !stream.good()) return false;
    const std::streamoff start = stream.tellg();
    if (start < 0) return false;

    std::array<char, 12> header{};
    stream.read(header.data(), header.size());
    // A stream too short for the header returns false before anything is written.
    if (stream.gcount() != static_cast<std::streamsize>(header.size())) return false;
    std::array<char, 4> field{};
    std::memcpy(field.data(), header.data(), 4);
    if (field != signatureField(presetSignature(collection, pluginCode))) return false;
    std::memcpy(field.data(), header.data() + 4, 4);
    // The version must match exactly; a preset stored under any other version is left untouched.
    if (decodeLittleEndianInt32(field) != version) return false;
    std::memcpy(field.data(), header.data() + 8, 4);
    const std::int64_t stored = decodeLittleEndianInt32(field);

    // The range is clipped to the collection's size and computed in 64 bits. With firstIndex 5,
    // count 10 and 12 parameters, the end is 12, so the file must hold at least 12 values.
    const std::int64_t end = std::min<std::int64_t>(std::int64_t(firstIndex) + count, collection.count());
    // This check comes before the loop, so a range reaching past the stored values writes nothing
    // at all.
    if (end > stored) return false;
    for (std::int64_t index = firstIndex; index < end; ++index) {
        // Value `index` sits at start + 12 + 4 × index; index 2 is at byte 20 from the start.
        stream.seekp(start + static_cast<std::streamoff>(kValuesOffset + 4 * index));
        const std::array<char, 4> bytes =
            encodeLittleEndianFloat(collection.parameter(static_cast<int>(index))->value());
        stream.write(bytes.data(), bytes.size());
    }
    stream.flush();
    return stream.good();
}

bool savePresetText(const PresetParameterCollection& collection, IPresetInstance* instance,
                    std::ostream& stream, std::int32_t version, bool includeNameAndModified,
                    std::string_view sectionName) {
    stream.exceptions(std::ios::goodbit);
    // An unseekable stream reports -1, which counts as empty, so no blank line is added.
    if (stream.tellp() > 0) stream << '\n';
    writePresetTextSection(stream, sectionName);
    writePresetTextKey(stream, "Signature",
                       presetSignature(collection, instance ? instance->pluginCode() : std::string()));
    writePresetTextKey(stream, "Version", std::to_string(version));

    // Equal counts are what mark a whole preset: only then are the name, modified flag and
    // settings written.
    const bool wholeInstance = instance && collection.count() == instance->parameterCount();
    if (wholeInstance) {
        if (includeNameAndModified) {
            writePresetTextKey(stream, "Name", instance->currentPresetName());
            writePresetTextKey(stream, "Modified", instance->presetModified() ? "1" : "0");
        }
        const auto& settings = instance->settingsMap();
        for (const HeaderSetting& setting : kHeaderSettings) {
            const auto found = settings.find(setting.settingsKey);
            // Missing or empty settings give no header line.
            if (found != settings.end() && !found->second.empty())
                writePresetTextKey(stream, setting.headerKey, found->second);
        }
    }

    stream << '\n';
    writePresetTextSection(stream, "Parameters");
    // Computed once; each parameter name is then shortened with it. The parameter lines are
    // streamed directly, without going through encodePresetTextValue.
    const std::string prefix = commonPresetNamePrefix(collection);
    for (int i = 0; i < collection.count(); ++i) {
        const AbstractPluginParameter& parameter = *collection.parameter(i);
        stream << storedPresetName(parameter.name(), prefix) << '='
               << formatPresetTextNumber(static_cast<double>(parameter.value())) << '\n';
    }

    if (wholeInstance && stream.good()) {
        const auto& settings = instance->settingsMap();
        // Checked first so that no empty "Settings" section is written.
        const bool anyToWrite = std::any_of(settings.begin(), settings.end(),
                                            [](const auto& entry) { return writtenInSettings(entry.first); });
        if (anyToWrite) {
            stream << '\n';
            writePresetTextSection(stream, "Settings");
            for (const auto& [key, value] : settings)
                if (writtenInSettings(key)) writePresetTextKey(stream, key, value);
        }
    }
    return stream.good();
}

bool savePresetFile(const PresetParameterCollection& collection, std::string_view pluginCode,
                    const std::string& path, std::int32_t version, int firstIndex, int count) {
    // A whole file is built in memory first, so the atomic write can replace the file in one step.
    if (firstIndex == -1 || !fileExists(path)) {
        std::vector<std::uint8_t> bytes;
        BinaryMemoryWriter writer(bytes);
        if (!savePresetBinary(collection, pluginCode, writer, version)) return false;
        return writeFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::fstream file = openFileStream(path, FileMode::ReadWrite);
    if (!file.is_open()) return false;
    if (!rewritePresetValues(collection, pluginCode, file, version, firstIndex, count)) return false;
    file.close();
    // close() flushes the stream, so a late write failure shows here as fail().
    return !file.fail();
}
