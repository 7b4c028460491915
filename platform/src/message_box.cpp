/*
 * Stands in for the Windows message box without waiting for a user: the text is written out,
 * recorded and kept in a list that tests read and Reset empties, and the answer is IDOK whatever
 * buttons were asked for.
 */
#include <vector>

#include "cad/cstring.h"
#include "cad/testing.h"
#include "cad/win32.h"
#include "command_stack.h"
#include "host_io.h"
#include "message_box.h"
#include "recorder.h"

namespace {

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
    // Only a null caption becomes "Error"; an empty one stays empty.
    std::wstring title = caption ? caption : L"Error";
    std::string line = cad::ToUtf8(title) + ": " + cad::ToUtf8(body);
    cad::ui::WriteWindows(line + "\n");
    cad::rec::Add("messagebox " + line);
    Boxes().push_back({owner, body, title, type});
    cad::commands::NoteMessageBox();
    return IDOK;
}

namespace cadtest {
std::vector<MessageBoxRecord> MessageBoxes() { return Boxes(); }
}  // namespace cadtest
