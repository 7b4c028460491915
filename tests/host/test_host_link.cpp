// The host's link to the real module, loaded as morvane loads it: what the
// import reports of its run reaches the host program as a record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/host.h"
#include "host_link.h"

namespace {

namespace fs = std::filesystem;

// A height-grid of 2 rows and 3 columns.
const char kGrid[] =
    "PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 3\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n"
    "0 0.1 0.2\n1 1.1 1.2\n";

// Hands out its lines one by one whatever the prompt says, and returns no value once they are used
// up, which is the end of input.
class Answers : public cad::host::Input {
public:
    explicit Answers(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
    std::optional<std::string> readLine(const std::string&) override {
        if (m_next >= m_lines.size()) return std::nullopt;
        return m_lines[m_next++];
    }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

class HostLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("host-link-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Set before the host starts and unset after it stops, so the variable holds for the
        // host's whole life.
        setenv("CADHOST_REGISTRY", (dir / "settings.reg").c_str(), 1);
        std::ofstream(dir / "grid.pix") << kGrid;
        // The header breaks off before its end and has no size, so there is no grid to read.
        std::ofstream(dir / "broken.pix") << "PIX 1\nencoding ascii\nkind height-grid\n";
        cad::host::Options options;
        // The host is given pointers to members of the fixture. They stay valid until TearDown has
        // stopped the host.
        options.commandLine = &transcript;
        options.windows = &windows;
        options.echoPrompts = false;
        cad::host::Start(options);
        std::string error;
        ASSERT_TRUE(cad::host::LoadModule(MORVANE_ARX, error)) << error;
    }
    void TearDown() override {
        // Also clears the input of a test that set its own, as the last test does with a local
        // object.
        cad::host::SetInput(nullptr);
        cad::host::Stop();
        unsetenv("CADHOST_REGISTRY");
        fs::remove_all(dir);
    }
    // Runs the command with ANSWERS while LINK is offered.
    void Run(MorvaneLink& link, std::vector<std::string> answers) {
        Answers input(std::move(answers));
        cad::host::SetInput(&input);
        std::string error;
        {
            HostLinkScope offered(link);
            // A failed ASSERT leaves this function but not the test that called it, so the tests
            // go on to check that there is an outcome.
            ASSERT_TRUE(cad::host::RunCommand("Morvane", error)) << error;
        }
        cad::host::SetInput(nullptr);
    }

    fs::path dir;
    std::ostringstream transcript, windows;
};

TEST_F(HostLinkTest, TheHostReadsWhatTheModuleMadeAndLeftOut) {
    const std::string grid = (dir / "grid.pix").string();
    MorvaneLink link;
    // The answers name the file, choose Points in the dialog's item 201 and accept. Two rows of
    // three columns then give 6 entities.
    Run(link, {grid, "201=Points", "ok"});
    ASSERT_TRUE(link.Outcome());
    EXPECT_TRUE(link.Outcome()->read);
    EXPECT_EQ(link.Outcome()->dataKind, 1);
    EXPECT_EQ(link.Outcome()->rows, 2);
    EXPECT_EQ(link.Outcome()->columns, 3);
    EXPECT_EQ(link.Outcome()->entities, 6);
    EXPECT_FALSE(link.Outcome()->surfaceLeftOut);

    // Clears the first outcome, so that what is checked next can only come from the second run.
    link.Forget();
    // The grid is still read, but with nothing chosen for it there are no entities and the surface
    // is reported as left out.
    Run(link, {grid, "201=none", "ok"});
    ASSERT_TRUE(link.Outcome());
    EXPECT_TRUE(link.Outcome()->read);
    EXPECT_EQ(link.Outcome()->entities, 0);
    EXPECT_TRUE(link.Outcome()->surfaceLeftOut);
    EXPECT_FALSE(link.Outcome()->meshesLeftOut);
}

// The broken file is accepted and the good one cancelled, so each run has a single reason to read
// nothing. Both must still deliver an outcome, which tells them apart from a run that reported
// nothing.
TEST_F(HostLinkTest, ARefusedFileOrACancelIsHeardAsNothingRead) {
    for (const std::vector<std::string>& answers : {std::vector<std::string>{(dir / "broken.pix").string(), "ok"},
                                                    std::vector<std::string>{(dir / "grid.pix").string(), "cancel"}}) {
        SCOPED_TRACE(answers[0]);
        MorvaneLink link;
        Run(link, answers);
        ASSERT_TRUE(link.Outcome());
        EXPECT_FALSE(link.Outcome()->read);
        EXPECT_EQ(link.Outcome()->entities, 0);
    }
}

// The scope registers the link and its end takes the registration back. The command is then run
// without it, so the link stays without an outcome while the import works as usual.
TEST_F(HostLinkTest, TheLinkIsOfferedOnlyWhileItsScopeLasts) {
    MorvaneLink link;
    {
        HostLinkScope offered(link);
        EXPECT_EQ(contract::RegisteredHostLink(), &link);
    }
    EXPECT_EQ(contract::RegisteredHostLink(), nullptr);
    Answers input({(dir / "grid.pix").string(), "201=Points", "ok"});
    cad::host::SetInput(&input);
    std::string error;
    ASSERT_TRUE(cad::host::RunCommand("Morvane", error)) << error;
    EXPECT_FALSE(link.Outcome());
    // The import ran all the same.
    const std::string said = "The PIX file contains a surface with 2 rows and 3 columns\nCreated 6 points\n";
    // Only the end is compared, since the transcript collects all the command line text since the
    // host started.
    EXPECT_TRUE(transcript.str().ends_with(said)) << transcript.str();
}

}  // namespace
