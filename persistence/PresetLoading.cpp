// The common load algorithm: binary and text forms, the signature and version tests, and the messages.
#include "persistence/PresetLoading.h"

#include "parameters/ValueText.h"
#include "persistence/BinaryDataReader.h"
#include "persistence/IPresetInstance.h"
#include "persistence/PresetLoader.h"
#include "persistence/PresetText.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr char kCorruptFile[] = "Incorrect file permissions or corrupt preset file.";
constexpr char kUnknownSignature[] =
    "Unknown preset signature (likely intended for another Quorvane plug-in): ";
constexpr char kUnsupportedVersion[] = "Preset version not supported: ";
constexpr char kInvalidFormat[] = "Invalid file format.";
constexpr char kInvalidHeader[] = "Invalid preset header.";

// The settings keys the text header carries instead of the "Settings" section.
constexpr std::array<std::pair<const char*, std::string PresetHeader::*>, 3> kHeaderSettings{{
    {"AUTHOR", &PresetHeader::author},
    {"DESCRIPTION", &PresetHeader::description},
    {"TAGS", &PresetHeader::tags},
}};

// A non-empty expected signature replaces the loader's own test entirely and needs an exact byte
// match, so expecting "ABCD" rejects a stored "abcd" even if slot 5 would take it.
bool signatureAccepted(const PresetLoader& loader, const std::string& signature, std::int32_t version,
                       std::string_view expectedSignature) {
    if (!expectedSignature.empty()) return signature == expectedSignature;
    return loader.acceptsSignature(signature, version);
}

// -1 is the only value that lets slot 6 decide; any other expected version needs equality, so
// expecting 2 rejects a version 3 preset that the loader itself would accept.
bool versionAccepted(const PresetLoader& loader, std::int32_t version, std::int32_t expectedVersion) {
    if (expectedVersion != -1) return version == expectedVersion;
    return loader.acceptsVersion(version);
}

// Brackets a load with the batch owner's parameter batch.
class LoadBatch {
public:
    // The destructor ends the batch on every way out of the scope, early returns included, so each
    // begin has its end; a null owner opens no batch.
    explicit LoadBatch(IPresetInstance* owner) : owner_(owner) {
        if (owner_) owner_->beginParameterBatch();
    }
    ~LoadBatch() {
        if (owner_) owner_->endParameterBatch();
    }
    LoadBatch(const LoadBatch&) = delete;
    LoadBatch& operator=(const LoadBatch&) = delete;

private:
    IPresetInstance* owner_;
};

// The order of steps is fixed: batch opened, beginLoad, stored values, defaults, settings, any
// error, endLoad, and then the batch is closed by the destructor after endLoad.
void loadBinaryValues(PresetLoader& loader, BinaryDataReader& reader, std::int32_t version) {
    LoadBatch batch(loader.batchOwner());
    loader.beginLoad(version);
    const int count = loader.valueCount();
    const std::int32_t stored = reader.readInt32();
    // Only values the loader takes are read: a count from the file never drives more than that.
    const int common = std::clamp<std::int32_t>(stored, 0, count);
    int index = 0;
    for (; index < common; ++index) {
        const float value = reader.readFloat();
        // The check comes after the read, so a float cut short by the end of the stream is never
        // applied; index stays at the first value not set.
        if (!reader.good()) break;
        loader.setByIndex(index, value);
    }
    // On a short stream the values after the break get no default and keep what they held, and the
    // settings block is not read.
    if (reader.good()) {
        for (; index < count; ++index)
            loader.setDefault(index);
        // The good() test below runs after this, so if reading the settings leaves the reader
        // failed, that failure is reported too.
        if (IPresetInstance* instance = loader.instance()) instance->readSettingsBlock(reader);
    }
    // Reported before the end of the load, so that a loader converting its values there knows.
    if (!reader.good()) loader.reportError(ErrorResult::kFailure, kInvalidFormat);
    loader.endLoad(version);
}

