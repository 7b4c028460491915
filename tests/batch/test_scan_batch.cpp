// A run of several imports with stand-in imports: each in a process of its
// own, reported in the order given whatever order they end in, at most JOBS
// at a time, summed up with the time of an injected clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "on_cores.h"
#include "scan_batch.h"

namespace {

namespace fs = std::filesystem;

// Drives RunBatch with small lambdas in place of real imports and checks its status, its report
// text and its progress bar. An import runs in a forked process, so whatever it changes in
// captured variables is lost to the test. It can answer only through its report, its return
// status, its stage writer or files under the scratch directory, which is why Log, ReadLog and
// WaitFor work on files. Run fixes the clock so that the summary can be compared whole; tests that
// need a failing stream or an interrupt flag call RunBatch themselves.
class ScanBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X's.
        char pattern[] = "/tmp/scan_batch_tests.XXXXXX";
        scratch = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        fs::remove_all(scratch, ec);
    }

    // Cuts the last four characters and adds ".dxf", so "a.pix" gives "a.dxf"; a name needs an
    // extension of three letters for this to come out right.
    static std::vector<BatchScan> Scans(std::initializer_list<const char*> names) {
        std::vector<BatchScan> scans;
        for (const char* name : names) {
            std::string scan = name;
            scans.push_back({scan, scan.substr(0, scan.size() - 4) + ".dxf", ""});
        }
        return scans;
    }

    // Runs the batch with a clock that reads 10 s at the start, 12.5 s after.
    int Run(const std::vector<BatchScan>& scans, const ScanImport& import, int jobs, std::ostream* progress = nullptr) {
        double readings[] = {10.0, 12.5};
        int read = 0;
        BatchOptions options;
        options.jobs = jobs;
        options.out = &out;
        options.progress = progress;
        // The first call reads entry 0 and each later one entry 1, so the batch may ask for the
        // time as often as it likes without leaving the array. The run then takes 12.5 - 10.0 =
        // 2.50 s.
        options.seconds = [&] { return readings[std::min(read++, 1)]; };
        return RunBatch(scans, import, options);
    }

    // Appends LINE to the run's log, as one write that processes cannot mix.
    void Log(const std::string& line) {
        int fd = open((scratch / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::string text = line + "\n";
        // In a forked import a failure here is printed but recorded only in that process; the test
        // itself notices it by the missing log entry.
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    // A log that was never made reads as "", which is what a test expects when no import may have
    // started.
    std::string ReadLog() {
        std::ifstream in(scratch / "log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits, in a child, until PATH holds TEXT; false after a long while.
    static bool WaitFor(const fs::path& path, const std::string& text = "") {
        // 6000 rounds of 10 ms, so it gives up after about a minute. The file is opened afresh
        // each round to see what was written since.
        for (int i = 0; i < 6000; ++i) {
            std::ifstream in(path);
            std::ostringstream content;
            content << in.rdbuf();
            // An empty TEXT is found in any content, so the file then only has to exist.
            if (in && content.str().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    fs::path scratch;
    // Keeps growing over several calls of Run; a test that looks at the text of one call empties
    // it first.
    std::ostringstream out;
};

TEST_F(ScanBatchTest, ReportsStayInTheOrderGivenWhateverOrderTheyEndIn) {
    // The first import waits until the second has ended.
    const fs::path secondEnded = scratch / "second-ended";
    ScanImport import = [&](size_t index, const BatchScan& scan, std::ostream& report, StageWriter*) {
        // Status 9 makes a wait that ran out show up in the header of a.pix, instead of passing
        // for an import that ended in the wrong order.
        if (index == 0 && !WaitFor(secondEnded)) return 9;
        report << "report of " << scan.scan << "\nsecond line\n";
        Log("end " + std::to_string(index));
        // Made only after the log entry: the first import wakes on this file, and could otherwise
        // log its end ahead of this one. Opening the stream is enough to create it.
        if (index == 1) std::ofstream(secondEnded) << "";
        return index == 1 ? 1 : 0;
    };
    const int status = Run(Scans({"a.pix", "b.pix", "c.pix"}), import, 2);
    EXPECT_EQ(status, 1);
    // rfind from position 0 can match only at the very start, so this asks whether the log begins
    // with the second import's end.
    EXPECT_EQ(ReadLog().rfind("end 1\n", 0), 0u) << ReadLog();
    EXPECT_EQ(out.str(),
              "== a.pix: imported into a.dxf\nreport of a.pix\nsecond line\n"
              "== b.pix: failed\nreport of b.pix\nsecond line\n"
              "== c.pix: imported into c.dxf\nreport of c.pix\nsecond line\n"
              "morvane: 2 scans imported, 1 failed, in 2.50 s\n");
}

TEST_F(ScanBatchTest, ACrashEndsOnlyItsOwnImport) {
    ScanImport import = [&](size_t index, const BatchScan& scan, std::ostream& report, StageWriter*) {
        // The flush matters: text still buffered in the process would be lost when the signal ends
        // it, and the report of b.pix is expected to hold this line.
        report << "reading " << scan.scan << std::endl;
        if (index == 1) {
            // Keeps the crash from leaving a core file. The limit and the signal handler are
            // changed in the forked process only.
            rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
            // A crash as the kernel ends it, whatever handler a sanitizer
            // put in place for the test program.
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        }
        report << "done";  // no line end: the report gets one
        return 0;
    };
    EXPECT_EQ(Run(Scans({"a.pix", "b.pix", "c.pix"}), import, 3), 1);
    EXPECT_EQ(out.str(),
              "== a.pix: imported into a.dxf\nreading a.pix\ndone\n"
              "== b.pix: failed: its import ended by signal 11 (Segmentation fault)\nreading b.pix\n"
              "== c.pix: imported into c.dxf\nreading c.pix\ndone\n"
              "morvane: 2 scans imported, 1 failed, in 2.50 s\n");
}

TEST_F(ScanBatchTest, TheRunsStatusComesFromItsImports) {
    struct Case {
        // What each import returns, by index, and beside it what the run must return: 2 is passed
        // on as 2, while 7 counts as an ordinary failure and gives 1.
        std::vector<int> statuses;
        int run;
        const char* header;
    } cases[] = {
        {{0, 0}, 0, "== b.pix: imported into b.dxf\n"},
        {{0, 1}, 1, "== b.pix: failed\n"},
        {{2, 0}, 2, "== a.pix: failed: a usage error\n"},
        {{0, 7}, 1, "== b.pix: failed: its import ended with status 7\n"},
    };
    for (const Case& c : cases) {
        out.str("");
        ScanImport import = [&](size_t index, const BatchScan&, std::ostream&, StageWriter*) {
            return c.statuses[index];
        };
        EXPECT_EQ(Run(Scans({"a.pix", "b.pix"}), import, 2), c.run) << c.header;
        EXPECT_NE(out.str().find(c.header), std::string::npos) << out.str();
    }
}

TEST_F(ScanBatchTest, ARefusedScanIsReportedAndNeverStarted) {
    std::vector<BatchScan> scans = Scans({"a.pix", "b.pix"});
    // A scan with a refusal gets a header and counts as failed, but its import is not called, so
    // the log names index 1 alone.
    scans[0].refusal = "its drawing would be written over the scan itself";
    ScanImport import = [&](size_t index, const BatchScan&, std::ostream& report, StageWriter*) {
        Log("started " + std::to_string(index));
        report << "imported\n";
        return 0;
    };
    EXPECT_EQ(Run(scans, import, 2), 1);
    EXPECT_EQ(ReadLog(), "started 1\n");
    EXPECT_EQ(out.str(),
              "== a.pix: failed: its drawing would be written over the scan itself\n"
              "== b.pix: imported into b.dxf\nimported\n"
              "morvane: 1 scan imported, 1 failed, in 2.50 s\n");
}

TEST_F(ScanBatchTest, NoMoreThanJobsImportsRunAtOnce) {
    ScanImport import = [&](size_t index, const BatchScan&, std::ostream&, StageWriter*) {
        Log("start " + std::to_string(index));
        // Gives an import started too early the time to log its start before this one logs its
        // end.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Log("end " + std::to_string(index));
        return 0;
    };
    EXPECT_EQ(Run(Scans({"a.pix", "b.pix", "c.pix"}), import, 1), 0);
    EXPECT_EQ(ReadLog(), "start 0\nend 0\nstart 1\nend 1\nstart 2\nend 2\n");

    // Log appends, so without this the searches below would find the entries of the first run.
    fs::remove(scratch / "log");
    EXPECT_EQ(Run(Scans({"a.pix", "b.pix", "c.pix"}), import, 2), 0);
    const std::string log = ReadLog();
    // The third starts only once one of the first two has ended.
    const size_t firstEnd = std::min(log.find("end 0"), log.find("end 1"));
    EXPECT_LT(firstEnd, log.find("start 2")) << log;
}

TEST_F(ScanBatchTest, TheBarShowsScansDoneBesideTheStageOfEachImport) {
    // The bar goes to a file that the first import reads: it ends only once
    // the bar has shown its stage.
    const fs::path barFile = scratch / "bar";
    std::ofstream bar(barFile, std::ios::binary);
    ScanImport import = [&](size_t index, const BatchScan&, std::ostream& report, StageWriter* stages) {
        // The bar is asked for in this test, so an import must be handed a stage writer; status 8
        // marks the case that it was not.
        if (!stages) return 8;
        if (index == 1) return 0;
        // The position counts in thousandths: 453 is shown as 45%.
        stages->Write(cad::host::Meter{"Reading scan", false, 453});
        report << "imported\n";
        // The bar must reach the file while this import still runs. A bar drawn only at the end
        // would leave the wait to run out and give 9.
        return WaitFor(barFile, "a.pix: Reading scan 45%") ? 0 : 9;
    };
    EXPECT_EQ(Run(Scans({"a.pix", "b.pix"}), import, 1, &bar), 0);
    bar.close();
    std::ifstream in(barFile, std::ios::binary);
    std::ostringstream drawn;
    drawn << in.rdbuf();
    const std::string text = drawn.str();
    // The carriage return draws each bar over the last one, and the escape sequence clears what a
    // longer one left to its right.
    EXPECT_NE(text.find("\r[....................] 0/2 | a.pix: Reading scan 45%\x1b[K"), std::string::npos) << text;
    EXPECT_NE(text.find("\r[##########..........] 1/2"), std::string::npos) << text;
    // Erased before the summary, which goes with the reports.
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
    EXPECT_NE(out.str().find("morvane: 2 scans imported, 0 failed"), std::string::npos);
}

TEST_F(ScanBatchTest, ImportsSideBySideShareTheCores) {
    const char* old = std::getenv(on_cores::kThreadsVariable);
    // A copy, since the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string kept = old ? old : "";
    setenv(on_cores::kThreadsVariable, "6", 1);
    // The six threads are divided by the number of imports that really run side by side, the
    // smaller of jobs and scans: 4 jobs with 2 scans give 6 / 2 = 3. With 8 at once the division
    // gives 0, and each import still gets 1.
    struct Case {
        int jobs;
        std::vector<const char*> scans;
        const char* threads;  // each import's
    } cases[] = {
        {1, {"a.pix", "b.pix"}, "6"},
        {2, {"a.pix", "b.pix", "c.pix", "d.pix"}, "3"},
        {3, {"a.pix", "b.pix", "c.pix"}, "2"},
        {4, {"a.pix", "b.pix"}, "3"},  // only two side by side
        {8, {"a.pix", "b.pix", "c.pix", "d.pix", "e.pix", "f.pix", "g.pix", "h.pix"}, "1"},
    };
    for (const Case& c : cases) {
        out.str("");
        ScanImport import = [&](size_t, const BatchScan&, std::ostream& report, StageWriter*) {
            report << "threads " << on_cores::Threads() << "\n";
            return 0;
        };
        std::vector<BatchScan> scans;
        for (const char* name : c.scans) scans.push_back({name, std::string(name) + ".dxf", ""});
        EXPECT_EQ(Run(scans, import, c.jobs), 0);
        const std::string line = std::string("threads ") + c.threads + "\n";
        size_t seen = 0;
        // Counts the line once per import; a single import with another share leaves the count
        // short.
        for (size_t at = out.str().find(line); at != std::string::npos; at = out.str().find(line, at + 1)) ++seen;
        EXPECT_EQ(seen, c.scans.size()) << "-j " << c.jobs << ":\n" << out.str();
    }
    // This process itself keeps what it had.
    EXPECT_EQ(on_cores::Threads(), 6u);
    // A variable that was not set is removed again, as an empty one is not the same as none.
    if (old) {
        setenv(on_cores::kThreadsVariable, kept.c_str(), 1);
    } else {
        unsetenv(on_cores::kThreadsVariable);
    }
}

TEST_F(ScanBatchTest, NoImportIsForkedBesideAnotherThread) {
    std::promise<void> release;
    // Blocks until the promise is kept, so a second thread is sure to exist during the whole first
    // run.
    std::thread other([ready = release.get_future()]() mutable { ready.wait(); });
    ScanImport import = [&](size_t index, const BatchScan&, std::ostream&, StageWriter*) {
        Log("started " + std::to_string(index));
        return 0;
    };
    const int status = Run(Scans({"a.pix", "b.pix"}), import, 2);
    // Released and joined ahead of the checks: destroying a thread that is still joinable would
    // end the test program.
    release.set_value();
    other.join();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadLog(), "");
    const std::string refused =
        "failed: its import could not be started: morvane runs another thread, and an import forked beside it could "
        "inherit its locks\n";
    EXPECT_EQ(out.str(),
              "== a.pix: " + refused + "== b.pix: " + refused + "morvane: 0 scans imported, 2 failed, in 2.50 s\n");

    // With that thread gone, the imports run.
    out.str("");
    EXPECT_EQ(Run(Scans({"a.pix", "b.pix"}), import, 2), 0);
    EXPECT_NE(ReadLog().find("started 1"), std::string::npos);
}

// A stream whose writes fail from its Nth byte on, as a full disk would.
class FullDisk : public std::streambuf {
public:
    explicit FullDisk(size_t room) : m_room(room) {}
    std::string kept;

protected:
    // No buffer is ever set, so each character arrives here by itself and the room is counted to
    // the byte. A call with eof carries no character and is answered as a success.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        if (kept.size() >= m_room) {
            // The reason the run is expected to name in its message.
            errno = ENOSPC;
            return traits_type::eof();
        }
        kept += traits_type::to_char_type(ch);
        return ch;
    }

private:
    size_t m_room;
};

TEST_F(ScanBatchTest, AReportThatCannotBeWrittenFailsTheRunAndSaysSo) {
    ScanImport import = [&](size_t, const BatchScan& scan, std::ostream& report, StageWriter*) {
        report << "report of " << scan.scan << "\n";
        return 0;
    };
    // Room for nothing, for the first report only, for all but the summary.
    for (const size_t room : {size_t{0}, size_t{40}, size_t{100}}) {
        // A scan's header and report take 30 + 16 = 46 bytes here, so 40 ends inside the first,
        // and 100, past the 92 of both, inside the summary.
        FullDisk disk(room);
        std::ostream stream(&disk);
        BatchOptions options;
        options.jobs = 2;
        options.out = &stream;
        options.seconds = [] { return 0.0; };
        // The message has to go to stderr, as the report stream is the one that fails.
        testing::internal::CaptureStderr();
        const int status = RunBatch(Scans({"a.pix", "b.pix"}), import, options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << room;
        EXPECT_EQ(err,
                  "morvane: the run's report could not be written in full: " + std::string(strerror(ENOSPC)) + "\n")
            << room;
        // Everything up to the failing byte was kept, so the run wrote as far as there was room.
        EXPECT_EQ(disk.kept.size(), room);
    }
}

// Global because the handler is a lambda turned into a plain function pointer and cannot capture,
// and of the one integer type that a signal handler may portably write.
volatile std::sig_atomic_t g_interrupted = 0;

TEST_F(ScanBatchTest, AnInterruptEndsTheImportsUnderWayAndStartsNoOther) {
    // The second import interrupts the run (a hang-up, as a closed terminal
    // sends) and waits to be ended by it.
    struct sigaction action {
    }, old{};
    // With sa_flags left at zero there is no SA_RESTART, so a blocking read or wait that the
    // signal hits returns with EINTR instead of going on.
    action.sa_handler = [](int signal) { g_interrupted = signal; };
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, &old);
    ScanImport import = [&](size_t index, const BatchScan&, std::ostream& report, StageWriter*) {
        report << "started" << std::endl;
        if (index == 0) return 0;
        kill(getppid(), SIGHUP);
        // Far longer than the test should take. Were this import left alone, it would return 0 and
        // b.pix would be reported as imported.
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    };
    BatchOptions options;
    // One at a time, so that the third import is still waiting when the interrupt comes.
    options.jobs = 1;
    options.out = &out;
    options.seconds = [] { return 0.0; };
    options.interrupted = &g_interrupted;
    const int status = RunBatch(Scans({"a.pix", "b.pix", "c.pix"}), import, options);
    sigaction(SIGHUP, &old, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(g_interrupted, SIGHUP);
    EXPECT_EQ(out.str(),
              "== a.pix: imported into a.dxf\nstarted\n"
              "== b.pix: failed: its import ended by signal " +
                  std::to_string(SIGHUP) + " (" + strsignal(SIGHUP) +
                  ")\nstarted\n"
                  "== c.pix: failed: not started, the run was interrupted\n"
                  "morvane: 1 scan imported, 2 failed, in 0.00 s\n");
}

// Under a minute the time has two decimals, from a minute on whole seconds, from an hour on only
// hours and minutes. What is left over is cut, not rounded: 75.9 s gives 1 min 15 s, and 3725 s,
// which is 1 h 2 min 5 s, gives 1 h 02 min.
TEST(SummaryLine, CountsBothWaysAndSaysHowLongTheRunTook) {
    struct Case {
        size_t imported, failed;
        double seconds;
        const char* line;
    } cases[] = {
        {3, 1, 2.414, "morvane: 3 scans imported, 1 failed, in 2.41 s\n"},
        {1, 0, 0.5, "morvane: 1 scan imported, 0 failed, in 0.50 s\n"},
        {0, 2, 75.9, "morvane: 0 scans imported, 2 failed, in 1 min 15 s\n"},
        {200, 0, 3725, "morvane: 200 scans imported, 0 failed, in 1 h 02 min\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(SummaryLine(c.imported, c.failed, c.seconds), c.line);
}

}  // namespace
