// The INI-style text of text presets: line syntax, the five reader errors, quoting and escapes, the move
// back to an unconsumed section line, and locale-free numbers.
#include "persistence/PresetText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Line = PresetTextReader::Line;

// ReadResult holds one whole read: every line the reader returned, flattened to a single string,
// and the reader's state once it stopped.
struct ReadResult {
    std::vector<std::string> items; // "[Section]" or "key=value" (value unescaped)
    // The value of error() after next() returned false; the tests expect None when the text simply
    // ran out and a specific error when a line stopped the read.
    PresetTextReader::Error error;
};

// readAll calls next() until it returns false and renders sections as "[name]" and keys as
// "name=value", so a test can compare a whole read with one vector. The extra next() at the end
// checks that both the end of the text and an error stay final.
ReadResult readAll(const std::string& text) {
    std::istringstream stream(text);
    PresetTextReader reader(stream);
    ReadResult result;
    Line line;
    while (reader.next(line))
        result.items.push_back(line.kind == Line::Kind::Section ? "[" + line.name + "]"
                                                                : line.name + "=" + line.value);
    // The error is taken only after the loop, because next() returning false is the only sign that
    // the read has stopped.
    result.error = reader.error();
    EXPECT_FALSE(reader.next(line)) << "nothing more after the end or an error";
    return result;
}

// Blank lines and lines starting with ';' are skipped, even when indented. Blanks are trimmed
// around section names, keys and plain values, and "\r\n" line ends are accepted. A quoted value
// keeps its inner and outer blanks: "\t\"My  Preset \"\t" reads as "My  Preset ". Nothing after
// '=' gives an empty value, which is not an error.
TEST(PresetText, ReadsSectionsAndKeysSkippingBlankAndCommentLines) {
    const ReadResult result = readAll("\n  ; a comment\n\t[  Preset \t]  \n  Signature = QL2m  \n"
                                      "Name=\t\"My  Preset \"\t\n\n[Parameters]\r\nMix=50\r\nEmpty=\n");
    EXPECT_EQ(result.error, PresetTextReader::None);
    EXPECT_EQ(result.items, (std::vector<std::string>{"[Preset]", "Signature=QL2m", "Name=My  Preset ",
                                                      "[Parameters]", "Mix=50", "Empty="}));
}

// Only the first '=' splits the line: the key is "a", and "b = c", trimmed at both ends, is the
// value, so later '=' signs belong to the value.
TEST(PresetText, TheKeyEndsAtTheFirstEqualsSign) {
    const ReadResult result = readAll("a = b = c\n");
    EXPECT_EQ(result.items, (std::vector<std::string>{"a=b = c"}));
}

// One input text and the single error it must produce.
struct ErrorCase {
    const char* text;
    PresetTextReader::Error error;
};

// Each case puts a valid "[A]" before the faulty line and a valid "b=1" after it. The expected
// items {"[A]"} show that the good line was returned before the error and nothing was returned
// after it, although the later line is well formed. The last two cases show that
// TrailingCharacters covers text after ']' and text after a closing quote.
TEST(PresetText, EachReaderErrorStopsTheReader) {
    const ErrorCase cases[] = {
        {"[A]\n = value\nb=1\n", PresetTextReader::EmptyKey},
        {"[A]\n[ \t ]\nb=1\n", PresetTextReader::EmptySectionName},
        {"[A]\njust words\nb=1\n", PresetTextReader::NotSectionOrKey},
        {"[A]\n[Unclosed\nb=1\n", PresetTextReader::UnclosedSection},
        {"[A]\n[B] x\nb=1\n", PresetTextReader::TrailingCharacters},
        {"[A]\nkey=\"quoted\" tail\nb=1\n", PresetTextReader::TrailingCharacters},
    };
    for (const ErrorCase& c : cases) {
        const ReadResult result = readAll(c.text);
        EXPECT_EQ(result.error, c.error) << c.text;
        EXPECT_EQ(result.items, (std::vector<std::string>{"[A]"})) << "nothing after the error: " << c.text;
    }
}

TEST(PresetText, EscapesReadInQuotedAndPlainValues) {
    const ReadResult result =
        readAll("a=say \\\"hi\\\"\nb=\"two\\nlines\\r\"\nc=C:\\temp\\\\x\nd=\"\\\\\"\ne=end\\\n");
    EXPECT_EQ(result.error, PresetTextReader::None);
    EXPECT_EQ(result.items, (std::vector<std::string>{"a=say \"hi\"", "b=two\nlines\r", "c=C:\\temp\\x",
                                                      "d=\\", "e=end\\"}));
}

// An unclosed quote is not an error: the value runs to the line end, and its two trailing spaces
// survive because the opening quote switches off trimming.
TEST(PresetText, AnUnclosedQuoteTakesTheRestOfTheLine) {
    const ReadResult result = readAll("a=\"open value  \n");
    EXPECT_EQ(result.error, PresetTextReader::None);
    EXPECT_EQ(result.items, (std::vector<std::string>{"a=open value  "}));
}