// Keys match case-sensitively, unknown keys are ignored, and a repeated key overwrites the earlier
// one.
void readHeaderKey(PresetHeader& header, std::string& signature, const PresetTextReader::Line& line) {
    const std::string& key = line.name;
    if (key == "Signature") {
        signature = line.value;
    } else if (key == "Version") {
        int version = 0;
        // A "Version" that is not an integer gives 0 rather than keeping an earlier value.
        header.version = ValueText::readInteger(line.value, version) ? version : 0;
    } else if (key == "Modified") {
        int modified = 1;
        if (ValueText::readInteger(line.value, modified) && modified == 0) header.modified = false;
    } else if (key == "Name") {
        header.name = line.value;
    } else if (key == "Author") {
        header.author = line.value;
    } else if (key == "Description") {
        header.description = line.value;
    } else if (key == "Tags") {
        header.tags = line.value;
    }
}

// Passes over the key lines of a section; false when the text ended (or failed) instead of reaching the
// next section, which is then in `line`.
bool skipKeys(PresetTextReader& text, PresetTextReader::Line& line) {
    while (text.next(line))
        if (line.kind == PresetTextReader::Line::Kind::Section) return true;
    return false;
}

// If the first line is not the section named by sectionName(), the load stops with kInvalidHeader
// before anything is changed.
void loadText(PresetLoader& loader, std::istream& stream, std::int32_t expectedVersion,
              std::string_view expectedSignature) {
    PresetTextReader text(stream);
    PresetTextReader::Line line;
    if (!text.next(line) || line.kind != PresetTextReader::Line::Kind::Section ||
        line.name != loader.sectionName()) {
        loader.reportError(ErrorResult::kFailure, kInvalidHeader);
        return;
    }

    PresetHeader& header = loader.header();
    // The reset keeps fields of a previously loaded preset from carrying over: a text without
    // "Author" leaves author empty.
    header = PresetHeader{};
    std::string signature;
    // True when the header loop stopped on a section line, which `line` then holds; false when the
    // text ended after the header.
    bool inSection = false;
    while (text.next(line)) {
        if (line.kind == PresetTextReader::Line::Kind::Section) {
            inSection = true;
            break;
        }
        readHeaderKey(header, signature, line);
    }
    // Set before the checks below, so textMode() reports the text form even for a preset rejected
    // by signature or version.
    loader.setTextMode(true);
    // A damaged header says nothing reliable about the preset: nothing is changed.
    if (text.error() != PresetTextReader::None) {
        loader.reportError(ErrorResult::kFailure, kInvalidFormat);
        return;
    }

    // A text without a "Signature" key is tested with an empty signature, which any non-empty
    // expected signature rejects.
    if (!signatureAccepted(loader, signature, header.version, expectedSignature)) {
        loader.reportError(ErrorResult::kFailure, kUnknownSignature + signature);
        return;
    }
    // Recorded before the version test, so loadedSignature() holds the signature even when the
    // version is then refused.
    loader.setLoadedSignature(signature);
    if (!versionAccepted(loader, header.version, expectedVersion)) {
        loader.reportError(ErrorResult::kFailure, kUnsupportedVersion + std::to_string(header.version));
        return;
    }

    IPresetInstance* instance = loader.instance();
    {
        LoadBatch batch(loader.batchOwner());
        loader.beginLoad(header.version);
        const int count = loader.valueCount();
        // Marks the indices that setByName placed, so that only the others get defaults
        // afterwards; a negative count gives an empty vector.
        std::vector<bool> seen(static_cast<std::size_t>(std::max(count, 0)), false);
        bool settingsRead = false;

        // Each pass handles the section held in `line`. Each branch ends either on the next
        // section line, with inSection true and `line` holding it, or at the end of the text.
        while (inSection) {
            if (line.name == loader.sectionName()) break; // the next preset begins: left to the caller
            if (line.name == "Parameters") {
                inSection = false;
                while (text.next(line)) {
                    if (line.kind == PresetTextReader::Line::Kind::Section) {
                        inSection = true;
                        break;
                    }
                    // Only an index inside 0 … count-1 is marked, so the -1 of an unknown name, or
                    // any other index out of range, never reaches past the end of `seen`.
                    const auto value = static_cast<float>(parsePresetTextNumber(line.value));
                    const int index = loader.setByName(line.name, value);
                    if (index >= 0 && index < count) seen[static_cast<std::size_t>(index)] = true;
                }
            } else if (line.name == "Settings" && instance) {
                auto& settings = instance->settingsMap();
                // Cleared first, so keys of the previous settings do not survive; a key given
                // twice keeps its last value.
                settings.clear();
                settingsRead = true;
                inSection = false;
                while (text.next(line)) {
                    if (line.kind == PresetTextReader::Line::Kind::Section) {
                        inSection = true;
                        break;
                    }
                    settings[line.name] = line.value;
                }
                instance->settingsChanged();
            } else {
                inSection = skipKeys(text, line);
            }
        }

        // Every value a text does not name takes its default, so a complete text load sets each
        // value, unlike a truncated binary one.
        for (int index = 0; index < count; ++index)
            if (!seen[static_cast<std::size_t>(index)]) loader.setDefault(index);

        // Without a "Settings" section the map is still cleared and settingsChanged called. A
        // non-empty header Author, Description or Tags then overwrites any "AUTHOR", "DESCRIPTION"
        // or "TAGS" key from the section; an empty one leaves that key as it was.
        if (instance) {
            auto& settings = instance->settingsMap();
            if (!settingsRead) {
                settings.clear();
                instance->settingsChanged();
            }
            for (const auto& [key, field] : kHeaderSettings)
                if (!(header.*field).empty()) settings[key] = header.*field;
        }

        // A reader error here comes after values have already been applied, which stay set.
        if (text.error() != PresetTextReader::None) loader.reportError(ErrorResult::kFailure, kInvalidFormat);
        loader.endLoad(header.version);
    }

    // The instance gets the name only when the loader holds no error and the header named the
    // preset.
    if (loader.succeeded() && instance && !header.name.empty())
        instance->textPresetNamed(header.name, header.modified);
}

} // namespace

