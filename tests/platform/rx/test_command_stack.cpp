// The command stack: registration, refusals, and reaching a command by the
// names a user types.
#include "cad/ed.h"
#include "cad/rx.h"
#include "host_fixture.h"

namespace {

// Exercises the command stack from both ends: registrations and removals go through the object
// kept in the system registry, while RunCommand takes what a user would type. Two handlers each
// bump their own counter, so a test can tell which registration was reached by which counter
// moved. The fixture zeroes both counters and registers _Morvane before each test body, so every
// test starts with that one command in place. Outcomes are read from status codes, the error text,
// the list of registered commands and the host's event log.
int Runs = 0;
void CountRun() { ++Runs; }
int OtherRuns = 0;
void CountOtherRun() { ++OtherRuns; }
void Throw() { throw std::runtime_error("the handler broke"); }

// Looks the stack up afresh on each call. The cast yields null when the registry has no such entry
// or holds another class there, so this is for use while the host runs.
AcEdCommandStack* Stack() {
    return dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
}

class CommandStackTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The counters are globals and outlive each test, so they are cleared here.
        Runs = OtherRuns = 0;
        // A fatal failure in SetUp keeps the test body from running, so no test starts without
        // this command.
        ASSERT_EQ(Stack()->addCommand(L"TLV_Test", L"_Morvane", L"Morvane", ACRX_CMD_TRANSPARENT, CountRun), Acad::eOk);
    }
};

TEST_F(CommandStackTest, ACommandIsTypedByEitherNameInAnyCase) {
    const char* typed[] = {"Morvane",  "MORVANE",   "morvane",  "_Morvane",
                           "_MORVANE", "__Morvane", ".Morvane", "  Morvane "};
    for (const char* name : typed) {
        std::string error;
        EXPECT_TRUE(cad::host::RunCommand(name, error)) << name << ": " << error;
    }
    // Eight spellings, eight runs: case, surrounding blanks, a leading dot and one or two leading
    // underscores make no difference.
    EXPECT_EQ(Runs, 8);
}

TEST_F(CommandStackTest, UnknownNamesAreRefusedWithTheName) {
    // One letter short, one character long, nothing at all, and a prefix with no name after it.
    for (const char* name : {"Morvan", "Morvane2", "", "_"}) {
        std::string error;
        EXPECT_FALSE(cad::host::RunCommand(name, error)) << name;
        EXPECT_NE(error.find("unknown command"), std::string::npos) << error;
    }
    EXPECT_EQ(Runs, 0);
}

TEST_F(CommandStackTest, RegistrationIsRecordedAndListedInOrder) {
    ASSERT_EQ(Stack()->addCommand(L"TLV_Test", L"_MorvaneHelp", L"MorvaneHelp", ACRX_CMD_MODAL, CountOtherRun),
              Acad::eOk);
    EXPECT_EQ(cad::host::RegisteredCommands(),
              (std::vector<std::string>{"TLV_Test _Morvane Morvane", "TLV_Test _MorvaneHelp MorvaneHelp"}));
    // The last number is the flags value, 1 for the transparent command and 0 for the modal one.
    // The first event comes from SetUp.
    EXPECT_EQ(cadtest::EventsStartingWith("addCommand"),
              (std::vector<std::string>{"addCommand TLV_Test _Morvane Morvane 1",
                                        "addCommand TLV_Test _MorvaneHelp MorvaneHelp 0"}));
}

TEST_F(CommandStackTest, ANameTakenInTheGroupIsRefused) {
    // Names clash only within a group, and both group and name are compared without case. The rows
    // run in order: the third is accepted because its group differs, and the checks after the loop
    // depend on it.
    struct Case {
        const wchar_t *group, *global, *local;
        Acad::ErrorStatus expected;
    } cases[] = {
        {L"TLV_Test", L"_Morvane", L"Other", Acad::eDuplicateKey},
        {L"tlv_test", L"_Other", L"MORVANE", Acad::eDuplicateKey},
        {L"Another", L"_Morvane", L"Morvane", Acad::eOk},
        {L"TLV_Test", nullptr, L"X", Acad::eInvalidInput},
        {L"TLV_Test", L"", L"X", Acad::eInvalidInput},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stack()->addCommand(c.group, c.global, c.local, 0, CountOtherRun), c.expected)
            << "case " << (&c - cases);
    // The newest registration of a name is the one typed.
    std::string error;
    ASSERT_TRUE(cad::host::RunCommand("Morvane", error));
    // The accepted row registered Morvane again with CountOtherRun, so that handler runs and the
    // one from SetUp does not.
    EXPECT_EQ(OtherRuns, 1);
    EXPECT_EQ(Runs, 0);
}

