// The text file that holds one settings key on Linux, which users and other processes may edit. Checked
// beyond memory safety: what was read, written out again, reads back as the same values, and writing that
// gives the same text.
#include "fuzz/FuzzSupport.h"
#include "platform/posix/SettingsFile.h"

namespace {

constexpr std::string_view kKey = "Software\\Quorvane\\Lumenor\\2.0";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SettingsFile read = SettingsFile::parse(asText(FuzzBytes(data, size)));
    const std::string written = read.format(kKey);
    const SettingsFile again = SettingsFile::parse(written);
    fuzzRequire(again.size() == read.size(), "a written settings file holds another number of values");
    fuzzRequire(again.format(kKey) == written, "a settings file reads back differently");
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    SettingsFile file;
    StoredSetting dword;
    dword.dword = 4294967295u;
    file.set("EnableMIDIProgramChanges", dword);
    StoredSetting text{StoredSetting::Type::String, 0, " /home/me/Presets/ \t\\ \"x\"\n"};
    file.set("Preset=Folder", text);
    StoredSetting binary{StoredSetting::Type::Binary, 0, std::string("\x00\xff\x1a", 3)};
    file.set(" WindowState", binary);
    seeds.add("written.conf", file.format(kKey));
    seeds.add("edited.conf",
              "# edited\r\n  dword  Count = -1 \r\n; note\nstring Name = a\\x41\\tb\nbinary B = 00 ff 1a\n"
              "dword count = 7\nbinary Odd = 0f f\nstring Bad = \\q\nlast line without end");
}
