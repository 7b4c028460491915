#pragma once
// What a host keeps of a long session for the test API (the command-line
// transcript, the message boxes): only the recent part. Trimmed once it holds
// twice KEPT, so that the cost of dropping the old part is spread thin.
#include <cstddef>

namespace cad {

template <class Sequence>
void KeepRecent(Sequence& sequence, std::size_t kept) {
    if (sequence.size() > 2 * kept) sequence.erase(sequence.begin(), sequence.end() - kept);
}

}  // namespace cad
