// Every grid conversion tells the progress callback its caller hands it how
// far it has come, from the calling thread, and draws no meter of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GridFixtures.h"
#include "TLVPoint.h"
#include "cad/host.h"

namespace {

// One call of the progress callback. The thread is stored with the numbers because it can only be
// observed inside the callback, while the checks run after the conversion has returned.
struct Report {
    size_t done, total;
    std::thread::id thread;
};

using Conversion = std::function<int(const ON_3dPointArray&, int, int, const ON_ProgressCallback&)>;

}  // namespace

TEST(TLVPointProgress, EveryConversionReportsToItsCallerUntilItIsDone) {
    // Each wrapper gives its conversion the common signature and discards the geometry, so only
    // the return value and the reports are tested. The order must match names below, which is
    // indexed in parallel.
    const Conversion conversions[] = {
        [](const ON_3dPointArray& p, int rows, int columns, const ON_ProgressCallback& progress) {
            ON_Mesh mesh;
            return TLVPoint::PointMatrixToMesh(rows, columns, p, mesh, progress);
        },
        [](const ON_3dPointArray& p, int rows, int columns, const ON_ProgressCallback& progress) {
            ON_ClassArray<ON_Polyline> first, second;
            return TLVPoint::PointMatrixToPolylines(rows, columns, p, first, second, progress);
        },
        [](const ON_3dPointArray& p, int rows, int columns, const ON_ProgressCallback& progress) {
            ON_ClassArray<ON_Line> first, second;
            return TLVPoint::PointMatrixToLines(rows, columns, p, first, second, progress);
        },
        [](const ON_3dPointArray& p, int rows, int columns, const ON_ProgressCallback& progress) {
            ON_ClassArray<ON_NurbsCurve> first, second;
            return TLVPoint::PointMatrixToNurbsCurves(rows, columns, p, first, second, progress);
        },
    };
    const char* names[] = {"mesh", "polylines", "lines", "curves"};
    constexpr int kRows = 30, kColumns = 40;
    ON_3dPointArray holes = OpenGrid(kRows, kColumns);
    // Unsets indices 7, 60, 113 and so on. With 40 columns a step of 53 is one row down and 13
    // columns on, so the holes fall at row 0 column 7, row 1 column 20, row 2 column 33, and do
    // not line up in one column.
    for (int i = 7; i < holes.Count(); i += 53) holes[i] = ON_3dPoint::UnsetPoint;
    const std::pair<const char*, ON_3dPointArray> grids[] = {{"complete", OpenGrid(kRows, kColumns)},
                                                             {"with holes", holes}};
    for (size_t c = 0; c < std::size(conversions); ++c) {
        for (const auto& [kind, points] : grids) {
            SCOPED_TRACE(std::string(names[c]) + ", " + kind);
            std::vector<Report> reports;
            ASSERT_EQ(conversions[c](points, kRows, kColumns,
                                     [&](size_t done, size_t total) {
                                         reports.push_back({done, total, std::this_thread::get_id()});
                                     }),
                      1);
            // Stops here when nothing was reported, since reports.back() below needs an element.
            ASSERT_FALSE(reports.empty());
            for (size_t i = 0; i < reports.size(); ++i) {
                EXPECT_EQ(reports[i].thread, std::this_thread::get_id()) << i;
                EXPECT_LE(reports[i].done, reports[i].total) << i;
                if (i > 0) {
                    // Compares the fractions done / total by cross-multiplication, which avoids
                    // rounding and allows the total to change between reports. For 3 of 10
                    // followed by 2 of 5 it tests 3 * 5 = 15 against 2 * 10 = 20, so progress went
                    // forward.
                    EXPECT_LE(reports[i - 1].done * reports[i].total, reports[i].done * reports[i - 1].total) << i;
                }
            }
            EXPECT_EQ(reports.back().done, reports.back().total);
            // The empty callback: the same result, nobody told.
            EXPECT_EQ(conversions[c](points, kRows, kColumns, ON_ProgressCallback()), 1);
        }
    }
    // The host's status bar was never shown: no meter, so no stage of its label.
    for (const cad::host::StageTime& stage : cad::host::StageTimes()) EXPECT_NE(stage.name, "Converting grid");
}
