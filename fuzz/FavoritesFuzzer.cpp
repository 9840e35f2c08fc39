// The favourites file of a preset folder, a text the user may edit by hand. Checked beyond memory safety:
// every favourite is a path below the root folder, of one line of the file.
#include "fuzz/FuzzSupport.h"
#include "persistence/Favorites.h"
#include "platform/Files.h"

namespace {

const std::string kRoot = joinPath(joinPath("presets", "Lumenor"), "");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(FuzzBytes(data, size));
    const Favorites favorites = Favorites::parse(kRoot, text);
    for (const std::string& path : favorites.paths()) {
        fuzzRequire(path.size() > kRoot.size() && path.starts_with(kRoot),
                    "a favourite lies outside the root");
        fuzzRequire(path.find('\n') == std::string::npos, "a favourite spans lines");
        fuzzRequire(favorites.contains(path), "a favourite is not found by its own path");
    }
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    seeds.add("favorites.txt",
              "\xEF\xBB\xBF# favourites\r\nBass/Deep.qvp\r\n\r\nPads/Wide/Slow Sweep.qvp\nLead.qvp\n#x\n");
}
