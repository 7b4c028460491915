/*
 * Builds the quoted text byte by byte, so the length limit counts bytes of the token, not
 * characters of the output.
 */
#include "PixMessage.h"

namespace pix {

std::string QuoteToken(std::string_view token) {
    constexpr size_t kShown = 40;
    static const char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (size_t i = 0; i < token.size() && i < kShown; ++i) {
        auto b = static_cast<unsigned char>(token[i]);
        // The backslash is escaped too, as \x5c, so a backslash in the output always starts an
        // escape.
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        }
    }
    if (token.size() > kShown) out += "...";
    out += "'";
    return out;
}

}  // namespace pix
