// cadhost on scripts, with a test module: commands typed by name, the host's
// own commands, prompts and dialogs answered from the script, and errors
// reported with their line.
#include "host_program_test.h"

namespace {

const std::string kCadhost = CADHOST_PATH;
const std::string kModule = RT_MODULE_PATH;

using CadhostTest = HostProgramTest;

// The comment and the empty line leave no trace in the output. The command is found in either
// case, with a leading underscore and with blanks around it. The RtHello after QUIT must not run,
// so three greetings are expected from four such lines.
TEST_F(CadhostTest, AScriptRunsCommandsByEitherNameAndEndsAtQuit) {
    std::string script = WriteFile("run.scr",
                                   "; greets three times\n"
                                   "RtHello\n"
                                   "rthello\n"
                                   "\n"
                                   "   _RTHELLO  \r\n"
                                   "QUIT\n"
                                   "RtHello\n");
    ProcessResult r = Run(kCadhost, {"--load", kModule, script});
    EXPECT_EQ(r.status, 0) << r.err;
    // The echo keeps the blanks of the typed line but not its carriage return. Comparing the whole
    // output also catches an echo of a skipped line.
    EXPECT_EQ(r.out,
              "Command: RtHello\nHello wide 42\n"
              "Command: rthello\nHello wide 42\n"
              "Command:    _RTHELLO  \nHello wide 42\n"
              "Command: QUIT\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CadhostTest, AnUnknownCommandIsReportedWithItsLineAndTheScriptGoesOn) {
    std::string script = WriteFile("run.scr", "RtHello\n; comment\nNoSuchCommand\nRtHello\n");
    // The script is given by its relative name, and the message below repeats the name as given.
    ProcessResult r = Run(kCadhost, {"--load", kModule, "run.scr"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cadhost: run.scr line 3: unknown command \"NoSuchCommand\"\n");
    EXPECT_EQ(r.out, "Command: RtHello\nHello wide 42\nCommand: NoSuchCommand\nCommand: RtHello\nHello wide 42\n");
}

// Load is first answered one line at a time and later on a single line with a quoted path. Between
// the two the module is unloaded, so RtHello is unknown there and works again afterwards.
TEST_F(CadhostTest, ArxLoadsListsAndUnloadsModules) {
    std::string script = WriteFile("run.scr", "ARX\nLoad\n" + kModule +
                                                  "\n"
                                                  "ARX Commands\n"
                                                  "ARX ?\n"
                                                  "ARX Unload rt_module.arx\n"
                                                  "RtHello\n"
                                                  "ARX Load \"" +
                                                  kModule +
                                                  "\"\n"
                                                  "RtHello\n"
                                                  "ARX Frobnicate\n");
    ProcessResult r = Run(kCadhost, {script});
    EXPECT_EQ(r.status, 1);
    // The wrapped literals give the elements of the braced list one type, which the loop needs to
    // deduce it.
    for (const std::string& part :
         {"Runtime extension file: " + kModule + "\n", std::string("  RT_GROUP _RtHello RtHello\n"),
          std::string("  RT_GROUP _RtAsk RtAsk\n"), "  " + kModule + "\n",
          std::string("Enter ARX/DBX file name to unload: rt_module.arx\n")})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    EXPECT_EQ(r.err, "cadhost: " + script +
                         " line 7: unknown command \"RtHello\"\n"
                         "cadhost: " +
                         script + " line 10: ARX has no option \"Frobnicate\" (give ?, Load, Unload or Commands)\n");
    // Hello once after the second load.
    EXPECT_EQ(r.out.find("Hello wide 42"), r.out.rfind("Hello wide 42"));
}

// The name may follow the command or answer its prompt on the next line, and a name without an
// extension gets .dxf. The failing save stands between two good ones to show that the drawing
// outlives it.
TEST_F(CadhostTest, DxfoutSavesAndAFailedSaveLosesNothing) {
    std::string script = WriteFile("run.scr",
                                   "DXFOUT first.dxf\n"
                                   "DXFOUT no-such-folder/x.dxf\n"
                                   "DXFOUT\n"
                                   "second\n");
    ProcessResult r = Run(kCadhost, {script});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run.scr line 2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << r.err;
    // Searching backwards from position 0 can match at the start only, so this is a test for a
    // prefix.
    EXPECT_EQ(ReadFile(scratch / "first.dxf").rfind("  0\nSECTION", 0), 0u);
    // Nothing is drawn between the two saves, so the files must agree byte for byte.
    EXPECT_EQ(ReadFile(scratch / "second.dxf"), ReadFile(scratch / "first.dxf"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "no-such-folder"));
}

// A name without an extension gets .png, and quotes around an answer are dropped. With no settings
// given, the picture is 1280 by 960.
TEST_F(CadhostTest, PngoutSavesAPictureOfTheViewSizeAndAFailedSaveLeavesNothing) {
    std::string script = WriteFile("run.scr",
                                   "PNGOUT first\n"
                                   "PNGOUT no-such-folder/x.png\n"
                                   "PNGOUT\n"
                                   "\"second.png\"\n");
    ProcessResult r = Run(kCadhost, {script});
    EXPECT_EQ(r.status, 1);
    // Position 0 pins the start of the message, and the reason that follows the file name is left
    // open.
    EXPECT_EQ(r.err.find("cadhost: " + script + " line 2: cannot save the picture to \"no-such-folder/x.png\""), 0u)
        << r.err;
    EXPECT_EQ(PngSize(scratch / "first.png"), std::make_pair(1280, 960));
    EXPECT_EQ(ReadFile(scratch / "second.png"), ReadFile(scratch / "first.png"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "no-such-folder"));

    // The host's view size gives the picture's.
    r = Run(kCadhost, {"--set", "SCREENSIZE=64x48"}, "PNGOUT small.png\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(scratch / "small.png"), std::make_pair(64, 48));
    // A zero width, a word and too great a width are refused with status 2. The lower-case name is
    // recognised as well, since its error is about the form of the value.
    for (const char* size : {"SCREENSIZE=0x48", "SCREENSIZE=big", "screensize=99999x1"}) {
        r = Run(kCadhost, {"--set", size}, "PNGOUT refused.png\n");
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_NE(r.err.find("WIDTHxHEIGHT"), std::string::npos) << r.err;
    }
    // The host's view gives the picture's, one of the views named.
    r = Run(kCadhost, {"--set", "SCREENSIZE=64x48", "--set", "PNGVIEW=front"}, "PNGOUT front.png\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(scratch / "front.png"), std::make_pair(64, 48));
    // A view must be named in full: se and iso are parts of valid names and are refused, as is an
    // empty value.
    for (const char* view : {"PNGVIEW=se", "PNGVIEW=", "pngview=iso"}) {
        r = Run(kCadhost, {"--set", view}, "PNGOUT refused.png\n");
        EXPECT_EQ(r.status, 2) << view;
        EXPECT_NE(r.err.find("se-iso, sw-iso, ne-iso, nw-iso, top, front, right"), std::string::npos) << r.err;
    }
    // All the refused runs above name this one file, so one check covers both loops.
    EXPECT_FALSE(std::filesystem::exists(scratch / "refused.png"));
}

// The lines after a command answer whatever it opens: a path or *cancel* for the file prompt, then
// ID=value lines closed by ok or cancel for a dialog. Each command must use up its own answers, or
// the next command would be read as one.
TEST_F(CadhostTest, PromptsAndDialogsAreAnsweredFromTheScript) {
    std::string script = WriteFile("run.scr",
                                   "RtAsk\nsub/scan\n"
                                   "RtAsk\n*cancel*\n"
                                   "RtAsk \"with space.pix\"\n"
                                   "RtDialog\n1000=Blue\n1001=off\nok\n"
                                   "RtDialog\n1000=Purple\n1000=0\ncancel\n"
                                   "RtBareDialog\n"
                                   "RtBox\n");
    ProcessResult r = Run(kCadhost, {"--load", kModule, script});
    EXPECT_EQ(r.status, 1);  // the line the dialog could not use
    std::string root = scratch.string();
    // The answered path comes back absolute, from the working folder, and with .pix added where it
    // was left out. The second dialog reports ticked 1 although the first was closed with 1001
    // off, so that choice is not carried over.
    EXPECT_EQ(r.out,
              "Command: RtAsk\n"
              "Select a PIX file [Scan Files (*.pix)]: sub/scan\n"
              "path " +
                  root +
                  "/sub/scan.pix\n"
                  "Command: RtAsk\n"
                  "Select a PIX file [Scan Files (*.pix)]: *cancel*\n"
                  "cancelled\n"
                  "Command: RtAsk \"with space.pix\"\n"
                  "Select a PIX file [Scan Files (*.pix)]: \"with space.pix\"\n"
                  "path " +
                  root +
                  "/with space.pix\n"
                  "Command: RtDialog\nresult 1 colour 2 ticked 0\n"
                  "Command: RtDialog\nresult 2 colour 1 ticked 1\n"
                  "Command: RtBareDialog\nresult -1\n"
                  "Command: RtBox\n");
    EXPECT_NE(r.err.find(script + " line 11: Module Dialog: list \"Pick one\" has no item \"Purple\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Cannot show dialog 100"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Box title: Box text\n"), std::string::npos) << r.err;
}

// The script stops with the dialog still open. The result is 2, as for a typed cancel, and running
// out of lines is no error, so the status is 0.
TEST_F(CadhostTest, TheEndOfInputCancelsWhatIsOpenAndEndsTheSession) {
    std::string script = WriteFile("run.scr", "RtDialog\n1000=0\n");
    ProcessResult r = Run(kCadhost, {"--load", kModule, script});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Command: RtDialog\nresult 2 colour 1 ticked 1\n");
}

// Line numbers are counted as in a script, with "standard input" in place of the script's name.
TEST_F(CadhostTest, StandardInputIsReadWhenNoScriptIsGiven) {
    ProcessResult r = Run(kCadhost, {"--load", kModule}, "RtHello\nOops\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Command: RtHello\nHello wide 42\nCommand: Oops\n");
    EXPECT_EQ(r.err, "cadhost: standard input line 2: unknown command \"Oops\"\n");
}

// The first module is absent and the second is good. The greeting proves that the failure stopped
// neither the later --load nor the script, but it still sets the status to 1.
TEST_F(CadhostTest, AModuleThatWillNotLoadIsReportedAndTheScriptStillRuns) {
    std::string script = WriteFile("run.scr", "RtHello\n");
    ProcessResult r = Run(kCadhost, {"--load", (scratch / "absent.arx").string(), "--load", kModule, script});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cadhost: --load: cannot load " + (scratch / "absent.arx").string()), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "Command: RtHello\nHello wide 42\n");
}

// a.scr is created so that the case naming it twice is refused for its second script and not for a
// missing file.
TEST_F(CadhostTest, UsageErrorsExit2) {
    WriteFile("a.scr", "");
    std::vector<std::vector<std::string>> cases = {
        {"--load"},       {"--set", "NOEQUALS"}, {"--set", "=x"}, {"--set", "NOSUCHVAR=1"},
        {"--frobnicate"}, {"a.scr", "a.scr"},    {"missing.scr"}};
    for (const auto& args : cases) {
        ProcessResult r = Run(kCadhost, args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
        EXPECT_EQ(r.err.find("cadhost: "), 0u) << ::testing::PrintToString(args);
        const std::string usage =
            "\nUsage: cadhost [--load MODULE]... [--set NAME=VALUE]... [SCRIPT]\n"
            "Try 'cadhost --help' for more information.\n";
        // The distance from the first match to the end equals the length of the usage text, so the
        // text closes the message and stands there once.
        EXPECT_EQ(r.err.size() - r.err.find(usage), usage.size()) << r.err;
        EXPECT_EQ(r.err.find("Options:"), std::string::npos) << r.err;
    }
    // Asked for, the help goes to standard output with status 0, unlike the short usage after an
    // error.
    ProcessResult help = Run(kCadhost, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"--load MODULE", "--set NAME=VALUE", "ARX", "DXFOUT", "QUIT", "*cancel*", "ok, cancel"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

}  // namespace
