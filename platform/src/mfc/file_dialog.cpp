/*
 * Answers a file dialog at the command line. DoModal builds one prompt, then asks until a reply
 * gives an acceptable path or a cancellation. An accepted path is stored as absolute before IDOK
 * is returned, and GetPathName hands it out; a cancelled run leaves the stored path as it was.
 */
#include <sys/stat.h>

#include <cwctype>
#include <optional>

#include "cad/mfc.h"
#include "common/recorder.h"
#include "common/text_util.h"
#include "console/host_io.h"
#include "rx/command_stack.h"

namespace {

// The name of the first filter of "Name|pattern|...||".
std::wstring FirstFilterName(const CString& filter) {
    const std::wstring& f = filter.str();
    // Without a bar, find gives npos and substr takes the whole filter; an empty filter gives an
    // empty name.
    return f.substr(0, f.find(L'|'));
}

// An open dialog with extension ".dxf" and filter "Drawings|*.dxf||" asks "Select a DXF file
// [Drawings]: ".
std::string Prompt(BOOL open, const CString& defaultExt, const CString& filter) {
    std::wstring ext = defaultExt.str();
    if (!ext.empty() && ext[0] == L'.') ext.erase(0, 1);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    std::wstring prompt = open ? (ext.empty() ? L"Select a file" : L"Select a " + ext + L" file")
                               : (ext.empty() ? L"Save as" : L"Save as " + ext + L" file");
    std::wstring name = FirstFilterName(filter);
    if (!name.empty()) prompt += L" [" + name + L"]";
    return cad::ToUtf8(prompt + L": ");
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*,
                         DWORD, BOOL)
    : m_open(openFileDialog), m_defaultExt(defaultExt), m_fileName(fileName), m_filter(filter), m_flags(flags) {}

INT_PTR CFileDialog::DoModal() {
    cad::rec::Add("filedialog");
    std::string prompt = Prompt(m_open, m_defaultExt, m_filter);
    for (;;) {
        std::optional<std::string> answer = cad::ui::Ask(prompt, cad::ui::Surface::CommandLine);
        if (!answer) break;
        std::string text = cad::text::Trim(*answer);
        // Two characters are required so that a lone quote is not taken for both ends. A bare pair
        // of quotes becomes an empty answer.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        if (cad::text::EqualNoCase(text, "*cancel*")) break;
        if (text.empty()) {
            // An empty answer accepts the suggested name; with none, the question is repeated.
            if (m_fileName.IsEmpty()) continue;
            text = m_fileName.ToUtf8();
        }
        std::string ext = m_defaultExt.ToUtf8();
        if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
        // Done before the existence test, so that "plan" is looked up as "plan.dxf".
        if (!ext.empty() && !fileio::HasExtension(text)) text += "." + ext;
        std::string path = cad::text::AbsolutePath(text);
        if (m_open && (m_flags & OFN_FILEMUSTEXIST) && !FileExists(path)) {
            cad::ui::Reject("File not found: " + path);
            continue;
        }
        m_path = CString(path.c_str());
        return IDOK;
    }
    // Reached both when no answer comes and on "*cancel*".
    cad::commands::NoteCancelled();
    return IDCANCEL;
}

CString CFileDialog::GetPathName() const { return m_path; }
