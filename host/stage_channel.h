#pragma once
// The channel through which an import in a process of its own tells the run
// that started it which stage it is in: one record a line on the status pipe,
// written by StageWriter and read by StageReader, and nothing else.
//
//   meter PERMILLE LABEL   a meter at PERMILLE tenths of a percent (0 to 1000)
//   count N LABEL          a running count at N
//   none                   no meter shown
//
// A LABEL holds no line end, so a record is exactly one line.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "cad/host.h"

// Writes each meter it is handed as one record to OUT, flushed at once.
class StageWriter {
public:
    explicit StageWriter(std::ostream& out) : m_out(out) {}
    void Write(const std::optional<cad::host::Meter>& meter);
    // Write, as the host's meter listener.
    cad::host::MeterListener Listener();

private:
    std::ostream& m_out;
};

// Follows the records of one import, fed in whatever pieces the pipe gives.
// Only whole records count: a record cut off by the end of its import, or a
// line that is no record, leaves the stage as it was.
class StageReader {
public:
    void feed(const char* data, size_t size);
    // The meter's label and how far it has come ("Reading scan 45%",
    // "Creating entities 120000"), or empty while none is shown. As the
    // import wrote it: whatever draws it keeps it from moving the cursor.
    const std::string& stage() const { return m_stage; }

private:
    void take(const std::string& record);

    std::string m_pending;    // the part of a record still to come
    bool m_skipping = false;  // in a line too long to be a record, up to its end
    std::string m_stage;
};
