#pragma once
// Working a dialog from the host's input: each line sets a control
// ("200=ITEM", "202=on") or presses a button ("ok", "cancel", "escape",
// "close"), until the dialog ends.
#include <string>

#include "cad/mfc.h"
#include "mfc/dialog_state.h"

namespace cad::ui {

// Runs DIALOG (shown, with STATE its live controls) until EndDialog. The end
// of input is the Escape key.
void RunDialog(CDialog& dialog, DialogState& state);

// The dialog as a small text form: caption, labels, lists with their items
// and selection, check boxes and buttons.
std::string DrawForm(const DialogState& state);

}  // namespace cad::ui
