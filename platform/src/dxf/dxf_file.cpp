#include "dxf/dxf_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dxf_tagwriter.h"
#include "console/stage_clock.h"
#include "fileio/file_replacement.h"
#include "fileio/write_all.h"

namespace cad::dxf {
namespace {

constexpr size_t kBufferSize = size_t{4} << 20;
constexpr off_t kWritebackBytes = off_t{8} << 20;

std::string Failure(const fileio::FileError& failure) { return fileio::SaveFailure("the drawing", failure); }

// Appends text to a file descriptor, remembering the first error. Every few
// megabytes written are handed to the disk at once (sync_file_range), so that
// the disk works while the rest is formatted and the final fsync has little
// left to wait for. The megabytes handed over the time before are then on
// the disk: their pages leave the system's cache (drop behind), so that a
// drawing of any size is written through the same few megabytes of cache,
// pages the system has at hand, instead of taking fresh memory for all of it.
struct FileSink {
    int fd;
    bool startWriteback;
    int error = 0;
    off_t written = 0;
    off_t handedToDisk = 0;
    off_t dropped = 0;  // the part before this has left the cache
    bool operator()(const char* data, size_t size) {
        if ((error = fileio::WriteAll(fd, data, size)) != 0) return false;
        written += static_cast<off_t>(size);
        if (startWriteback && written - handedToDisk >= kWritebackBytes) {
            if (handedToDisk > dropped && sync_file_range(fd, dropped, handedToDisk - dropped,
                                                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                                              SYNC_FILE_RANGE_WAIT_AFTER) == 0) {
                posix_fadvise(fd, dropped, handedToDisk - dropped, POSIX_FADV_DONTNEED);
                dropped = handedToDisk;
            }
            sync_file_range(fd, handedToDisk, written - handedToDisk, SYNC_FILE_RANGE_WRITE);
            handedToDisk = written;
        }
        return true;
    }
};

}  // namespace

Acad::ErrorStatus SaveDxfFile(const AcDbDatabase& db, const std::string& path, int precision, std::string& error) {
    fileio::FileReplacement file;
    if (fileio::Outcome failed = file.Open(path)) {
        error = Failure(*failed);
        return Acad::eFileAccessErr;
    }
    FileSink sink{file.Descriptor(), !file.InPlace()};
    std::unique_ptr<BufferedTagWriter> writer;
    if (precision == kBinaryDxf) {
        auto binary = std::make_unique<BinaryTagWriter>(std::ref(sink), kBufferSize);
        binary->writeSentinel();
        writer = std::move(binary);
    } else {
        writer = std::make_unique<TextTagWriter>(std::ref(sink), precision, kBufferSize);
    }
    std::string contentError;
    const bool written = WriteDrawing(*writer, db, contentError);
    writer->flush();
    if (!written) {
        file.Abandon();
        error = Failure(file.Error(contentError));
        return Acad::eInvalidInput;
    }
    if (writer->failed()) {
        file.Abandon();
        error = Failure(file.Error(sink.error));
        return Acad::eFileWriteError;
    }
    // Waiting for the disk is a stage of its own in the host's times.
    if (!file.InPlace()) stages::Begin(stages::kSyncingDrawing);
    if (fileio::Outcome failed = file.Commit()) {
        error = Failure(*failed);
        return Acad::eFileWriteError;
    }
    error.clear();
    return Acad::eOk;
}

}  // namespace cad::dxf
