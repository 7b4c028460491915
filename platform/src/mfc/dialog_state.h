#pragma once
// The live state of a dialog being shown: its template and its controls.
#include <string>
#include <vector>

#include "cad/mfc.h"
#include "cad/resources.h"

namespace cad::ui {

struct ListControl {
    int id;
    std::vector<std::wstring> items;
    int selection = -1;  // -1: no item selected
};

struct CheckControl {
    int id;
    bool checked = false;
};

class DialogState {
public:
    // Creates the controls of TEMPLATE, the lists filled from its list items
    // in order (sorted where the list's style asks for it).
    explicit DialogState(const DialogTemplate& dialogTemplate);

    const DialogTemplate& dialogTemplate() const { return m_template; }
    ListControl* list(int id);
    CheckControl* check(int id);
    const std::vector<ListControl>& lists() const { return m_lists; }
    const std::vector<CheckControl>& checks() const { return m_checks; }
    const ListControl* list(int id) const { return const_cast<DialogState*>(this)->list(id); }
    const CheckControl* check(int id) const { return const_cast<DialogState*>(this)->check(id); }

    HWND hwnd() const { return reinterpret_cast<HWND>(const_cast<DialogState*>(this)); }

    bool ended = false;
    int result = 0;

private:
    const DialogTemplate& m_template;
    std::vector<ListControl> m_lists;
    std::vector<CheckControl> m_checks;
};

}  // namespace cad::ui
