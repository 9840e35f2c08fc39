// The only place that compiles stb_image_write; its functions stay private to this file.
#include "tools/render/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

bool writePng(const std::string& path, const Image& image, std::string& error) {
    if (stbi_write_png(path.c_str(), image.width(), image.height(), 3, image.pixels().data(),
                       image.width() * 3))
        return true;
    error = "cannot write the picture '" + path + "'";
    return false;
}
