#pragma once
// Pieces of the reader's error texts.
#include <string>
#include <string_view>

namespace pix {

// A piece of file text as it may be shown inside an error text: quoted, cut
// after 40 bytes, with bytes that are not printable ASCII written as \xNN.
std::string QuoteToken(std::string_view token);

}  // namespace pix
