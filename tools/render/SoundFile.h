// Reading and writing audio files. Files of any format libsndfile reads (WAV, FLAC, AIFF, …) are read whole
// into planar floats; the output format follows the file name's extension: ".wav" (32-bit float, with only
// the fmt, fact and data chunks), ".flac" or ".aiff" (24-bit, through libsndfile).
#pragma once

#include "tools/render/AudioData.h"

#include <string>

// False with a readable error when the file cannot be opened, read or holds no audio.
bool readSoundFile(const std::string& path, AudioData& audio, std::string& error);
// Whether writeSoundFile can write this name at this rate; checked before a long render, not after.
bool canWriteSoundFile(const std::string& path, double sampleRate, std::string& error);
// False with a readable error for an unknown extension or a file that cannot be written.
bool writeSoundFile(const std::string& path, const AudioData& audio, std::string& error);
