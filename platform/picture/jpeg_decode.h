/* Decoding a JPEG file held in memory with libjpeg, in C so that libjpeg's
 * error handler can leave by longjmp without skipping C++ destructors. */
#ifndef PICTURE_JPEG_DECODE_H
#define PICTURE_JPEG_DECODE_H
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes data into *rgb (malloc'ed, width * height * 3 bytes, rows top
 * down, R G B). Returns 1 on success. On failure returns 0, leaves *rgb NULL
 * and puts the reason into error (at most errorSize bytes, terminated).
 * Warnings of libjpeg (a file that ends early, corrupt data) count as
 * failures: a half-grey picture is no picture. */
int picture_decode_jpeg(const unsigned char* data, size_t size, unsigned char** rgb, int* width, int* height,
                        char* error, size_t errorSize);

#ifdef __cplusplus
}
#endif
#endif
