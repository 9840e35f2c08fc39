// libsndfile glue, interleaved file data to planar channels and back, and the float WAV writer.
#include "tools/render/SoundFile.h"

#include "tools/render/FileReplacement.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Used as the handle's deleter, so an opened file is closed on every return path.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Returns the extension with its dot, in lower case. For example, "Take.WAV" gives ".wav". It
// returns empty when there is no dot, or when the last dot sits before the last slash or
// backslash, as in "dir.d/file".
std::string lowerCaseExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// The format for a file name's extension, or 0.
int formatFor(const std::string& path) {
    std::string extension = lowerCaseExtension(path);
    // WAV is listed so that sf_format_check can validate rate and channels, but writeSoundFile
    // writes WAV data itself with floatWavBytes.
    if (extension == ".wav") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (extension == ".flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (extension == ".aiff" || extension == ".aif") return SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
    return 0;
}

// FLAC stores the rate in 20 bits of Hz ticks up to this limit.
constexpr double kMaxFlacRate = 655350.0;

// Writes the lowest `size` bytes of the value, least significant first. Higher bytes are dropped.
void appendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// The name has four characters plus its terminator, and only the four characters are written.
void appendChunkHeader(std::vector<uint8_t>& bytes, const char (&name)[5], uint32_t size) {
    bytes.insert(bytes.end(), name, name + 4);
    appendLittleEndian(bytes, size, 4);
}

// A float WAV file of fmt (IEEE float), fact and data chunks. libsndfile writes its header when it opens
// the file, with room for a PEAK chunk that many readers warn about; switching that off afterwards only
// turns it into a PAD chunk. Nothing, with an error, when the audio is too long for a RIFF file.
std::optional<std::vector<uint8_t>> floatWavBytes(const AudioData& audio, std::string& error) {
    constexpr uint32_t kIeeeFloat = 3, kBytesPerSample = 4;
    // The header is "WAVE" (4), fmt (8 + 18), fact (8 + 4) and the data chunk header (8), which
    // totals 50. The RIFF size field excludes its own 8-byte header, hence the 8 + kHeaderSize
    // reserve.
    constexpr uint32_t kFormatSize = 18, kHeaderSize = 4 + (8 + kFormatSize) + (8 + 4) + 8;
    const size_t channels = audio.channelCount(), frames = audio.frameCount();
    const uint64_t dataSize = uint64_t(frames) * channels * kBytesPerSample;
    // The RIFF size field is 32 bits, so the data plus 50 header bytes must fit in it.
    if (dataSize + kHeaderSize > std::numeric_limits<uint32_t>::max()) {
        error = "the audio is too long for a WAV file (4 GB at most); use .flac";
        return std::nullopt;
    }
    // The rate is truncated to whole Hz. For stereo, blockAlign is 8 bytes, so 48000 Hz gives a
    // byte rate of 384000.
    const uint32_t rate = uint32_t(audio.sampleRate), blockAlign = uint32_t(channels) * kBytesPerSample;
    std::vector<uint8_t> bytes;
    bytes.reserve(8 + kHeaderSize + size_t(dataSize));
    appendChunkHeader(bytes, "RIFF", kHeaderSize + uint32_t(dataSize));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    appendChunkHeader(bytes, "fmt ", kFormatSize);
    appendLittleEndian(bytes, kIeeeFloat, 2);
    appendLittleEndian(bytes, uint32_t(channels), 2);
    appendLittleEndian(bytes, rate, 4);
    appendLittleEndian(bytes, rate * blockAlign, 4);
    appendLittleEndian(bytes, blockAlign, 2);
    appendLittleEndian(bytes, kBytesPerSample * 8, 2);
    // The extension size field is part of the 18-byte fmt chunk.
    appendLittleEndian(bytes, 0, 2); // no format extension
    // Formats other than integer PCM need the frame count in a fact chunk.
    appendChunkHeader(bytes, "fact", 4);
    // The frame count fits in 32 bits, because the size check above bounds frames * channels * 4.
    appendLittleEndian(bytes, uint32_t(frames), 4);
    appendChunkHeader(bytes, "data", uint32_t(dataSize));
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t channel = 0; channel < channels; ++channel)
            appendLittleEndian(bytes, std::bit_cast<uint32_t>(audio.channels[channel][frame]), 4);
    return bytes;
}

} // namespace

bool canWriteSoundFile(const std::string& path, double sampleRate, std::string& error) {
    int format = formatFor(path);
    if (format == 0) {
        error = "cannot write '" + path + "': the output file name must end in .wav, .flac or .aiff";
        return false;
    }
    // A FLAC rate above the limit is refused here, so a render is not wasted on a file that cannot
    // be written.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC && sampleRate > kMaxFlacRate) {
        error = "cannot write '" + path + "': FLAC files hold rates up to 655350 Hz; use .wav";
        return false;
    }
    return true;
}

bool readSoundFile(const std::string& path, AudioData& audio, std::string& error) {
    SF_INFO info{};
    SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        // With no file handle, sf_strerror reports the failed open.
        error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels <= 0 || info.frames <= 0 || info.samplerate <= 0) {
        error = "'" + path + "' holds no audio";
        return false;
    }
    size_t channels = size_t(info.channels);
    std::vector<float> interleaved(size_t(info.frames) * channels);
    // May return fewer frames than the header states. The planar channels below are sized to what
    // was actually read.
    sf_count_t read = sf_readf_float(file.get(), interleaved.data(), info.frames);
    if (read <= 0) {
        error = "cannot read the samples of '" + path + "': " + sf_strerror(file.get());
        return false;
    }
    audio.sampleRate = info.samplerate;
    audio.channels.assign(channels, std::vector<float>(size_t(read)));
    for (size_t frame = 0; frame < size_t(read); ++frame)
        for (size_t channel = 0; channel < channels; ++channel)
            audio.channels[channel][frame] = interleaved[frame * channels + channel];
    return true;
}

bool writeSoundFile(const std::string& path, const AudioData& audio, std::string& error) {
    if (!canWriteSoundFile(path, audio.sampleRate, error)) return false;
    SF_INFO info{};
    info.format = formatFor(path);
    info.channels = int(audio.channelCount());
    info.samplerate = int(audio.sampleRate);
    // The format check applies to WAV too, though WAV bypasses libsndfile for the writing.
    if (info.channels == 0 || !sf_format_check(&info)) {
        error = "cannot write '" + path + "': no channels, or a sample rate the format does not take";
        return false;
    }
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
        std::string problem;
        const std::optional<std::vector<uint8_t>> bytes = floatWavBytes(audio, problem);
        // The error is set here only when the bytes could not be built. Otherwise
        // replaceFileContents reports its own failure.
        if (!bytes) error = "cannot write '" + path + "': " + problem;
        return bytes && replaceFileContents(path, *bytes, error);
    }
    SndfileHandle file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        error = "cannot write '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    // FLAC and AIFF hold integers: clip rather than let libsndfile wrap out-of-range samples.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    size_t channels = audio.channelCount(), frames = audio.frameCount();
    std::vector<float> interleaved(frames * channels);
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t channel = 0; channel < channels; ++channel)
            interleaved[frame * channels + channel] = audio.channels[channel][frame];
    // A short write counts as a failure. The handle still closes the file.
    if (sf_writef_float(file.get(), interleaved.data(), sf_count_t(frames)) != sf_count_t(frames)) {
        error = "cannot write '" + path + "': " + sf_strerror(file.get());
        return false;
    }
    return true;
}