// Each value goes through writePresetTextKey and back through the reader. The list holds the cases
// the reader treats specially: blanks at either end, quotes, backslashes before 't' and at the
// end, line breaks, '=', ';' and '['. Each must come back unchanged as a single key line.
TEST(PresetText, ValuesSurviveTheWriterAndTheReader) {
    const std::vector<std::string> values = {"",
                                             "plain",
                                             "  leading and trailing  ",
                                             "inner space",
                                             "tab\there",
                                             "\"quoted\"",
                                             "back\\slash",
                                             "back\\tslash kept",
                                             "line\nfeed",
                                             "carriage\rreturn",
                                             "\\",
                                             "\\\"",
                                             "ends with backslash\\",
                                             "=equals=",
                                             "; not a comment",
                                             "[not a section]"};
    for (const std::string& value : values) {
        std::ostringstream out;
        writePresetTextKey(out, "Key", value);
        const std::string text = out.str();
        // The only line feed is the final one, so a line break inside a value must be written
        // escaped, or the value would split across two lines.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line per key: " << value;
        const ReadResult result = readAll(text);
        // ASSERT ends the whole test at the first value that fails, because items[0] below would
        // otherwise index an empty vector.
        ASSERT_EQ(result.error, PresetTextReader::None) << text;
        ASSERT_EQ(result.items.size(), 1u) << text;
        EXPECT_EQ(result.items[0], "Key=" + value) << text;
    }
}

// Leading, trailing or inner spaces or tabs make the writer add quotes, and a tab stays raw inside
// them. Backslash, quote, line feed and carriage return are escaped without quotes: the text a\tb
// is written as a\\tb, which the reader turns back into a\tb rather than leaving it to the
// keep-as-written rule. A section is written as "[name]" plus a line feed.
TEST(PresetText, TheWriterQuotesOnlyValuesWithBlanks) {
    EXPECT_EQ(encodePresetTextValue("  a b  "), "\"  a b  \"");
    EXPECT_EQ(encodePresetTextValue("a\tb"), "\"a\tb\"");
    EXPECT_EQ(encodePresetTextValue("a\\tb"), "a\\\\tb");
    EXPECT_EQ(encodePresetTextValue("q\"\n\r"), "q\\\"\\n\\r");
    EXPECT_EQ(encodePresetTextValue("plain"), "plain");
    std::ostringstream out;
    writePresetTextSection(out, "Preset");
    EXPECT_EQ(out.str(), "[Preset]\n");
}

// trailing starts as true so that EXPECT_FALSE shows the call wrote the out-parameter; for this
// value it comes back false, and the backslash before 't' is kept.
TEST(PresetText, ABackslashBeforeTIsKeptWithTheT) {
    bool trailing = true;
    EXPECT_EQ(decodePresetTextValue("C:\\temp", trailing), "C:\\temp");
    EXPECT_FALSE(trailing);
}

// A reader whose last returned line was a section leaves the stream at the start of that line by
// the end of its scope, leading blanks included, while the blank line before it stays consumed. A
// second reader on the same stream therefore sees that section line again.
TEST(PresetText, TheReaderMovesBackToAnUnconsumedSectionLine) {
    std::istringstream stream("[Preset]\nName=A\n\n  [Preset]\nName=B\n");
    {
        PresetTextReader reader(stream);
        Line line;
        ASSERT_TRUE(reader.next(line));
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line.value, "A");
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line.kind, Line::Kind::Section);
    }
    // Copies everything the stream still holds, which shows where the reader left the position.
    std::string rest((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, "  [Preset]\nName=B\n");

    // After a key line, or after an error, the stream stays where the reader left it.
    std::istringstream second("[A]\nx=1\n[B]\n");
    {
        PresetTextReader reader(second);
        Line line;
        ASSERT_TRUE(reader.next(line));
        ASSERT_TRUE(reader.next(line));
    }
    std::string afterKey((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
    // After a key line nothing is put back: the stream is right behind "x=1".
    EXPECT_EQ(afterKey, "[B]\n");

    std::istringstream third("[A]\nbad line\n[B]\n");
    {
        PresetTextReader reader(third);
        Line line;
        ASSERT_TRUE(reader.next(line));
        // "bad line" has no '=' and no brackets, so next() stops with an error; the bad line is
        // consumed and "[B]" is left unread.
        EXPECT_FALSE(reader.next(line));
    }
    std::string afterError((std::istreambuf_iterator<char>(third)), std::istreambuf_iterator<char>());
    EXPECT_EQ(afterError, "[B]\n");
}

// Numbers are written with up to 15 significant digits and no trailing zeros, switching to an
// exponent for tiny values. 0.1f widened to double prints as "0.100000001490116", and the value is
// not rounded back to "0.1".
TEST(PresetText, NumbersAreLocaleFreeAndExact) {
    EXPECT_EQ(formatPresetTextNumber(0.5), "0.5");
    EXPECT_EQ(formatPresetTextNumber(-36.0), "-36");
    EXPECT_EQ(formatPresetTextNumber(1e-20), "1e-20");
    EXPECT_EQ(formatPresetTextNumber(static_cast<double>(0.1f)), "0.100000001490116");
    // Each float, formatted and parsed back, then narrowed to float again, must equal its starting
    // value. The list holds the most negative finite float, the smallest normal float and the
    // smallest subnormal float.
    for (const float value : {0.1f, -3.4028235e38f, 1.17549435e-38f, 1.0e-45f, 0.24803922f, 100.0f})
        EXPECT_EQ(static_cast<float>(parsePresetTextNumber(formatPresetTextNumber(value))), value);

    // Leading blanks and one '+' are accepted. Text after the number, text with no number, an
    // empty string or two signs all give 0.0. An exponent beyond the double range gives infinity
    // instead of 0.0.
    EXPECT_EQ(parsePresetTextNumber("  +2.5"), 2.5);
    EXPECT_EQ(parsePresetTextNumber("-7"), -7.0);
    EXPECT_EQ(parsePresetTextNumber("1.5x"), 0.0) << "characters after the number";
    EXPECT_EQ(parsePresetTextNumber("abc"), 0.0);
    EXPECT_EQ(parsePresetTextNumber(""), 0.0);
    EXPECT_EQ(parsePresetTextNumber("+-1"), 0.0);
    EXPECT_TRUE(std::isinf(parsePresetTextNumber("1e999")));
}

} // namespace
