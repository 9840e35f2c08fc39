// Writing a whole file so that a failed write leaves the previous file as it was: the bytes go into a new
// temporary file in the same folder, which then takes the target's name in one rename.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// False with a readable error naming the path; the temporary file is removed then.
bool replaceFileContents(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
