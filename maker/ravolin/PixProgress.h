#pragma once
// The "Reading scan" meter on the host's status bar while a scan is read, from
// the opening of the file to the end of its body.
#include <cstddef>

namespace pix {

class ReadProgress {
public:
    // Shows the meter at its start.
    ReadProgress();
    // Takes the meter away.
    ~ReadProgress();
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    // DONE of TOTAL parts of the body have been read.
    void Reached(size_t done, size_t total);

private:
    int m_shown = 0;
};

}  // namespace pix
