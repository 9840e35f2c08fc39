// The files --output writes, read back byte by byte: WAV files hold only the chunks every reader knows.
#include "RendererTestSupport.h"
#include "platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The chunk names of a RIFF WAVE file in file order; nothing when the file is no RIFF WAVE file or a
// chunk runs past its end.
std::optional<std::vector<std::string>> riffChunks(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    auto text = [&bytes](size_t at) {
        return std::string(bytes.begin() + long(at), bytes.begin() + long(at + 4));
    };
    if (bytes.size() < 12 || text(0) != "RIFF" || text(8) != "WAVE") return std::nullopt;
    std::vector<std::string> chunks;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = size_t(bytes[at + 4]) | size_t(bytes[at + 5]) << 8 | size_t(bytes[at + 6]) << 16 |
                            size_t(bytes[at + 7]) << 24;
        if (at + 8 + size > bytes.size()) return std::nullopt;
        chunks.push_back(text(at));
        at += 8 + size + (size & 1); // chunks start at even offsets
    }
    return chunks;
}

TEST(RendererSoundFile, WavOutputHoldsOnlyStandardChunks) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "out.wav";
    // IEEE float data needs a fact chunk beside fmt and data; anything else (PEAK, LIST, …) makes some
    // readers complain.
    const std::vector<std::string> expected = {"fmt ", "fact", "data"};
    for (const char* layout : {"--mono", "--stereo"}) {
        SCOPED_TRACE(layout);
        const rendertest::CommandResult result =
            rendertest::runCommand({"--seconds", "0.01", layout, "--output", path});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(riffChunks(path), expected);
    }
}

} // namespace
