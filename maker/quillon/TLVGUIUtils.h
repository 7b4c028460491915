#pragma once
// The maker's about box.
#include "cad/cstring.h"
#include "cad/mfc.h"

class TLVGUIUtils {
public:
    // Shows the about box titled CAPTION, with the product's details, through
    // the host's user interface. PARENT may be null (the host's main window).
    static void About(const CString& caption, CWnd* parent);
};
