#pragma once
// Temporary E57 files for the tests: written by the tests' writer into a
// folder of their own, read back as bytes, and damaged on purpose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "E57Scenes.h"
#include "E57Writer.h"
#include "ScanConvert.h"

class E57Files : public ::testing::Test {
public:
    void SetUp() override {
        std::string folder = (std::filesystem::temp_directory_path() / "e57-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string Write(const std::string& name, const std::vector<e57gen::ScanSource>& scans,
                      const e57gen::Layout& layout = {}) {
        std::string error;
        const std::string path = Path(name);
        EXPECT_TRUE(e57gen::WriteE57(path, scans, layout, error)) << error;
        return path;
    }

    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    struct Read {
        bool ok = false;
        std::vector<pix::Scan> scans;
        std::string error;
    };
    static Read ReadBytes(const std::string& bytes) {
        Read r;
        r.ok = scanfiles::ReadSource(scanfiles::SourceFormat::E57, bytes, "site.e57", r.scans, r.error);
        return r;
    }

    std::string m_folder;
};

// Puts a fresh checksum on page PAGE of BYTES (after a change made on purpose).
void Reseal(std::string& bytes, size_t page);
