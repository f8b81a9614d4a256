// Pictures decoded from their file bytes. Portable: no windows.h.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace picture {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top down, 3 bytes a pixel (R, G, B)
};

// Decodes a JPEG file. On failure returns false, leaves image empty and, when
// error is given, says why in libjpeg's words.
bool decodeJpeg(const unsigned char* data, std::size_t size, Image& image, std::string* error = nullptr);

}  // namespace picture
