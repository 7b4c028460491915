/*
 * Formats a module's text once, then prints it, records it as a "print" event when recording is
 * on, and returns its length in wide characters.
 */
#include <cstdarg>

#include "cad/cstring.h"
#include "cad/ed.h"
#include "common/recorder.h"
#include "console/host_io.h"

int acutPrintf(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = cad::FormatWideV(format, args);
    va_end(args);
    cad::ui::WriteCommandLine(text);
    if (cad::rec::On()) cad::rec::Add("print " + cad::ToUtf8(text));
    return static_cast<int>(text.size());
}
