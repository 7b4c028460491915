// The host programs' progress bar and morvane's --timings, run as a user runs
// them: the bar on standard error only when that is a terminal, standard
// output exactly the module's (or the session's) text either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left behind. The status stays -1 when the pipes could not be made or a signal ended
// the program, so it cannot be mistaken for an exit status.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Reads until the other side is closed, not until a certain amount has come. It returns only when
// no process holds the writing end any more, so callers must close their own copy first.
std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // A signal interrupted the read before any data came; nothing was lost, so read again.
        if (n < 0 && errno == EINTR) continue;
        return text;  // end of file, or EIO once the terminal's other side closed
    }
}

class MorvaneProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/morvane_progress.XXXXXX";
        scratch = mkdtemp(pattern);
        // The programs started later inherit this variable. It gives each test an empty registry
        // of its own, so options stored by one run cannot change another test.
        setenv("CADHOST_REGISTRY", (scratch / "registry.reg").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw, so a directory that cannot be removed does not
        // disturb the teardown.
        fs::remove_all(scratch, ec);
    }

    // The common command line: extra options go after the fixed ones and before the scan, which
    // comes last.
    std::vector<std::string> Args(std::vector<std::string> extra) {
        std::vector<std::string> args = {MORVANE_PATH, "--surface", "Splines", "-o", (scratch / "out.dxf").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(SAMPLE_SCAN);
        return args;
    }

    // Runs in the child after a fork and does not return. The argv pointers borrow the strings in
    // args, which outlive the call. execv does not search PATH, so args[0] must be a path. If it
    // fails, _exit leaves without flushing the buffers copied from the test process, and 127 tells
    // the parent that the program never started.
    static void Exec(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    // Standard output and standard error to pipes.
    static Outcome Piped(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            Exec(args);
        }
        // The parent's copies of the writing ends must go before the reading starts; while one is
        // open, Drain would wait for an end of file that never comes.
        close(out[1]);
        close(err[1]);
        Outcome run;
        // The sample's output is small: reading one pipe after the other
        // cannot stall the program.
        run.out = Drain(out[0]);
        run.err = Drain(err[0]);
        close(out[0]);
        close(err[0]);
        int status = 0;
        // Waiting comes after both pipes are drained. The other way round, a child blocked on a
        // full pipe would never exit and the wait would never end.
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // Standard error to a terminal, standard output to a pipe.
    static Outcome OnTerminal(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return {};
        int terminal = -1;
        // forkpty makes the new terminal the child's standard input, output and error. The dup2 in
        // the child then moves only standard output to the pipe, so standard error is still a
        // terminal.
        const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            Exec(args);
        }
        close(out[1]);
        Outcome run;
        // This lasts until the program closes standard output, normally at its exit. What it draws
        // meanwhile waits in the terminal's buffer, so this too relies on the output being small.
        run.out = Drain(out[0]);
        run.err = Drain(terminal);
        close(out[0]);
        close(terminal);
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    fs::path scratch;
};

TEST_F(MorvaneProgressTest, WithoutATerminalStandardErrorStaysQuiet) {
    const Outcome run = Piped(Args({}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Created "), std::string::npos);
}

TEST_F(MorvaneProgressTest, OnATerminalTheBarShowsAndStandardOutputIsUnchanged) {
    const Outcome quiet = Piped(Args({}));
    const Outcome shown = OnTerminal(Args({}));
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The bar must not leak into standard output; a piped run of the same command gives the text
    // to compare with.
    EXPECT_EQ(shown.out, quiet.out);
    EXPECT_NE(shown.err.find("\rReading scan ["), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("%"), std::string::npos);
    // Whatever was drawn last is erased: the terminal is left clean.
    ASSERT_GE(shown.err.size(), 4u);
    // Four bytes: a carriage return to the start of the line, then the escape sequence that erases
    // to its end.
    EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\x1b[K");
}

TEST_F(MorvaneProgressTest, SeveralScansShowOneBarForTheRunOnlyOnATerminal) {
    // One import at a time: the bar shows the first done before the second starts.
    const std::vector<std::string> args = {
        MORVANE_PATH, "--surface", "Points", "-j", "1", "--out-dir", (scratch / "out").string(),
        SAMPLE_SCAN,  SAMPLE_SCAN};
    const Outcome quiet = Piped(args);
    const Outcome shown = OnTerminal(args);
    ASSERT_EQ(quiet.status, 0) << quiet.out << quiet.err;
    ASSERT_EQ(shown.status, 0) << shown.out << shown.err;
    EXPECT_EQ(quiet.err, "");
    // The same reports either way; only the time of the summary may differ.
    const std::regex time(" in [0-9.]+ s\n$");
    EXPECT_EQ(std::regex_replace(shown.out, time, ""), std::regex_replace(quiet.out, time, ""));
    EXPECT_NE(shown.err.find("\r[....................] 0/2 | "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("] 1/2"), std::string::npos) << shown.err;
    ASSERT_GE(shown.err.size(), 4u);
    EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\x1b[K");
}

TEST_F(MorvaneProgressTest, CadhostDrawsTheBarOnlyOnATerminal) {
    const fs::path script = scratch / "import.scr";
    const std::string module = (fs::path(MORVANE_PATH).parent_path() / "Morvane.arx").string();
    FILE* f = std::fopen(script.c_str(), "w");
    // The script loads the module itself, answers the file prompt and the dialog, saves and quits,
    // so the host needs no other argument.
    std::fprintf(f, "ARX Load %s\nMorvane\n%s\n201=Mesh\nok\nDXFOUT %s\nQUIT\n", module.c_str(), SAMPLE_SCAN,
                 (scratch / "cadhost.dxf").c_str());
    std::fclose(f);
    const std::vector<std::string> args = {CADHOST_PATH, script.string()};
    const Outcome quiet = Piped(args);
    const Outcome shown = OnTerminal(args);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Only the carriage return that starts a bar is ruled out here; other text of the host on
    // standard error is allowed.
    EXPECT_EQ(quiet.err.find('\r'), std::string::npos) << quiet.err;
    EXPECT_EQ(shown.out, quiet.out);
    EXPECT_NE(shown.err.find("\rReading scan ["), std::string::npos) << shown.err;
}

TEST_F(MorvaneProgressTest, TimingsAreOneLineOnStandardError) {
    const Outcome quiet = Piped(Args({}));
    const Outcome timed = Piped(Args({"--timings"}));
    ASSERT_EQ(timed.status, 0) << timed.err;
    EXPECT_EQ(timed.out, quiet.out);
    const std::regex line(
        "morvane: timings: Reading scan [0-9.]+ s, Converting grid [0-9.]+ s, Creating entities [0-9.]+ s, "
        "Saving drawing [0-9.]+ s, Syncing drawing [0-9.]+ s, other [0-9.]+ s, total [0-9.]+ s\n");
    // regex_match has to cover the whole text, so standard error holds this one line and nothing
    // else, with the phases in this order.
    EXPECT_TRUE(std::regex_match(timed.err, line)) << timed.err;
}

TEST_F(MorvaneProgressTest, TimingsAreGivenForARefusedScanToo) {
    const fs::path bad = scratch / "bad.pix";
    FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("not a scan\n", f);
    std::fclose(f);
    std::vector<std::string> args = {MORVANE_PATH, "--timings", bad.string()};
    const Outcome run = Piped(args);
    EXPECT_EQ(run.status, 1);
    // The newline in front requires the error message to come first, with the timings on a line of
    // their own.
    EXPECT_NE(run.err.find("\nmorvane: timings: Reading scan "), std::string::npos) << run.err;
    // A phase that was never reached is left out instead of being listed with zero seconds.
    EXPECT_EQ(run.err.find("Saving drawing"), std::string::npos) << run.err;
}

}  // namespace
