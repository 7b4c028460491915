/*
 * Turns the numbers of a grid's body into points, row by row. ReadGridBody wraps its destination
 * in a target, and ReadGrid picks the ASCII or the binary reader, which are templates over that
 * target and use its Reserve, Append and AppendMissing. Both readers apply the same rules for
 * missing and non-finite values; they differ in how they fetch a number and how they name its
 * place.
 */
#include "PixGridBody.h"

#include <cmath>
#include <cstdint>

#include "PixAsciiValues.h"
#include "PixLittleEndian.h"
#include "PixTargets.h"

namespace pix {

namespace {

// Where a binary value stands, for an error.
std::string BinaryPlace(const Header& header, const char* body, const char* at, size_t valueSize) {
    // With 8-byte values, 24 bytes into the body is value 24 / 8 + 1 = 4. AT must stand at the
    // start of a value.
    size_t offset = size_t(at - body);
    return "byte offset " + std::to_string(header.bodyOffset + offset) + ": body value " +
           std::to_string(offset / valueSize + 1);
}

std::string NotFinite(double value) { return std::isnan(value) ? "is not a number (nan)" : "is not finite (inf)"; }

// How many of the point's coordinates are NaN.
int NanCoordinates(const ON_3dPoint& point) {
    return int(std::isnan(point.x)) + int(std::isnan(point.y)) + int(std::isnan(point.z));
}

// The fault of a point-grid point of which only some coordinates are NaN.
std::string PartlyMissing(size_t point, int columns) {
    // Points count from 1, rows and columns from 0: index 7 in a grid of 5 columns is point 8, row
    // 1, column 2.
    return "point " + std::to_string(point + 1) + " (row " + std::to_string(point / size_t(columns)) + ", column " +
           std::to_string(point % size_t(columns)) +
           "): only some of its coordinates are not a number; a missing point has all three";
}

const char* const kBeyondDouble = "added to the origin's z is beyond the range of a double";

// Points read between two reports to the progress meter.
constexpr size_t kProgressPoints = 65536;

// T is the type stored in the file; values are widened to double before any arithmetic. There are
// no bounds checks in the loops, which is why the body must have passed CheckBodySize.
template <class T, class Points>
bool ReadBinaryGrid(std::string_view file, const Header& header, Points& points, std::string& error,
                    const ON_ProgressCallback& progress) {
    const char* const body = file.data() + header.bodyOffset;
    const char* at = body;
    const int rows = header.rows;
    const int columns = header.columns;
    points.Reserve(size_t(rows) * size_t(columns));
    if (header.kind == Kind::HeightGrid) {
        const double x0 = header.origin[0], y0 = header.origin[1], z0 = header.origin[2];
        const double dx = header.spacing[0], dy = header.spacing[1];
        for (int r = 0; r < rows; ++r) {
            // Computed from the row number, not by adding dy row after row, so rounding errors do
            // not build up. The header parser has checked that the far corner is finite, so x and
            // y need no test here.
            const double y = y0 + r * dy;
            // AT moves in the loop header, so that the `continue` for a missing point steps past
            // its value too.
            for (int c = 0; c < columns; ++c, at += sizeof(T)) {
                const double height = LoadLittleEndian<T>(at);
                const double z = z0 + height;
                // One test catches a NaN height, an infinite one and a finite one that overflows
                // when z0 is added. The lines below tell them apart: NaN may be a missing point,
                // the other two are errors.
                if (!std::isfinite(z)) {
                    if (header.missingNan && std::isnan(height)) {
                        points.AppendMissing();
                        continue;
                    }
                    error = BinaryPlace(header, body, at, sizeof(T)) + ": height " +
                            (std::isfinite(height) ? kBeyondDouble : NotFinite(height));
                    return false;
                }
                points.Append(ON_3dPoint(x0 + c * dx, y, z));
            }
            ON_ReportProgress(progress, size_t(r) + 1, size_t(rows));
        }
        return true;
    }
    const size_t count = size_t(rows) * size_t(columns);
    for (size_t i = 0; i < count; ++i, at += 3 * sizeof(T)) {
        if (i % kProgressPoints == 0) ON_ReportProgress(progress, i, count);
        const ON_3dPoint point(LoadLittleEndian<T>(at), LoadLittleEndian<T>(at + sizeof(T)),
                               LoadLittleEndian<T>(at + 2 * sizeof(T)));
        // One test for the common case; a sum of large finite values may still overflow.
        if (!std::isfinite(point.x + point.y + point.z)) {
            // Counted before the loop over the coordinates, which would refuse the NaNs of a
            // missing point.
            if (header.missingNan) {
                const int missing = NanCoordinates(point);
                if (missing == 3) {
                    points.AppendMissing();
                    continue;
                }
                if (missing > 0) {
                    // The place given is that of the point's x, whichever coordinate is NaN.
                    error = BinaryPlace(header, body, at, sizeof(T)) + ": " + PartlyMissing(i, columns);
                    return false;
                }
            }
            // Finds the coordinate at fault. If none is, as with x and y both 1e308, whose sum is
            // infinite, the point is good and is appended below.
            for (int k = 0; k < 3; ++k) {
                if (!std::isfinite((&point.x)[k])) {
                    error = BinaryPlace(header, body, at + k * sizeof(T), sizeof(T)) + ": coordinate " +
                            NotFinite((&point.x)[k]);
                    return false;
                }
            }
        }
        points.Append(point);
    }
    ON_ReportProgress(progress, count, count);
    return true;
}

// The values carry their own line and index, so errors need no byte offset. Numbers are parsed as
// doubles whatever scalar the header names.
template <class Points>
bool ReadAsciiGrid(std::string_view file, const Header& header, Points& points, std::string& error,
                   const ON_ProgressCallback& progress) {
    AsciiValues values(file.substr(header.bodyOffset), header.bodyLine, header.BodyValueCount());
    const bool missingNan = header.missingNan;
    const int rows = header.rows;
    const int columns = header.columns;
    points.Reserve(size_t(rows) * size_t(columns));
    if (header.kind == Kind::HeightGrid) {
        const double x0 = header.origin[0], y0 = header.origin[1], z0 = header.origin[2];
        const double dx = header.spacing[0], dy = header.spacing[1];
        for (int r = 0; r < rows; ++r) {
            const double y = y0 + r * dy;
            for (int c = 0; c < columns; ++c) {
                double height = 0;
                // The word nan is accepted only if the header says so; otherwise it fails like any
                // other word that is not a number.
                if (!(missingNan ? values.NextDecimalOrNan(height, error) : values.NextDecimal(height, error)))
                    return false;
                const double z = z0 + height;
                // Must come before the test of z: a missing height makes z NaN, which would be
                // reported as beyond the range of a double.
                if (std::isnan(height)) {
                    points.AppendMissing();
                    continue;
                }
                if (!std::isfinite(z)) return values.Fail(std::string("height ") + kBeyondDouble, error);
                points.Append(ON_3dPoint(x0 + c * dx, y, z));
            }
            ON_ReportProgress(progress, size_t(r) + 1, size_t(rows));
        }
    } else {
        const size_t count = size_t(rows) * size_t(columns);
        for (size_t i = 0; i < count; ++i) {
            if (i % kProgressPoints == 0) ON_ReportProgress(progress, i, count);
            ON_3dPoint point;
            if (missingNan) {
                // The reads run in the order x, y, z and stop at the first failure, whose message
                // is kept.
                if (!values.NextDecimalOrNan(point.x, error) || !values.NextDecimalOrNan(point.y, error) ||
                    !values.NextDecimalOrNan(point.z, error))
                    return false;
                const int missing = NanCoordinates(point);
                // All three have been read by now, so the place in the message is that of z.
                if (missing == 1 || missing == 2) return values.Fail(PartlyMissing(i, columns), error);
                if (missing == 3) {
                    points.AppendMissing();
                    continue;
                }
            } else if (!values.NextDecimal(point.x, error) || !values.NextDecimal(point.y, error) ||
                       !values.NextDecimal(point.z, error)) {
                return false;
            }
            points.Append(point);
        }
        ON_ReportProgress(progress, count, count);
    }
    // More numbers than rows x columns calls for are refused here; CheckBodySize sets no upper
    // bound for ASCII.
    return values.Finish(error);
}

template <class Points>
bool ReadGrid(std::string_view file, const Header& header, Points& points, std::string& error,
              const ON_ProgressCallback& progress) {
    if (header.encoding == Encoding::Ascii) return ReadAsciiGrid(file, header, points, error, progress);
    // The scalar type is settled once, outside the loops, by choosing the template instance.
    if (header.scalar == Scalar::Float64) return ReadBinaryGrid<double>(file, header, points, error, progress);
    return ReadBinaryGrid<float>(file, header, points, error, progress);
}

}  // namespace

bool ReadGridBody(std::string_view file, const Header& header, ON_3dPointArray& points, std::string& error,
                  const ON_ProgressCallback& progress) {
    // The target is a thin wrapper on this stack frame; the points end up in the caller's array.
    ArrayPoints target{points};
    return ReadGrid(file, header, target, error, progress);
}

bool ReadGridBody(std::string_view file, const Header& header, Scan& scan, std::string& error,
                  const ON_ProgressCallback& progress) {
    ScanPoints target{scan};
    return ReadGrid(file, header, target, error, progress);
}

}  // namespace pix
