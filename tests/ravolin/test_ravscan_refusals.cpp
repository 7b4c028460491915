// Every way a PIX file is refused: result 0, nothing delivered, and an error
// text naming the file, the place and the fault. One fixture file per fault,
// named after it (fixtures/make_fixtures.py writes them).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "PixTestFiles.h"

namespace {

// One row of the table below. The place is compared with the start of the message and the fault is
// searched for inside it, so a row pins down the wording it quotes and leaves the rest of the
// message free to change.
struct Refusal {
    // The file name with its four-character ending. The test's name is made from it, so two rows
    // must still differ once every character other than a letter or digit has become an
    // underscore.
    const char* fixture;
    // Matched as a prefix, so it may stop before the place is complete. The binary rows give just
    // the byte offset here and leave "body value 4" and the like to the fault.
    const char* place;  // what follows "<path>: "
    // Found anywhere in the message, so it can be cut short: the row for ascii-grid-truncated.pix
    // ends at "declares 6 values".
    const char* fault;  // a part of the text after the place
};

// Lines and body values count from 1, while byte offsets count from 0 at the start of the file.
// Truncation is reported where the body starts, and trailing data at the first byte after the
// declared body: the binary grid's 24 bytes start at 107, so an extra byte sits at 107 + 24 = 131.
// A bad value is reported at its own first byte: value 4 of the float32 grid is at 107 + 3 * 4 =
// 119, and value 6 of the float64 grid at 107 + 5 * 8 = 147. Changing the length of a fixture's
// header shifts its offsets.
const Refusal kRefusals[] = {
    // Opening and line 1
    {"empty.pix", "file is empty", ""},
    {"first-line-ply.pix", "header line 1", "this is a PLY file, not a PIX file: pixconv converts it into PIX"},
    {"first-line-pix-2.pix", "header line 1", "found 'PIX 2'"},
    {"first-line-trailing-blank.pix", "header line 1", "found 'PIX 1 '"},
    {"no-end-header.pix", "header line 7", "the file ends without 'end_header'"},
    {"no-end-header-body-follows.pix", "header line 8", "unknown keyword '0' (is 'end_header' missing?)"},
    // Keywords: unknown, repeated, misplaced for the kind
    {"unknown-keyword.pix", "header line 4", "unknown keyword 'texture'"},
    {"end-header-with-value.pix", "header line 8", "'end_header' takes no values"},
    {"repeated-rows.pix", "header line 8", "keyword 'rows' repeated (first on line 4)"},
    {"repeated-name.pix", "header line 9", "keyword 'name' repeated (first on line 8)"},
    {"spacing-in-point-grid.pix", "header line 6", "keyword 'spacing' is not used by kind point-grid"},
    {"rows-in-meshes.pix", "header line 4", "keyword 'rows' is not used by kind meshes"},
    {"mesh-in-height-grid.pix", "header line 8", "keyword 'mesh' is not used by kind height-grid"},
    // Values: missing, extra, malformed, out of range
    {"rows-missing-value.pix", "header line 4", "keyword 'rows' takes 1 value, found none"},
    {"origin-two-values.pix", "header line 6", "keyword 'origin' takes 3 values, found 2"},
    {"origin-extra-value.pix", "header line 6", "keyword 'origin' takes 3 values, found 4"},
    {"name-empty.pix", "header line 8", "keyword 'name' has no value"},
    {"columns-not-whole.pix", "header line 5", "'columns' value '2.5' is not a whole number"},
    {"columns-signed.pix", "header line 5", "'columns' value '+3' is not a whole number"},
    {"rows-zero.pix", "header line 4", "'rows' value '0' is out of range (1 to 100000)"},
    {"rows-over-100000.pix", "header line 4", "'rows' value '100001' is out of range"},
    {"rows-huge.pix", "header line 4", "'rows' value '99999999999999999999999' is out of range"},
    {"meshes-over-1000000.pix", "header line 4", "'meshes' value '1000001' is out of range (0 to 1000000)"},
    {"mesh-negative-vertices.pix", "header line 5", "'mesh' value '-3' is out of range"},
    {"encoding-unknown.pix", "header line 2", "'encoding' value 'utf8' is not one of ascii, binary"},
    {"kind-unknown.pix", "header line 3", "'kind' value 'cloud' is not one of height-grid, point-grid, meshes"},
    {"scalar-unknown.pix", "header line 8", "'scalar' value 'float16' is not one of float32, float64"},
    {"units-unknown.pix", "header line 8", "'units' value 'yd' is not one of mm, cm, m, in, ft, us-ft, unitless"},
    {"origin-nan.pix", "header line 6", "'origin' value 'nan' is not finite"},
    {"spacing-inf.pix", "header line 7", "'spacing' value 'inf' is not finite"},
    {"origin-overflow.pix", "header line 6", "'origin' value '1e999' overflows a double"},
    {"spacing-hex.pix", "header line 7", "'spacing' value '0x10' is not a decimal number"},
    {"name-invalid-utf8.pix", "header line 8", "'name' is not valid UTF-8"},
    // Required keywords and mesh lines
    {"encoding-missing.pix", "header line 7", "required keyword 'encoding' is missing"},
    {"kind-missing.pix", "header line 7", "required keyword 'kind' is missing"},
    {"columns-missing.pix", "header line 7", "required keyword 'columns' is missing"},
    {"origin-missing.pix", "header line 7", "required keyword 'origin' is missing"},
    {"spacing-missing.pix", "header line 7", "required keyword 'spacing' is missing"},
    {"meshes-missing.pix", "header line 5", "required keyword 'meshes' is missing"},
    {"mesh-lines-fewer.pix", "header line 4", "'meshes' says 2 but the header has 1 'mesh' line"},
    {"mesh-lines-more.pix", "header line 4", "'meshes' says 1 but the header has 2 'mesh' lines"},
    // ASCII bodies: the line and the index of the value
    {"ascii-grid-truncated.pix", "byte offset 91 (line 9)", "body truncated: the header declares 6 values"},
    {"ascii-meshes-truncated.pix", "byte offset 62 (line 7)", "body truncated: the header declares 13 values"},
    {"ascii-grid-trailing-value.pix", "line 11", "trailing data '6' after the last body value (6)"},
    {"ascii-value-word.pix", "line 10, body value 5", "'four' is not a decimal number"},
    {"ascii-value-comma.pix", "line 10, body value 5", "'4,5' is not a decimal number"},
    {"ascii-value-nan.pix", "line 10, body value 5", "'nan' is not finite"},
    {"ascii-value-negative-inf.pix", "line 10, body value 5", "'-inf' is not finite"},
    {"ascii-value-overflow.pix", "line 10, body value 6", "'1e400' overflows a double"},
    {"ascii-face-index-equals-v.pix", "line 10, body value 12",
     "mesh 1 of 1, face 1 of 1: index 3 is not below the mesh's vertex count 3"},
    {"ascii-face-index-negative.pix", "line 10, body value 11", "mesh 1 of 1, face 1 of 1: index -1 is negative"},
    {"ascii-face-index-decimal.pix", "line 10, body value 12", "'2.0' is not a whole number"},
    // Binary bodies: the byte offset in the file
    {"binary-grid-truncated.pix", "byte offset 107",
     "body truncated: the header declares 24 bytes of body, the file holds 23"},
    {"binary-grid-trailing-byte.pix", "byte offset 131", "trailing data: 1 byte after the end of the body"},
    {"binary-meshes-truncated.pix", "byte offset 63", "body truncated: the header declares 52 bytes"},
    {"binary-meshes-trailing-bytes.pix", "byte offset 115", "trailing data: 4 bytes after the end of the body"},
    {"binary-grid-float32-nan.pix", "byte offset 119", "body value 4: height is not a number (nan)"},
    {"binary-grid-float64-inf.pix", "byte offset 147", "body value 6: height is not finite (inf)"},
    {"binary-vertex-nan.pix", "byte offset 79", "(mesh 1 of 1, vertex 2 of 3): coordinate is not a number"},
    {"binary-face-index-equals-v.pix", "byte offset 111",
     "(mesh 1 of 1, face 1 of 1): index 3 is not below the mesh's vertex count 3"},
    {"binary-face-index-negative.pix", "byte offset 115", "(mesh 1 of 1, face 2 of 2): index -1 is negative"},
    // Missing points: only in grids that declare them, only as NaN, all of a point
    {"missing-in-meshes.pix", "header line 5", "keyword 'missing' is not used by kind meshes"},
    {"missing-value-zero.pix", "header line 8", "'missing' value 'zero' is not one of nan"},
    {"missing-without-value.pix", "header line 8", "keyword 'missing' takes 1 value, found none"},
    {"missing-repeated.pix", "header line 9", "keyword 'missing' repeated (first on line 8)"},
    {"ascii-missing-inf.pix", "line 11, body value 5", "'inf' is not finite"},
    {"ascii-missing-signed-nan.pix", "line 11, body value 5", "'-nan' is not finite"},
    {"ascii-missing-nan-payload.pix", "line 11, body value 5", "'nan(1)' is not finite"},
    {"ascii-point-partly-nan.pix", "line 10, body value 9",
     "point 3 (row 0, column 2): only some of its coordinates are not a number"},
    {"binary-missing-inf.pix", "byte offset 143", "body value 4: height is not finite (inf)"},
    {"binary-point-partly-nan.pix", "byte offset 90",
     "body value 4: point 2 (row 0, column 1): only some of its coordinates are not a number"},
    {"binary-float64-meshes-truncated.pix", "byte offset 78",
     "body truncated: the header declares 88 bytes of body, the file holds 87"},
    {"binary-float64-vertex-inf.pix", "byte offset 142",
     "body value 9 (mesh 1 of 1, vertex 3 of 3): coordinate is not finite (inf)"},
    {"binary-float64-face-index-equals-v.pix", "byte offset 162",
     "body value 13 (mesh 1 of 1, face 1 of 1): index 3 is not below the mesh's vertex count 3"},
    // Headers that claim more than the file can hold are refused from its size
    {"ascii-huge-grid-claim.pix", "byte offset 101 (line 9)", "declares 10000000000 values"},
    {"ascii-large-grid-claim.pix", "byte offset 99 (line 9)", "declares 400000000 values"},
    {"binary-huge-grid-claim.pix", "byte offset 117", "declares 80000000000 bytes of body, the file holds 48"},
    {"binary-large-grid-claim.pix", "byte offset 115", "declares 1600000000 bytes of body, the file holds 24"},
    {"binary-huge-mesh-claim.pix", "byte offset 81", "declares 60129542116 bytes of body"},
};

// Reads `path` into arrays that already hold something, and checks that the
// refusal delivers nothing and names the file and the place.
void ExpectRefused(const std::string& path, const std::string& place, const std::string& fault) {
    // Anything but 0 would do. If these started at 0, the checks after the call would also pass
    // for a reader that returned early without touching its outputs.
    int dataKind = 7, rows = 7, columns = 7;
    ON_3dPointArray points;
    // One old point, so that a count of 0 afterwards shows the array was emptied and not merely
    // left alone.
    points.Append(ON_3dPoint(1, 2, 3));
    ON_ClassArray<ON_Mesh> meshes;
    // AppendNew returns a reference to the element inside the array, so the vertex lands in the
    // stored mesh and not in a copy.
    meshes.AppendNew().m_V.Append(ON_3fPoint(1, 2, 3));

    // The checks here are EXPECT and not ASSERT, so a wrong result still lets the outputs and the
    // error text be examined in the same run.
    EXPECT_EQ(Ravscan::ReadPIXFile(CString(path.c_str()), dataKind, rows, columns, points, meshes), 0);
    EXPECT_EQ(dataKind, 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(points.Count(), 0);
    EXPECT_EQ(meshes.Count(), 0);
    // GetError takes no argument that ties it to a read, so it has to be asked before another read
    // is made. The text is compared as UTF-8 because the paths and the table are narrow strings.
    const std::string error = Ravscan::GetError().ToUtf8();
    EXPECT_EQ(error.rfind(path + ": " + place, 0), 0u) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
}

}  // namespace

// Holds no state of its own. It exists to give TEST_P the parameter type, and each row gets a
// fresh instance.
class RavscanRefusal : public testing::TestWithParam<Refusal> {};

// Runs once per row of kRefusals, so one wrong message fails one named test and the other rows
// still run.
TEST_P(RavscanRefusal, DeliversNothingAndSaysWhatAndWhere) {
    const Refusal& refusal = GetParam();
    ExpectRefused(FixturePath(refusal.fixture), refusal.place, refusal.fault);
}

// A new row needs no registration beyond its entry in kRefusals. The function passed last names
// each test, and GoogleTest requires those names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, RavscanRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             std::string name = info.param.fixture;
                             // Drops the four characters of ".pix": "rows-zero.pix" has 13
                             // characters, so the first 9 stay.
                             name = name.substr(0, name.size() - 4);
                             // Turns "rows-zero" into "rows_zero". The cast is needed because
                             // isalnum is undefined for negative values, which a plain char can
                             // hold.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A path with nothing behind it must give "cannot open" with the system's own wording, while
// something that exists but is no regular file must give "cannot read" with its kind. A reader
// that waits on the pipe or the device would show up as a test that hangs, not as a failed check.
TEST(RavscanRefusalOfFiles, MissingFileFolderAndPipeAreRefusedWithoutWaiting) {
    TempFolder folder;
    ExpectRefused((folder.Path() / "absent.pix").string(), "cannot open", "No such file or directory");
    ExpectRefused(folder.Path().string(), "cannot read", "is a folder");
    // Opening a pipe must neither block for a writer nor read forever.
    const std::string pipe = (folder.Path() / "pipe.pix").string();
    // ASSERT, because without the pipe the next check would fail with the message for an absent
    // file and hide the real cause. Mode 0600 lets the owner read it, so the refusal has to come
    // from the kind of file and not from its permissions.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExpectRefused(pipe, "cannot read", "not a regular file");
    // This device supplies zero bytes without end, so reading until the end of the file would
    // never finish.
    ExpectRefused("/dev/zero", "cannot read", "not a regular file");
}

TEST(RavscanRefusalOfFiles, OverlongHeaderLineIsRefused) {
    TempFolder folder;
    // The fifth line carries 1 << 20 = 1048576 letters, 16 times the 65536 bytes allowed. It has
    // no line break and no 'end_header' after it, so the expected message must come from the
    // length limit and not from reaching the end of the file.
    const std::string path =
        folder.Write("long.pix", "PIX 1\nencoding ascii\nkind meshes\nmeshes 0\nx-blob " + std::string(1 << 20, 'x'));
    ExpectRefused(path, "header line 5", "line is longer than 65536 bytes");
}

TEST(RavscanRefusalOfFiles, ErrorTextIsPerFailureAndKeepsNonAsciiPaths) {
    TempFolder folder;
    // Both the accented letter and the Greek one take two bytes in UTF-8, so a conversion that
    // treats bytes as characters would damage the path. The blank in the name checks that the path
    // is not split.
    const std::string path = folder.Write("scän Ω.pix", "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nend_header\n");
    ExpectRefused(path, "header line 4", "'meshes' says 1 but the header has 0 'mesh' lines");
    // The wide error text holds the path as the user gave it.
    EXPECT_NE(Ravscan::GetError().str().find(L"scän Ω.pix"), std::wstring::npos);
}
