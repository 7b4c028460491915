/*
 * Answers a Win32 message box call without waiting for anyone: the text goes to the host's output
 * and the recorder, a record of the box is kept for tests, and the caller gets IDOK whatever
 * buttons TYPE asks for.
 */
#include "win32/message_box.h"

#include <vector>

#include "cad/cstring.h"
#include "cad/testing.h"
#include "cad/win32.h"
#include "common/keep_recent.h"
#include "common/recorder.h"
#include "console/host_io.h"
#include "rx/command_stack.h"

namespace {

constexpr std::size_t kBoxesKept = 1000;

std::vector<cadtest::MessageBoxRecord>& Boxes() {
    static std::vector<cadtest::MessageBoxRecord> boxes;
    return boxes;
}

}  // namespace

namespace cad::messageboxes {
void Reset() { Boxes().clear(); }
}  // namespace cad::messageboxes

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::wstring body = text ? text : L"";
    // A null caption shows as "Error", as in Win32; an empty one stays empty.
    std::wstring title = caption ? caption : L"Error";
    std::string line = cad::ToUtf8(title) + ": " + cad::ToUtf8(body);
    cad::ui::WriteWindows(line + "\n");
    cad::rec::Add("messagebox " + line);
    // A host can run for a long time: only the recent boxes are kept.
    Boxes().push_back({owner, body, title, type});
    cad::KeepRecent(Boxes(), kBoxesKept);
    cad::commands::NoteMessageBox();
    return IDOK;
}

namespace cadtest {
std::vector<MessageBoxRecord> MessageBoxes() { return Boxes(); }
}  // namespace cadtest
