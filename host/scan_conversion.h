#pragma once
// Scans in another format than PIX (PTX, E57, PLY, OBJ, STL, OFF), and every
// scan to be simplified, reach the import as PIX files converted into a
// temporary folder, removed again when the conversion object goes, or by the
// interrupt handler when a signal ends the program first.
#include <string>
#include <vector>

#include "SimplifyScan.h"
#include "fileio/interrupt_cleanup.h"

class ScanConversion {
public:
    ScanConversion() = default;
    ScanConversion(const ScanConversion&) = delete;
    ScanConversion& operator=(const ScanConversion&) = delete;
    ~ScanConversion();

    // A PIX file to import.
    struct Scan {
        std::string path;
        // Converted from a cloud of points alone (vertices without faces),
        // which is imported as points whatever the mesh choice.
        bool pointsOnly = false;
        // The layer it goes on: empty (the current layer) unless the file
        // held several scans.
        std::string layer;
    };

    // The PIX files to import for SCAN: SCAN itself unless its extension names
    // one of the other formats or SIMPLIFYING is given, else the files
    // converted (and simplified) from it, one per scan of a PTX or E57 file.
    // False with ERROR when SCAN cannot be converted. The conversion is the
    // stage "Converting scan" of the running host.
    bool Prepare(const std::string& scan, const simplify::Settings* simplifying, std::string& error);
    const std::vector<Scan>& Scans() const { return m_scans; }
    // What the reader left out or read otherwise, for standard error.
    const std::vector<std::string>& Notes() const { return m_notes; }
    // One line per simplified scan: its triangles before and after, the
    // largest deviation.
    const std::vector<std::string>& Outcomes() const { return m_outcomes; }

private:
    std::string m_folder;
    fileio::RemoveOnInterrupt m_cleanup;
    std::vector<Scan> m_scans;
    std::vector<std::string> m_notes;
    std::vector<std::string> m_written;
    std::vector<std::string> m_outcomes;
};
