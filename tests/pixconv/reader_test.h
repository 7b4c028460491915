#pragma once
// Runs one of pixconv's readers on text held by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScanConvert.h"

struct ReadResult {
    bool ok = false;
    std::vector<pix::Scan> scans;
    std::string error;
};

inline ReadResult ReadText(scanfiles::SourceFormat format, const std::string& bytes) {
    ReadResult r;
    r.ok = scanfiles::ReadSource(format, bytes, "scan.src", r.scans, r.error);
    return r;
}

// The vertices of MESH as triples.
inline std::vector<std::vector<double>> Triples(const std::vector<double>& values) {
    std::vector<std::vector<double>> out;
    for (size_t i = 0; i + 2 < values.size(); i += 3) out.push_back({values[i], values[i + 1], values[i + 2]});
    return out;
}

inline std::vector<std::vector<int>> Faces(const pix::Mesh& mesh) {
    std::vector<std::vector<int>> out;
    for (size_t i = 0; i + 3 < mesh.faces.size(); i += 4)
        out.push_back({mesh.faces[i], mesh.faces[i + 1], mesh.faces[i + 2], mesh.faces[i + 3]});
    return out;
}

// A refusal: the reader says no, names the file and the place, and delivers nothing.
struct RefusalCase {
    const char* what;
    std::string bytes;
    std::string message;  // part of the error text, with its place
};

inline void ExpectRefusals(scanfiles::SourceFormat format, const std::vector<RefusalCase>& cases) {
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = ReadText(format, c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.scans.empty());
        EXPECT_THAT(r.error, ::testing::StartsWith("scan.src: "));
        EXPECT_THAT(r.error, ::testing::HasSubstr(c.message));
    }
}
