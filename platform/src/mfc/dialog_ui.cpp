/*
 * Shows a dialog as text and works it through typed lines. RunDialog draws the form, asks for a
 * line and gives it to Apply, which calls the dialog's OnOK or OnCancel, or sets one list or check
 * box in the DialogState. The loop runs until the state's ended flag is set, which Apply does not
 * do itself. A line that cannot be used changes no control, and its problem text goes to the user
 * through Reject.
 */
#include "mfc/dialog_ui.h"

#include <algorithm>
#include <optional>

#include "cad/cstring.h"
#include "common/text_util.h"
#include "console/host_io.h"

namespace cad::ui {
namespace {

std::string WithoutMnemonic(const wchar_t* text) {
    std::wstring out;
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        // A single & marks the access key and is dropped, while of a doubled one the first is kept
        // and the second dropped: "&Save && exit" becomes "Save & exit".
        if (*p == L'&' && p[1] != L'&') continue;
        out += *p;
    }
    return cad::ToUtf8(out);
}

// Gives "0 Red, 1 Blue"; the numbers are the indexes that SetList accepts.
std::string ItemList(const ListControl& list) {
    std::string out;
    for (size_t i = 0; i < list.items.size(); ++i)
        out += (i ? ", " : "") + std::to_string(i) + " " + cad::ToUtf8(list.items[i]);
    return out;
}

std::string Selection(const ListControl& list) {
    // An index outside the list reads as no selection, so the item access below stays in range.
    if (list.selection < 0 || list.selection >= static_cast<int>(list.items.size())) return "(none)";
    return cad::ToUtf8(list.items[static_cast<size_t>(list.selection)]);
}

// The caller trims before it unquotes, so quotes are the way to give a value with blanks at its
// ends. A lone quote mark is left alone.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// The height of a combo box in a dialog template takes in its dropped-down list, so a fixed 12
// units stands for the closed box. Other controls count as at least 1 high, so that one of height
// 0 still takes up space in a row.
int EffectiveHeight(const ControlTemplate& c) { return c.kind == ControlKind::ComboBox ? 12 : std::max(c.height, 1); }

// How a message names control ID: by the label the user sees (a check box's
// own text, the label to the left of a list), or by its number when it has
// none.
std::string ControlName(const DialogTemplate& t, int id) {
    const ControlTemplate* control = nullptr;
    for (int i = 0; i < t.controlCount && !control; ++i)
        if (t.controls[i].id == id) control = &t.controls[i];
    if (control && control->kind == ControlKind::CheckBox && control->text)
        return "check box \"" + WithoutMnemonic(control->text) + "\"";
    const ControlTemplate* label = nullptr;
    for (int i = 0; control && i < t.controlCount; ++i) {
        const ControlTemplate& c = t.controls[i];
        // The two share a row when their vertical spans overlap: a combo box at y 20 spans 20 to
        // 32, so a label at y 22 matches and one at y 32 does not.
        const bool sameRow = c.y < control->y + EffectiveHeight(*control) && control->y < c.y + EffectiveHeight(c);
        // Of the labels to the left the one with the greatest x, the nearest, wins; at equal x the
        // earlier in the template stays.
        if (c.kind == ControlKind::Static && c.text && sameRow && c.x < control->x && (!label || c.x > label->x))
            label = &c;
    }
    if (label) return "list \"" + WithoutMnemonic(label->text) + "\"";
    return (control && control->kind == ControlKind::CheckBox ? "check box " : "list ") + std::to_string(id);
}

// Sets list LIST from VALUE: an index, an item's text, or "none".
bool SetList(ListControl& list, const std::string& name, const std::string& value, std::string& problem) {
    // Tested first, so an item whose text is "none" can be chosen only by its index.
    if (cad::text::EqualNoCase(value, "none")) {
        list.selection = -1;
        return true;
    }
    long long index = 0;
    // A value that parses as a number is taken as an index and never as an item's text: with the
    // items "10" and "20", 1 chooses "20" and 20 is refused.
    if (cad::text::ParseInt(value, index)) {
        if (index >= 0 && index < static_cast<long long>(list.items.size())) {
            list.selection = static_cast<int>(index);
            return true;
        }
        problem = name + " has no item " + value + " (items: " + ItemList(list) + ")";
        return false;
    }
    std::wstring wanted = cad::FromUtf8(value);
    // The exact spelling is tried before the one that ignores case, so with the items "abc" and
    // "ABC" the value "ABC" chooses the second.
    auto exact = std::find(list.items.begin(), list.items.end(), wanted);
    if (exact == list.items.end())
        exact = std::find_if(list.items.begin(), list.items.end(),
                             [&](const std::wstring& item) { return cad::text::EqualNoCase(item, wanted); });
    if (exact == list.items.end()) {
        problem = name + " has no item \"" + value + "\" (items: " + ItemList(list) + ")";
        return false;
    }
    list.selection = static_cast<int>(exact - list.items.begin());
    return true;
}

bool SetCheck(CheckControl& check, const std::string& name, const std::string& value, std::string& problem) {
    std::string v = cad::text::Lower(value);
    if (v == "on" || v == "1") {
        check.checked = true;
        return true;
    }
    if (v == "off" || v == "0") {
        check.checked = false;
        return true;
    }
    problem = name + " takes on or off, not \"" + value + "\"";
    return false;
}

// Applies one input line; false with PROBLEM when it cannot be used.
bool Apply(CDialog& dialog, DialogState& state, const std::string& line, std::string& problem) {
    std::string word = cad::text::Lower(line);
    if (word == "ok") {
        // True says that the line was used, not that the dialog closed; RunDialog looks at the
        // ended flag for that.
        dialog.OnOK();
        return true;
    }
    if (word == "cancel" || word == "escape" || word == "close") {
        dialog.OnCancel();
        return true;
    }
    // The first = separates the id from the value, so the value may contain more of them: "5=a=b"
    // gives control 5 the value "a=b".
    size_t eq = line.find('=');
    long long id = 0;
    if (eq == std::string::npos || !cad::text::ParseInt(cad::text::Trim(line.substr(0, eq)), id)) {
        problem = "cannot use \"" + line + "\": give ID=VALUE, or ok, cancel, escape or close";
        return false;
    }
    std::string value = Unquote(cad::text::Trim(line.substr(eq + 1)));
    // Worked out before the lookup because both setters name the control by it in their messages.
    const std::string name = ControlName(state.dialogTemplate(), static_cast<int>(id));
    if (ListControl* list = state.list(static_cast<int>(id))) return SetList(*list, name, value, problem);
    if (CheckControl* check = state.check(static_cast<int>(id))) return SetCheck(*check, name, value, problem);
    problem = "there is no list or check box " + std::to_string(id);
    return false;
}

// Lays controls out in rows by their position, each at a column from its x.
struct Row {
    // bottom is the first position below the row, so a control that starts there belongs to the
    // next one.
    int top, bottom;
    std::vector<const ControlTemplate*> controls;
};

// Puts TEXT at COLUMN, or one blank after what is there when the line already reaches that far, so
// controls that lie close push each other right and do not overwrite.
void PlaceAt(std::string& line, int column, const std::string& text) {
    size_t col = static_cast<size_t>(std::max(column, 0));
    if (line.size() < col)
        line.append(col - line.size(), ' ');
    else if (!line.empty())
        line += ' ';
    line += text;
}

}  // namespace

