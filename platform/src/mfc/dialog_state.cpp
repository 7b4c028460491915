/*
 * Builds the changeable state of a dialog from its template: an unchecked entry for each check box
 * and a filled list without selection for each combo box. Other controls get no state, so looking
 * up their ids gives null. The template is held by reference and must outlive the state.
 */
#include "mfc/dialog_state.h"

#include <algorithm>

#include "common/text_util.h"

namespace cad::ui {

DialogState::DialogState(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {
    for (int i = 0; i < m_template.controlCount; ++i) {
        const ControlTemplate& c = m_template.controls[i];
        if (c.kind == ControlKind::CheckBox) m_checks.push_back({c.id, false});
        if (c.kind != ControlKind::ComboBox) continue;
        ListControl list{c.id, {}, -1};
        // Items with null text are left out, so an index counts only the items kept.
        for (int k = 0; k < m_template.listItemCount; ++k)
            if (m_template.listItems[k].controlId == c.id && m_template.listItems[k].text)
                list.items.emplace_back(m_template.listItems[k].text);
        if (c.style & CBS_SORT) std::stable_sort(list.items.begin(), list.items.end(), cad::text::LessNoCase);
        m_lists.push_back(std::move(list));
    }
}

// The vectors do not grow after construction, so the pointer stays valid as long as the state
// does.
ListControl* DialogState::list(int id) {
    for (ListControl& l : m_lists)
        if (l.id == id) return &l;
    return nullptr;
}

CheckControl* DialogState::check(int id) {
    for (CheckControl& c : m_checks)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace cad::ui
