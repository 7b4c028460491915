#pragma once
// Scans in another format than PIX (PTX, E57, LAS, PLY, OBJ, STL, OFF), and every
// scan to be simplified, reach the import in memory: read (and simplified)
// here into pix::Scan, each offered to the import through the host's link
// (host_link.h) under the name the host answers at the file prompt. Nothing
// is written to disk on the way.
#include <string>
#include <vector>

#include "PixScan.h"
#include "ScanReaders.h"
#include "SimplifyScan.h"

class ScanConversion {
public:
    // A scan to import.
    struct Scan {
        // What the host answers at the import's file prompt: a PIX file's
        // path, or for a scan held in memory the absolute path of its source,
        // with " scan N" after it where the source held several scans.
        std::string path;
        // Converted from a cloud of points alone (vertices without faces),
        // which is imported as points whatever the mesh choice.
        bool pointsOnly = false;
        // The layer it goes on: empty (the current layer) unless the file
        // held several scans.
        std::string layer;
        // Held in memory (Take gives it), not a file for the import to read.
        bool held = false;
        // What messages call it: a held scan's name (scanfiles::ScanName);
        // empty for a PIX file, which is called by its path.
        std::string name;
    };

    // The scans to import for SCAN: SCAN itself (a PIX file) unless its
    // extension names one of the other formats or SIMPLIFYING is given, else
    // the scans converted (and simplified) from it, one per scan of a PTX or
    // E57 file, held in memory, read as READING says (the point classes
    // kept; a PIX file records none, and is refused with them). False with
    // ERROR when SCAN cannot be converted. The conversion is the stage
    // "Converting scan" of the running host, whose meter shows the points
    // read where the reader tells them (LAS).
    bool Prepare(const std::string& scan, const simplify::Settings* simplifying, const scanfiles::ReadSettings& reading,
                 std::string& error);
    const std::vector<Scan>& Scans() const { return m_scans; }
    // Moves out the data of the held scan INDEX (of Scans()), once.
    pix::Scan Take(size_t index);
    // What the reader left out or read otherwise, for standard error.
    const std::vector<std::string>& Notes() const { return m_notes; }
    // One line per simplified scan: its triangles before and after, the
    // largest deviation.
    const std::vector<std::string>& Outcomes() const { return m_outcomes; }

private:
    std::vector<Scan> m_scans;
    std::vector<pix::Scan> m_held;  // beside m_scans, for the held ones
    std::vector<std::string> m_notes;
    std::vector<std::string> m_outcomes;
};
