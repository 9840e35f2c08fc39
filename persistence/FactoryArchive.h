// The factory presets and factory section presets as the library ships them: one embedded archive of folders
// and zlib-compressed files, unpacked into the user's folders on request.
//   magic "QS/ISB/3" | 20 header bytes | 25 bytes | the records of the top level
// Every folder is a sequence of 76-byte records, each followed by its content, closed by an end record:
//   uint8 name length L (0: end record) | 67-byte name field | int32 S | int32 U
// A file's content is S bytes of one zlib stream inflating to exactly U bytes; a folder has U = -1 and S
// counts its whole content, end record included. The end record has S = 0 and U = -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr char kFactoryArchiveResource[] = "WindowsSetupDocs";
inline constexpr char kFactoryPresetsFolder[] = "FactoryPresets";
inline constexpr char kApplicationDataFolder[] = "ApplicationData";
// What the editor tells the user when a restore asked for from its menu did not write every file.
inline constexpr char kRestoreFactoryPresetsFailed[] =
    "Error: Unable to restore all factory presets.\n\nPlease make sure that your current preset folder path is "
    "valid and that your preset folder is not read-only.";

class FactoryArchive {
public:
    static constexpr std::string_view kMagic = "QS/ISB/3";
    static constexpr std::size_t kHeaderSize = 53;
    static constexpr std::size_t kRecordSize = 76;
    static constexpr std::size_t kNameFieldSize = 67;
    // No factory file comes near this; a larger U is taken as damage rather than allocated.
    static constexpr std::int32_t kLargestFileSize = 64 << 20;
    // Deeper nesting than any factory content needs is taken as damage, which keeps the recursion bounded.
    static constexpr int kDeepestFolder = 16;

    // The bytes are not copied: they must outlive the archive.
    explicit FactoryArchive(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The archive embedded in this program or plug-in; empty (every extraction fails) when it has none.
    static FactoryArchive embedded();

    // True when the bytes start with the magic and hold the whole header.
    bool hasMagic() const;

    // Main thread. Unpacks the content of the first top-level folder named `name` (compared without regard
    // to ASCII case) into `destination`, creating it and its missing parents. Without `overwrite`, files
    // that exist already are kept as they are. A damaged or refused entry fails only itself: the walk goes
    // on with the next record. A file is written only once it inflated completely, so a damaged entry
    // never replaces an existing file. False when the archive is damaged or lacks the folder (nothing is
    // written then) or when any entry failed.
    bool extractFolder(std::string_view name, const std::string& destination, bool overwrite) const;

    // Whether an archive name may become a file or folder name: well-formed UTF-8, not empty, not "." or
    // "..", no separator, no character that some platform refuses in a name, no trailing blank or dot, no
    // device name.
    static bool isSafeName(std::string_view name);

private:
    std::span<const std::uint8_t> bytes_;
};

// Main thread. Unpacks "ApplicationData" into the product data folder and "FactoryPresets" into the preset
// folder root; both are attempted, and the result is true only when both succeeded. The caller rescans
// the preset managers afterwards.
bool restoreFactoryPresets(const FactoryArchive& archive, const std::string& productDataFolder,
                           const std::string& presetFolder, bool overwrite);
