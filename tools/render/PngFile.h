// Writing an Image as a PNG file (through stb_image_write, compiled into this one file).
#pragma once

#include "tools/render/Image.h"

#include <string>

// False with a readable error when the file cannot be written.
bool writePng(const std::string& path, const Image& image, std::string& error);
