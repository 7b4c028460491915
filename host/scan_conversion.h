#pragma once
// Scans in another format than PIX (PTX, PLY, OBJ, STL, OFF) reach the import
// as PIX files converted into a temporary folder, removed again when the
// conversion object goes.
#include <string>
#include <vector>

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
    };

    // The PIX files to import for SCAN: SCAN itself unless its extension names
    // one of the other formats, else the files converted from it (one per scan
    // of a PTX file). False with ERROR when SCAN cannot be converted. The
    // conversion is the stage "Converting scan" of the running host.
    bool Prepare(const std::string& scan, std::string& error);
    const std::vector<Scan>& Scans() const { return m_scans; }

private:
    std::string m_folder;
    std::vector<Scan> m_scans;
    std::vector<std::string> m_written;
};