// The first 8 bytes serve both forms: in a binary preset they are signature and version, in a text
// preset the start of its first line.
ErrorResult loadPreset(PresetLoader& loader, BinaryDataReader& reader, std::int32_t expectedVersion,
                       std::string_view expectedSignature) {
    // Kept so that the text form can be reread from its first byte.
    const std::int64_t start = reader.position();
    std::array<char, 4> signatureBytes{};
    reader.readBytes(signatureBytes.data(), signatureBytes.size());
    const std::int32_t version = reader.readInt32();
    const std::string signature =
        reader.good() ? std::string(signatureBytes.data(), signatureBytes.size()) : "";

    // Cleared before any report, so the result reflects this load only, whatever the loader
    // reported earlier.
    loader.clearError();
    loader.setTextMode(false);

    if (!signature.empty() && signatureAccepted(loader, signature, version, expectedSignature)) {
        loader.setLoadedSignature(signature);
        if (!versionAccepted(loader, version, expectedVersion))
            loader.reportError(ErrorResult::kFailure, kUnsupportedVersion + std::to_string(version));
        else
            loadBinaryValues(loader, reader, version);
        return ErrorResult(loader);
    }

    // Tried only when the binary signature was refused, the 8 bytes read as a version at or above
    // the threshold, and the reader could go back to the start; anything else is reported as an
    // unknown signature.
    if (!signature.empty() && static_cast<std::uint32_t>(version) >= kTextPresetVersionThreshold &&
        start >= 0 && reader.setPosition(start)) {
        loadText(loader, *reader.stream(), expectedVersion, expectedSignature);
        return ErrorResult(loader);
    }

    if (!signature.empty())
        loader.reportError(ErrorResult::kFailure, kUnknownSignature + signature);
    else
        loader.reportError(ErrorResult::kFailure, kCorruptFile);
    return ErrorResult(loader);
}
