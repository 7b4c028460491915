// The one write loop: every byte arrives in order through interrupted and
// short writes, and a failure comes back as the system's reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "fileio/write_all.h"

namespace {

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return bytes;
}

void OnAlarm(int) {}

// Writes BYTES into a pipe whose reader takes them slowly in small pieces
// while a timer interrupts the writer every millisecond (no SA_RESTART), so
// that write(2) stops early and with EINTR many times over.
TEST(WriteAll, InterruptedAndShortWritesStillDeliverEveryByteInOrder) {
    struct sigaction action {};
    action.sa_handler = OnAlarm;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes = Pattern(size_t{3} << 20);
    std::string received;
    std::thread reader([&] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        char buffer[1000];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) received.append(buffer, static_cast<size_t>(n));
    });
    itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
    const int error = fileio::WriteAll(fds[1], bytes.data(), bytes.size());
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    close(fds[1]);
    reader.join();
    close(fds[0]);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(WriteAll, AFailureIsTheSystemsErrorNumber) {
    const std::string bytes = Pattern(4096);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(fileio::WriteAll(full, bytes.data(), bytes.size()), ENOSPC);
    close(full);
    EXPECT_EQ(fileio::WriteAll(-1, bytes.data(), bytes.size()), EBADF);
    EXPECT_EQ(fileio::WriteAll(-1, bytes.data(), 0), 0);  // nothing to write touches no file
}

TEST(WriteAll, AFailedSaveNamesWhatThePathAndTheReason) {
    const fileio::FileError failure{"out/a.dxf", "No space left on device", ENOSPC};
    EXPECT_EQ(fileio::SaveFailure("the drawing", failure),
              "cannot save the drawing to \"out/a.dxf\": No space left on device");
}

}  // namespace
