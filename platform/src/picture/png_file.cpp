/*
 * Encodes a canvas with libpng into a memory buffer that is written to a replacement file in large
 * pieces. Output carries the descriptor, the buffer and the failure details through libpng's
 * callbacks. Errors inside libpng jump back into Encode, which frees its structures and returns
 * false; the file is then abandoned, and it is committed only after the last bytes are written.
 */
#include "picture/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <string>
#include <vector>

#include "fileio/file_replacement.h"
#include "fileio/write_all.h"

namespace cad::picture {
namespace {

std::string Failure(const fileio::FileError& failure) { return fileio::SaveFailure("the picture", failure); }

// Where libpng's bytes go: the file, and the first failure on the way.
struct Output {
    int fd = -1;
    // Nonzero after a failed write; it then takes precedence over the message.
    int osError = 0;
    std::string message;
    std::vector<unsigned char> buffer;
};

constexpr size_t kBufferSize = size_t{1} << 20;

bool Drain(Output& out) {
    if ((out.osError = fileio::WriteAll(out.fd, out.buffer.data(), out.buffer.size())) != 0) return false;
    out.buffer.clear();
    return true;
}

// May pass kBufferSize by one write before draining. A failed drain leaves through png_error,
// which does not return.
void WriteBytes(png_structp png, png_bytep data, size_t size) {
    auto& out = *static_cast<Output*>(png_get_io_ptr(png));
    out.buffer.insert(out.buffer.end(), data, data + size);
    if (out.buffer.size() >= kBufferSize && !Drain(out)) png_error(png, "write failed");
}

// Does nothing, as Encode drains at the end. Passing null instead would make libpng use its
// default flush, which expects a FILE*.
void FlushBytes(png_structp) {}

// libpng requires that an error handler never return; this one jumps to the setjmp in Encode.
void OnError(png_structp png, png_const_charp message) {
    auto& out = *static_cast<Output*>(png_get_error_ptr(png));
    if (out.message.empty()) out.message = message;
    std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Encodes CANVAS into OUT. The canvas rows hold blue, green, red and a byte
// left out; libpng reorders them as it writes. Quick compression: a picture
// of a drawing is mostly background and flat shades.
bool Encode(const Canvas& canvas, Output& out) {
    // Built before setjmp, so that it is still whole after a jump back and is freed on return.
    std::vector<png_bytep> rows(static_cast<size_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y)
        rows[y] = const_cast<png_bytep>(canvas.rows() + static_cast<size_t>(y) * canvas.width() * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, OnError, OnWarning);
    if (!png) {
        out.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (out.message.empty()) out.message = "out of memory";
        return false;
    }
    png_set_write_fn(png, &out, WriteBytes, FlushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 2);
    // Sub stores each byte less the one a pixel to its left, so a flat run of 33, 33, 33 becomes
    // 33, 0, 0.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // These two describe the rows in memory, not the file. They follow png_write_info because
    // png_set_filler goes by the colour type that call establishes.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Writes what is left below kBufferSize; without it the end of the file would be missing.
    return Drain(out);
}
}  // namespace

Acad::ErrorStatus WritePngFile(const Canvas& canvas, const std::string& path, std::string& error) {
    fileio::FileReplacement file;
    if (fileio::Outcome failed = file.Open(path)) {
        error = Failure(*failed);
        return Acad::eFileAccessErr;
    }
    Output out;
    out.fd = file.Descriptor();
    // The extra 64 KiB takes the write that crosses the threshold, so the buffer need not grow.
    out.buffer.reserve(kBufferSize + (size_t{64} << 10));
    if (!Encode(canvas, out)) {
        file.Abandon();
        error = Failure(out.osError ? file.Error(out.osError) : file.Error(out.message));
        return Acad::eFileWriteError;
    }
    if (fileio::Outcome failed = file.Commit()) {
        error = Failure(*failed);
        return Acad::eFileWriteError;
    }
    error.clear();
    return Acad::eOk;
}

}  // namespace cad::picture
