// The INI-style text of text presets, read line by line as the clipboard and preset files give it. Checked
// beyond memory safety: every line the reader hands out, written back by the writer, reads as the same
// section or key and value, and a reader dropped right after a section line leaves the stream at the
// start of that line, where the next reader picks it up. Values also go through the number parser.
#include "fuzz/FuzzSupport.h"
#include "persistence/PresetText.h"

#include <sstream>

namespace {

using Line = PresetTextReader::Line;

void requireWrittenLineReadsBack(const Line& line) {
    std::ostringstream written;
    if (line.kind == Line::Kind::Section)
        writePresetTextSection(written, line.name);
    else
        writePresetTextKey(written, line.name, line.value);
    std::string text = written.str();
    fuzzRequire(!text.empty() && text.back() == '\n', "a written line does not end with a line feed");
    text.pop_back();
    fuzzRequire(text.find('\n') == std::string::npos, "a written line holds a line feed");

    Line again;
    PresetTextReader::Error error = PresetTextReader::None;
    fuzzRequire(parsePresetTextLine(text, again, error) && error == PresetTextReader::None,
                "a written line does not parse");
    fuzzRequire(again.kind == line.kind && again.name == line.name && again.value == line.value,
                "a written line reads back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream stream{std::string(asText(FuzzBytes(data, size)))};
    Line last;
    {
        // Read as the preset loader does: the header section, its keys, then up to the next section, where
        // the reader is dropped.
        PresetTextReader reader(stream);
        int sections = 0;
        while (sections < 2 && reader.next(last)) {
            requireWrittenLineReadsBack(last);
            if (last.kind == Line::Kind::Key)
                parsePresetTextNumber(last.value);
            else
                ++sections;
        }
        if (sections < 2 || reader.error() != PresetTextReader::None) return 0;
    }
    std::string text;
    fuzzRequire(static_cast<bool>(std::getline(stream, text)), "the stream was not returned to the section");
    Line again;
    PresetTextReader::Error error = PresetTextReader::None;
    fuzzRequire(parsePresetTextLine(text, again, error) && again.kind == Line::Kind::Section &&
                    again.name == last.name,
                "the stream was not returned to the section");
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    seeds.add("preset.txt", "[Preset]\nSignature=QL2m\nVersion=2\nName=\"  Pad  with spaces \"\nModified=0\n"
                            "Author=Someone\nTags=Pad,Wide\n\n[Parameters]\nInput Gain=-3.5\n"
                            "Filter 1 Freq=1234.5678901234\nFilter 1 Response=2\n\n[Settings]\n"
                            "NAME=a \\\"quoted\\\" \\\\ value\\nwith lines\\r\n");
    seeds.add("syntax.txt", "; a comment\r\n  [ Spaced Section ]  \r\n\tkey\t=\t value \t\nescapes=\\t\\q\\\n"
                            "quoted=\"text\" \t\nnumbers=1e308\nmore=-inf\nnan=nan\nhex=0x1p-3\n[Last]\n");
    seeds.add("errors.txt", "[Preset]\n=no key\n[ ]\nno equals\n[open\n[closed] tail\nq=\"a\" tail\n");
}
