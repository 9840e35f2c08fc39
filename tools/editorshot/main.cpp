// lumenor-editorshot: writes a PNG of the editor for a preset and parameter values, at a width, a scale
// and an interaction state, so anyone can look at the editor without a host. It runs in folders of its
// own, so the user's settings and presets neither change the picture nor are changed by it.
#include "gui/ImageFile.h"
#include "tools/editorshot/EditorShot.h"
#include "tools/factorypack/UserFolderIsolation.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: lumenor-editorshot [options] --output FILE.png\n"
    "  --preset FILE        load a preset file first\n"
    "  --set NAME=VALUE     set a parameter by its name and a value text (repeatable)\n"
    "  --wide               the wide layout (926 wide); default the normal one (640)\n"
    "  --modulation         with the modulation area (510 tall)\n"
    "  --scale S            the display scale, 1 to 3 (default 1)\n"
    "  --hover NAME         the pointer rests on that parameter's control\n"
    "  --press NAME         that parameter's control is held down\n"
    "  --hold-dot N         filter N's dot on the display is held down\n"
    "  --top-menu NAME      that editor menu is open: Preset, MIDI, Help or Filters\n"
    "  --learn NAME         MIDI Learn mode with that parameter's control selected (\"-\": none)\n"
    "  --menu NAME          that parameter's option menu is open\n"
    "  --source NAME        the modulation area shows that source's panel (\"XLFO 1\", \"EG 2\", \"XY 1\"; the\n"
    "                       source must be in use: --set \"Num Active XLFOs=2\")\n"
    "  --slot-scroll PIXELS the modulation slots scrolled down by that much (a large number: to the end)\n"
    "example: lumenor-editorshot --set \"Filter 1 Freq=2 kHz\" --hover \"Filter 1 Peak\" --output editor.png\n";

} // namespace

// Options can come in any order. A repeated option overwrites the earlier value, except `--set`,
// which accumulates.
int main(int argc, char** argv) {
    EditorShot shot;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the next argument as this option's value. When none follows, it prints the usage
        // and exits with 2 from inside the loop.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lumenor-editorshot: %s needs a value\n%s", option.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (option == "--preset") {
            shot.preset = value();
        } else if (option == "--set") {
            const std::string assignment = value();
            // Split at the first '=', so the value text may itself contain '='. For example,
            // "Filter 1 Freq=2 kHz" gives the name "Filter 1 Freq" and the text "2 kHz".
            const auto equals = assignment.find('=');
            if (equals == std::string::npos) {
                std::fprintf(stderr, "lumenor-editorshot: --set takes NAME=VALUE, not \"%s\"\n", assignment.c_str());
                return 2;
            }
            shot.set.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
        } else if (option == "--wide") {
            shot.wide = true;
        } else if (option == "--modulation") {
            shot.modulation = true;
        } else if (option == "--scale") {
            // `strtof` gives 0 for text that is not a number, which then fails the range check.
            // The negated form also rejects NaN.
            shot.scale = std::strtof(value().c_str(), nullptr);
            if (!(shot.scale >= 1.0f && shot.scale <= 3.0f)) {
                std::fprintf(stderr, "lumenor-editorshot: the scale lies between 1 and 3\n");
                return 2;
            }
        } else if (option == "--hover") {
            shot.hover = value();
        } else if (option == "--press") {
            shot.press = value();
        } else if (option == "--top-menu") {
            shot.topMenu = value();
        } else if (option == "--slot-scroll") {
            // The slot scroll and the source panel both lie in the modulation area, so either
            // option turns that area on.
            shot.slotScroll = std::strtof(value().c_str(), nullptr);
            shot.modulation = true;
        } else if (option == "--source") {
            shot.source = value();
            shot.modulation = true;
        } else if (option == "--learn") {
            shot.learn = value();
        } else if (option == "--hold-dot") {
            // `atoi` gives 0 for text that is not a number, and 0 means that no dot is held.
            shot.holdDot = std::atoi(value().c_str());
        } else if (option == "--menu") {
            shot.openMenu = value();
        } else if (option == "--output") {
            output = value();
        } else if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "lumenor-editorshot: unknown option %s\n%s", option.c_str(), kUsage);
            return 2;
        }
    }
    if (output.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    // The isolation is created only after the options have been parsed and is held until `main`
    // returns, covering the render.
    const auto isolation = UserFolderIsolation::create(error);
    if (!isolation) {
        std::fprintf(stderr, "lumenor-editorshot: %s\n", error.c_str());
        return 1;
    }
    const gui::PixelBuffer picture = shot.render(error);
    // A width of 0 is the empty buffer that `render` returns on failure, with `error` filled in.
    if (picture.width() == 0) {
        std::fprintf(stderr, "lumenor-editorshot: %s\n", error.c_str());
        return 1;
    }
    if (!gui::writePng(picture, output)) {
        std::fprintf(stderr, "lumenor-editorshot: cannot write %s\n", output.c_str());
        return 1;
    }
    // Reports the size of the written picture, which depends on the layout and the scale.
    std::printf("%s: %d x %d pixels\n", output.c_str(), picture.width(), picture.height());
    return 0;
}
