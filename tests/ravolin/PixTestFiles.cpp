/*
 * Gives the reader tests their input paths, a temporary folder and a one-call wrapper round the
 * PIX reader. A test takes a fixture or sample path, or writes bytes into a TempFolder, and passes
 * the path to ReadPix, which gathers the outputs and any error text in one ReadResult. Failures to
 * set up files throw, so they are not mistaken for reader results.
 */
#include "PixTestFiles.h"

#include <unistd.h>

#include <fstream>
#include <iomanip>
#include <stdexcept>

std::string FixturePath(const std::string& name) { return std::string(PIX_FIXTURES) + "/" + name; }

std::string SamplePath(const std::string& name) { return std::string(PIX_SAMPLES) + "/" + name; }

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ravolin-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and
    // pattern then holds the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::string path = (m_path / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

ReadResult ReadPix(const std::string& utf8Path) {
    ReadResult read;
    read.result = Ravscan::ReadPIXFile(CString(utf8Path.c_str()), read.dataKind, read.rows, read.columns, read.points,
                                       read.meshes);
    // The error text is fetched only when the result is 0, so error stays empty after a success.
    if (read.result == 0) read.error = Ravscan::GetError().ToUtf8();
    return read;
}

// Seventeen significant digits tell any two different doubles apart; the float version below needs
// nine.
void PrintTo(const ON_3dPoint& point, std::ostream* out) {
    *out << std::setprecision(17) << "(" << point.x << ", " << point.y << ", " << point.z << ")";
}

void PrintTo(const ON_3fPoint& point, std::ostream* out) {
    *out << std::setprecision(9) << "(" << point.x << ", " << point.y << ", " << point.z << ")";
}
