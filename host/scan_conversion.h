#pragma once
// Scans in another format than PIX (PTX, PLY, OBJ, STL, OFF) reach the import
// as PIX files converted into a temporary folder, removed again when the
// conversion object goes, or by the interrupt handler when a signal ends the
// program first.
#include <string>
#include <vector>

#include "fileio/interrupt_cleanup.h"

class ScanConversion {
public:
    ScanConversion() = default;
    ScanConversion(const ScanConversion&) = delete;
    ScanConversion& operator=(const ScanConversion&) = delete;
    ~ScanConversion();

    // The PIX files to import for SCAN: SCAN itself unless its extension names
    // one of the other formats, else the files converted from it (one per scan
    // of a PTX file). False with ERROR when SCAN cannot be converted.
    bool Prepare(const std::string& scan, std::string& error);
    const std::vector<std::string>& Scans() const { return m_scans; }

private:
    std::string m_folder;
    fileio::RemoveOnInterrupt m_cleanup;
    std::vector<std::string> m_scans;
    std::vector<std::string> m_written;
};
