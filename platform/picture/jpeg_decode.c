/*
 * Turns JPEG bytes in memory into packed RGB rows. picture_decode_jpeg prepares a zeroed job and
 * hands it to decode, which runs libjpeg step by step. Any libjpeg error or warning goes through
 * on_error, which stores the message and jumps back into decode, where everything is released. The
 * pixels pass to the caller only after the whole picture was read.
 */
#include "jpeg_decode.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

/* Larger pictures are refused rather than allocated. */
enum { kMaxSide = 16384 };

/* mgr must stay the first member: libjpeg knows only its address, and the handlers cast that back
   to the whole struct. */
struct failure {
    struct jpeg_error_mgr mgr;
    jmp_buf back;
    char* text;
    size_t textSize;
};

static void keep_message(j_common_ptr info)
{
    struct failure* f = (struct failure*)info->err;
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    snprintf(f->text, f->textSize, "%s", message);
}

/* libjpeg expects error_exit never to return, hence the jump. */
static void on_error(j_common_ptr info)
{
    keep_message(info);
    longjmp(((struct failure*)info->err)->back, 1);
}

static void on_message(j_common_ptr info, int level)
{
    /* Warnings have level -1 and end the decoding; trace messages, from 0 up, are dropped. */
    if (level < 0)
        on_error(info);
}

struct job {
    const unsigned char* data;
    size_t size;
    struct jpeg_decompress_struct info;
    struct failure f;
    unsigned char* pixels;
    int width, height;
};

/* Everything that must survive a longjmp lives in *j. */
static int decode(struct job* j, char* error, size_t errorSize)
{
    struct jpeg_decompress_struct* info = &j->info;
    size_t stride;

    /* Fills in all the default handlers, so our own must be set after it. */
    info->err = jpeg_std_error(&j->f.mgr);
    j->f.mgr.error_exit = on_error;
    j->f.mgr.emit_message = on_message;
    j->f.text = error;
    j->f.textSize = errorSize;
    /* Must come before the first libjpeg call that can fail. pixels is still NULL if the error
       precedes malloc, and free accepts that. */
    if (setjmp(j->f.back)) {
        jpeg_destroy_decompress(info);
        free(j->pixels);
        j->pixels = NULL;
        return 0;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, (unsigned char*)j->data, (unsigned long)j->size);
    jpeg_read_header(info, TRUE);
    /* Checked before jpeg_start_decompress allocates its buffers. The largest picture takes 16384
       * 16384 * 3 = 805306368 bytes, which fits even a 32-bit size_t. */
    if (info->image_width == 0 || info->image_height == 0 || info->image_width > kMaxSide ||
        info->image_height > kMaxSide) {
        snprintf(error, errorSize, "picture size %ux%u out of range", (unsigned)info->image_width,
                 (unsigned)info->image_height);
        jpeg_destroy_decompress(info);
        return 0;
    }
    /* jpeg_read_header sets the default, so this must follow it and precede the start. */
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    if (info->output_components != 3) {
        snprintf(error, errorSize, "picture has %d components after conversion, not 3", info->output_components);
        jpeg_destroy_decompress(info);
        return 0;
    }
    stride = (size_t)info->output_width * 3;
    j->pixels = (unsigned char*)malloc(stride * info->output_height);
    if (!j->pixels) {
        snprintf(error, errorSize, "out of memory for a %ux%u picture", (unsigned)info->output_width,
                 (unsigned)info->output_height);
        jpeg_destroy_decompress(info);
        return 0;
    }
    while (info->output_scanline < info->output_height) {
        /* Each read advances output_scanline, which moves row on and ends the loop. */
        JSAMPROW row = j->pixels + stride * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    j->width = (int)info->output_width;
    j->height = (int)info->output_height;
    jpeg_destroy_decompress(info);
    return 1;
}

int picture_decode_jpeg(const unsigned char* data, size_t size, unsigned char** rgb, int* width, int* height,
                        char* error, size_t errorSize)
{
    struct job j;
    char spare[1];

    *rgb = NULL;
    *width = *height = 0;
    if (!error || errorSize == 0) {
        /* With one byte, snprintf stores just the terminator, so decode needs no check for a
           missing buffer. */
        error = spare;
        errorSize = sizeof spare;
    }
    error[0] = '\0';
    if (!data || size == 0) {
        snprintf(error, errorSize, "no picture data");
        return 0;
    }
    memset(&j, 0, sizeof j);
    j.data = data;
    j.size = size;
    if (!decode(&j, error, errorSize))
        return 0;
    *width = j.width;
    *height = j.height;
    *rgb = j.pixels;
    return 1;
}