TEST_F(CommandStackTest, ALocalNameMayBeLeftOut) {
    ASSERT_EQ(Stack()->addCommand(L"G", L"GlobalOnly", nullptr, 0, CountOtherRun), Acad::eOk);
    std::string error;
    // With no local name, the global name is still found in any case.
    EXPECT_TRUE(cad::host::RunCommand("globalonly", error)) << error;
    EXPECT_EQ(OtherRuns, 1);
}

TEST_F(CommandStackTest, RemovingACommandMakesItUnknown) {
    EXPECT_EQ(Stack()->removeCmd(L"TLV_Test", L"_Morvane"), Acad::eOk);
    EXPECT_EQ(Stack()->removeCmd(L"TLV_Test", L"_Morvane"), Acad::eKeyNotFound);
    // Two calls but one event: a removal that finds nothing is not logged.
    EXPECT_EQ(cadtest::EventsStartingWith("removeCmd"), std::vector<std::string>{"removeCmd TLV_Test _Morvane"});
    std::string error;
    EXPECT_FALSE(cad::host::RunCommand("Morvane", error));
    // And the name can be registered again.
    EXPECT_EQ(Stack()->addCommand(L"TLV_Test", L"_Morvane", L"Morvane", 1, CountRun), Acad::eOk);
}

TEST_F(CommandStackTest, RemovingAGroupRemovesAllOfIt) {
    Stack()->addCommand(L"TLV_Test", L"_Two", L"Two", 0, CountOtherRun);
    Stack()->addCommand(L"Keep", L"_Three", L"Three", 0, CountOtherRun);
    EXPECT_EQ(Stack()->removeGroup(L"tlv_test"), Acad::eOk);
    // The group was named in lower case, and the command from SetUp went with it.
    EXPECT_EQ(cad::host::RegisteredCommands(), std::vector<std::string>{"Keep _Three Three"});
    EXPECT_EQ(Stack()->removeGroup(L"tlv_test"), Acad::eKeyNotFound);
}

TEST_F(CommandStackTest, TheRefusalFaultRefusesEveryRegistration) {
    cadtest::SetFault(cadtest::Fault::AddCommandRefused, true);
    EXPECT_EQ(Stack()->addCommand(L"TLV_Test", L"_New", L"New", 0, CountOtherRun), Acad::eInvalidInput);
    // The one left is from SetUp, which ran before the fault was set.
    EXPECT_EQ(cad::host::RegisteredCommands().size(), 1u);
    // The call is recorded, refused or not.
    EXPECT_EQ(cadtest::EventsStartingWith("addCommand TLV_Test _New"),
              std::vector<std::string>{"addCommand TLV_Test _New New 0"});
    std::string error;
    EXPECT_FALSE(cad::host::RunCommand("New", error));
}

TEST_F(CommandStackTest, AHandlerThatThrowsFailsTheCommandNotTheHost) {
    Stack()->addCommand(L"TLV_Test", L"_Boom", L"Boom", 0, Throw);
    std::string error;
    EXPECT_FALSE(cad::host::RunCommand("Boom", error));
    // The exception stops inside RunCommand and its text becomes the error; the next command still
    // runs.
    EXPECT_NE(error.find("the handler broke"), std::string::npos) << error;
    EXPECT_TRUE(cad::host::RunCommand("Morvane", error));
}

TEST_F(CommandStackTest, ResetHostForgetsTheCommands) {
    cadtest::ResetHost();
    EXPECT_TRUE(cad::host::RegisteredCommands().empty());
}

}  // namespace
