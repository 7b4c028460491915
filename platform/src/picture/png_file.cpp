#include "picture/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_replace.h"

namespace cad::picture {
namespace {

using files::CreateTemporary;
using files::OsError;
using files::SyncFolderOf;

std::string Failure(const std::string& path, const std::string& what) {
    return "cannot save the picture to \"" + path + "\": " + what;
}

// Where libpng's bytes go: the file, and the first failure on the way.
struct Output {
    int fd = -1;
    int osError = 0;
    std::string message;
    std::vector<unsigned char> buffer;
};

constexpr size_t kBufferSize = size_t{1} << 20;

bool Drain(Output& out) {
    size_t done = 0;
    while (done < out.buffer.size()) {
        const ssize_t n = write(out.fd, out.buffer.data() + done, out.buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.osError = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    out.buffer.clear();
    return true;
}

void WriteBytes(png_structp png, png_bytep data, size_t size) {
    auto& out = *static_cast<Output*>(png_get_io_ptr(png));
    out.buffer.insert(out.buffer.end(), data, data + size);
    if (out.buffer.size() >= kBufferSize && !Drain(out)) png_error(png, "write failed");
}

void FlushBytes(png_structp) {}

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
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return Drain(out);
}



}  // namespace

Acad::ErrorStatus WritePngFile(const Canvas& canvas, const std::string& requested, std::string& error) {
    std::string path = requested;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    // A link is followed, so that the file it names is replaced, not the link.
    if (exists && S_ISREG(st.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    const bool direct = exists && !S_ISREG(st.st_mode);
    std::string temporary;
    const int fd = direct ? open(path.c_str(), O_WRONLY | O_CLOEXEC | O_TRUNC) : CreateTemporary(path, temporary);
    if (fd < 0) {
        error = Failure(requested, OsError(errno));
        return Acad::eFileAccessErr;
    }
    if (!direct && exists) fchmod(fd, st.st_mode & 07777);
    auto fail = [&](const std::string& what) {
        close(fd);
        if (!direct) unlink(temporary.c_str());
        error = Failure(requested, what);
        return Acad::eFileWriteError;
    };
    Output out;
    out.fd = fd;
    out.buffer.reserve(kBufferSize + (size_t{64} << 10));
    if (!Encode(canvas, out)) return fail(out.osError ? OsError(out.osError) : out.message);
    // The new file is on the disk before it takes the old one's name.
    if (!direct && fsync(fd) != 0) return fail(OsError(errno));
    if (close(fd) != 0) {
        const int e = errno;
        if (!direct) unlink(temporary.c_str());
        error = Failure(requested, OsError(e));
        return Acad::eFileWriteError;
    }
    if (!direct && rename(temporary.c_str(), path.c_str()) != 0) {
        const int e = errno;
        unlink(temporary.c_str());
        error = Failure(requested, "the finished file could not replace it: " + OsError(e));
        return Acad::eFileWriteError;
    }
    if (!direct) SyncFolderOf(path);
    error.clear();
    return Acad::eOk;
}

}  // namespace cad::picture