std::string DrawForm(const DialogState& state) {
    const DialogTemplate& t = state.dialogTemplate();
    std::vector<const ControlTemplate*> controls;
    for (int i = 0; i < t.controlCount; ++i) controls.push_back(&t.controls[i]);
    // The grouping into rows below depends on this order from top to bottom.
    std::stable_sort(controls.begin(), controls.end(), [](const ControlTemplate* a, const ControlTemplate* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    std::vector<Row> rows;
    for (const ControlTemplate* c : controls) {
        // A control opens a new row only when it starts at or below the lowest bottom so far.
        // After one spanning 10 to 18 and a combo box at y 14, which moves the bottom to 26, a
        // control at y 20 still joins and one at y 26 does not.
        if (rows.empty() || c->y >= rows.back().bottom) rows.push_back({c->y, c->y + EffectiveHeight(*c), {}});
        rows.back().bottom = std::max(rows.back().bottom, c->y + EffectiveHeight(*c));
        rows.back().controls.push_back(c);
    }
    // Four horizontal dialog units make about one character, so a template 200 wide gives 52
    // columns; 40 is the least.
    int width = std::max(t.width / 4 + 2, 40);
    std::string caption = WithoutMnemonic(t.caption);
    // The 5 counts "+-- " and the blank after the caption: at width 52 a caption of 4 characters
    // is followed by 43 dashes.
    std::string out = "+-- " + caption + " " +
                      std::string(static_cast<size_t>(std::max(width - 5 - static_cast<int>(caption.size()), 3)), '-') +
                      "\n";
    for (Row& row : rows) {
        // Controls of one row can differ in y, so they were collected out of their order from left
        // to right, which PlaceAt needs.
        std::sort(row.controls.begin(), row.controls.end(),
                  [](const ControlTemplate* a, const ControlTemplate* b) { return a->x < b->x; });
        std::string line = "|";
        // The items of each list are held back and written under the row, so that they do not push
        // its other controls aside.
        std::vector<std::string> itemLines;
        for (const ControlTemplate* c : row.controls) {
            // The 2 leaves room for the frame and a blank, so x 40 lands at column 12.
            int column = 2 + c->x / 4;
            switch (c->kind) {
                case ControlKind::Static:
                case ControlKind::GroupBox:
                    PlaceAt(line, column, WithoutMnemonic(c->text));
                    break;
                case ControlKind::ComboBox:
                    if (const ListControl* list = state.list(c->id)) {
                        PlaceAt(line, column, "[" + std::to_string(c->id) + "] " + Selection(*list) + " v");
                        itemLines.push_back("|" + std::string(static_cast<size_t>(column + 1), ' ') + ItemList(*list));
                    }
                    break;
                case ControlKind::CheckBox:
                    if (const CheckControl* check = state.check(c->id))
                        PlaceAt(line, column,
                                std::string(check->checked ? "[x] " : "[ ] ") + WithoutMnemonic(c->text) + " [" +
                                    std::to_string(c->id) + "]");
                    break;
                case ControlKind::PushButton:
                    PlaceAt(line, column, "< " + WithoutMnemonic(c->text) + " >");
                    break;
                case ControlKind::Separator:
                    PlaceAt(line, column, std::string(static_cast<size_t>(std::max(c->width / 4, 3)), '-'));
                    break;
            }
        }
        out += line + "\n";
        for (const std::string& items : itemLines) out += items + "\n";
    }
    out += "+" + std::string(static_cast<size_t>(width - 1), '-') + "\n";
    out +=
        "Type ID=ITEM for a list (an index, an item's text or none), ID=on|off for a check box, "
        "then ok, cancel, escape or close.\n";
    return out;
}

void RunDialog(CDialog& dialog, DialogState& state) {
    // Messages name the dialog by its caption, as the user sees it.
    std::string name = WithoutMnemonic(state.dialogTemplate().caption);
    if (name.empty()) name = "the dialog";
    // The form is drawn again only after a line that was used; a blank or refused line just brings
    // the prompt back.
    bool redraw = true;
    while (!state.ended) {
        if (redraw && Interactive()) WriteWindows(DrawForm(state));
        // The prompt takes the caption as it is, so a dialog without one prompts with "> " alone,
        // while messages call it "the dialog".
        std::optional<std::string> line = Ask(WithoutMnemonic(state.dialogTemplate().caption) + "> ", Surface::Windows);
        if (!line) {
            // The end of input presses Escape; a dialog that will not close
            // even then is closed by the host.
            dialog.OnCancel();
            if (!state.ended) dialog.EndDialog(IDCANCEL);
            break;
        }
        std::string text = cad::text::Trim(*line);
        redraw = false;
        if (text.empty()) continue;
        std::string problem;
        if (Apply(dialog, state, text, problem))
            redraw = true;
        else
            Reject(name + ": " + problem + "; ignored");
    }
}

}  // namespace cad::ui
