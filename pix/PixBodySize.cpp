/*
 * Compares the bytes after the header with what the header's counts call for, and words the
 * refusal. A binary body must match to the byte; an ASCII one has to reach a lower bound, since
 * its numbers vary in length. Grids are then held to the range of an int.
 */
#include "PixBodySize.h"

#include <climits>
#include <cstdint>

namespace pix {

bool CheckBodySize(std::string_view file, const Header& header, std::string& error) {
    // HEADER must come from this same file: bodyOffset then lies within it and the unsigned
    // subtraction cannot wrap.
    const uint64_t have = file.size() - header.bodyOffset;
    const std::string at = "byte offset " + std::to_string(header.bodyOffset);
    const uint64_t values = header.BodyValueCount();

    if (header.encoding == Encoding::Binary) {
        const uint64_t need = header.BinaryBodyBytes();
        if (have < need) {
            error = at + ": body truncated: the header declares " + std::to_string(need) +
                    " bytes of body, the file holds " + std::to_string(have);
            return false;
        }
        if (have > need) {
            error = "byte offset " + std::to_string(header.bodyOffset + need) +
                    ": trailing data: " + std::to_string(have - need) + (have - need == 1 ? " byte" : " bytes") +
                    " after the end of the body";
            return false;
        }
    } else {
        // Three values take 3 digits and 2 separators, 5 bytes; for no values the formula would
        // wrap below zero.
        const uint64_t least = values == 0 ? 0 : 2 * values - 1;
        if (have < least) {
            error = at + " (line " + std::to_string(header.bodyLine) + "): body truncated: the header declares " +
                    std::to_string(values) + " values, which take at least " + std::to_string(least) +
                    " bytes, the file holds " + std::to_string(have);
            return false;
        }
    }
    // Widened before multiplying: 65536 x 32768 is 2147483648, one above INT_MAX.
    if (header.kind != Kind::Meshes && uint64_t(header.rows) * uint64_t(header.columns) > uint64_t(INT_MAX)) {
        error = at + ": a grid of " + std::to_string(header.rows) + " x " + std::to_string(header.columns) +
                " points is more than the reader can hold";
        return false;
    }
    return true;
}

}  // namespace pix
