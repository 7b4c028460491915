// The public face of pictures: the size a user gives, and the save.
#include "cad/picture.h"

#include <cctype>
#include <charconv>

#include "cad/db.h"
#include "fileio/path_text.h"
#include "fileio/write_all.h"
#include "picture/png_file.h"
#include "picture/render.h"

namespace cad::picture {
namespace {

// The whole of TEXT must be one decimal number: "800px" stops at the p, short of the end, and
// fails, as do a leading space or plus sign. SIDE may already be overwritten when the range check
// fails, so callers pass a scratch variable.
bool ParseSide(std::string_view text, int& side) {
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, side);
    return ec == std::errc() && stop == end && side >= 1 && side <= kMaxSide;
}

// The views ParseView tries, also the order in which its error lists them. A view missing here
// cannot be chosen by name, even if ViewName knows it.
constexpr ViewDirection kViews[] = {
    ViewDirection::SouthEastIso, ViewDirection::SouthWestIso, ViewDirection::NorthEastIso, ViewDirection::NorthWestIso,
    ViewDirection::Top,          ViewDirection::Front,        ViewDirection::Right};

}  // namespace

const char* ViewName(ViewDirection view) {
    switch (view) {
        case ViewDirection::SouthEastIso:
            return "se-iso";
        case ViewDirection::SouthWestIso:
            return "sw-iso";
        case ViewDirection::NorthEastIso:
            return "ne-iso";
        case ViewDirection::NorthWestIso:
            return "nw-iso";
        case ViewDirection::Top:
            return "top";
        case ViewDirection::Front:
            return "front";
        case ViewDirection::Right:
            return "right";
    }
    // Reached only by a value that is none of the cases above.
    return "se-iso";
}

// Matches against ViewName's lower-case strings, so those are the accepted spellings. VIEW is set
// only on a match and ERROR only on failure.
bool ParseView(const std::string& text, ViewDirection& view, std::string& error) {
    const std::string lower = fileio::Lower(text);
    std::string names;
    for (const ViewDirection candidate : kViews) {
        if (lower == ViewName(candidate)) {
            view = candidate;
            return true;
        }
        names += std::string(names.empty() ? "" : ", ") + ViewName(candidate);
    }
    error = "a picture view is one of " + names + ", not \"" + text + "\"";
    return false;
}

bool ParseSize(const std::string& text, int& width, int& height, std::string& error) {
    const size_t split = text.find_first_of("xX,");
    int w = 0, h = 0;
    // The npos test must come first, since split + 1 would wrap to 0. "800x600" splits at 3 into
    // "800" and "600"; "800x600x2" leaves "600x2", which ParseSide refuses. WIDTH and HEIGHT
    // change only once both sides have passed.
    if (split == std::string::npos || !ParseSide(std::string_view(text).substr(0, split), w) ||
        !ParseSide(std::string_view(text).substr(split + 1), h)) {
        error = "a picture size is WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxSide) + ", not \"" + text +
                "\"";
        return false;
    }
    width = w;
    height = h;
    return true;
}

Acad::ErrorStatus SavePng(const AcDbDatabase& db, const std::string& path, int width, int height, ViewDirection view,
                          std::string& error) {
    // Checked again because a caller may pass a size that never went through ParseSize. Both
    // argument checks come before the costly rendering.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = fileio::SaveFailure("the picture",
                                    {path, "its size " + std::to_string(width) + "x" + std::to_string(height) +
                                               " is outside 1 to " + std::to_string(kMaxSide) + " pixels a side"});
        return Acad::eInvalidInput;
    }
    if (path.empty()) {
        error = "cannot save the picture: no file name given";
        return Acad::eInvalidInput;
    }
    // The picture is finished in memory before the target file is opened.
    const Canvas canvas = RenderModelSpace(db, width, height, view);
    return WritePngFile(canvas, path, error);
}

}  // namespace cad::picture
