// The public face of pictures: the size a user gives, and the save.
#include "cad/picture.h"

#include <charconv>

#include "cad/db.h"
#include "picture/png_file.h"
#include "picture/render.h"

namespace cad::picture {
namespace {

bool ParseSide(std::string_view text, int& side) {
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, side);
    return ec == std::errc() && stop == end && side >= 1 && side <= kMaxSide;
}

}  // namespace

bool ParseSize(const std::string& text, int& width, int& height, std::string& error) {
    const size_t split = text.find_first_of("xX,");
    int w = 0, h = 0;
    if (split == std::string::npos || !ParseSide(std::string_view(text).substr(0, split), w) ||
        !ParseSide(std::string_view(text).substr(split + 1), h)) {
        error = "a picture size is WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxSide) + ", not \"" +
                text + "\"";
        return false;
    }
    width = w;
    height = h;
    return true;
}

Acad::ErrorStatus SavePng(const AcDbDatabase& db, const std::string& path, int width, int height,
                          std::string& error) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "cannot save the picture to \"" + path + "\": its size " + std::to_string(width) + "x" +
                std::to_string(height) + " is outside 1 to " + std::to_string(kMaxSide) + " pixels a side";
        return Acad::eInvalidInput;
    }
    if (path.empty()) {
        error = "cannot save the picture: no file name given";
        return Acad::eInvalidInput;
    }
    const Canvas canvas = RenderModelSpace(db, width, height);
    return WritePngFile(canvas, path, error);
}

}  // namespace cad::picture
