/*
 * Wraps the C decoder for C++ callers: the malloc'ed pixels are copied into the image's vector and
 * then freed, and the image is emptied first so a failure leaves nothing old.
 */
#include "picture.h"

#include <cstdlib>

#include "jpeg_decode.h"

namespace picture {

bool decodeJpeg(const unsigned char* data, std::size_t size, Image& image, std::string* error)
{
    image = Image();
    unsigned char* rgb = nullptr;
    int width = 0, height = 0;
    char why[256];
    if (!picture_decode_jpeg(data, size, &rgb, &width, &height, why, sizeof why)) {
        if (error)
            *error = why;
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgb.assign(rgb, rgb + std::size_t(width) * height * 3);
    std::free(rgb);
    return true;
}

}  // namespace picture
