#pragma once
// Files for the reader tests: the committed fixtures and samples, and a
// private temporary folder for files a test writes.
#include <filesystem>
#include <ostream>
#include <string>

#include "Ravscan.h"

std::string FixturePath(const std::string& name);
std::string SamplePath(const std::string& name);

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `bytes` to a file `name` in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::filesystem::path Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Everything ReadPIXFile hands back, filled by one call.
struct ReadResult {
    int result = -1;
    int dataKind = -1;
    int rows = -1;
    int columns = -1;
    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
    std::string error;  // GetError() as UTF-8, after a failure
};

ReadResult ReadPix(const std::string& utf8Path);

// Readable points in test failures.
void PrintTo(const ON_3dPoint& point, std::ostream* out);
void PrintTo(const ON_3fPoint& point, std::ostream* out);
