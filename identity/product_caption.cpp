/*
 * Builds the caption the commands share: the host's version text is read, its first letter picks
 * an index and the index picks the release name.
 */
#include "product_caption.h"

#include <cwchar>

#include "cad/ed.h"

const wchar_t* const HostVersionNames[kHostVersionNameCount] = {
    L"AutoCAD ????", L"AutoCAD 2000", L"AutoCAD 2000i", L"AutoCAD 2002", L"AutoCAD 2004",
    L"AutoCAD 2005", L"AutoCAD 2006", L"AutoCAD 2007",  L"AutoCAD 2008", L"AutoCAD 2009",
    L"AutoCAD 2010", L"AutoCAD 2011", L"AutoCAD 2012",
};

wchar_t ProductCaption[kProductCaptionSize] = {0};

namespace {
const wchar_t kProductPrefix[] = L"Morvane for";
const wchar_t kCaptionFormat[] = L"%s %s version %d.%d";
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
}  // namespace

bool ReadSysVarString(const wchar_t* name, CString& value) {
    resbuf* buffer = acutNewRb(RTSTR);
    if (acedGetVar(name, buffer) != RTNORM) {
        acutRelRb(buffer);
        return false;
    }
    // The text has to be taken before the buffer that holds it is released.
    value = buffer->resval.rstring;
    acutRelRb(buffer);
    return true;
}

int GetHostVersionIndex() {
    CString vernum;
    // The result can be ignored: a refused read leaves the text empty, which ends in index 0.
    ReadSysVarString(L"_VERNUM", vernum);
    // An empty text gives its terminating NUL.
    switch (vernum.GetString()[0] & 0xFF) {
        case 'A':
            return 7;
        case 'B':
            return 8;
        case 'C':
            return 9;
        case 'D':
            return 10;
        case 'E':
            return 11;
        case 'F':
            return 12;
        default:
            return 0;
    }
}

void BuildProductCaption() {
    int index = GetHostVersionIndex();
    CString caption;
    // A version text starting with E gives index 11, hence "Morvane for AutoCAD 2011 version 1.0".
    caption.Format(kCaptionFormat, kProductPrefix, HostVersionNames[index], kVersionMajor, kVersionMinor);
    // Overwrite the whole buffer so nothing of an earlier caption survives.
    std::wmemset(ProductCaption, 0, kProductCaptionSize);
    // Copying at most 255 characters leaves the last zero in place as the terminator.
    std::wcsncpy(ProductCaption, caption.GetString(), kProductCaptionSize - 1);
}
