#pragma once
// The product caption: product name, the running host release and the module
// version, e.g. "Morvane for AutoCAD 2011 version 1.0".
#include "cad/cstring.h"

constexpr int kHostVersionNameCount = 13;
constexpr int kProductCaptionSize = 256;

// Release names by index; 0 is the unknown release, 7 to 12 are 2007 to 2012.
extern const wchar_t* const HostVersionNames[kHostVersionNameCount];

// The caption, rebuilt at the start of every command; empty until then.
extern wchar_t ProductCaption[kProductCaptionSize];

// Reads the host system variable NAME as text into VALUE. False when the host
// refused; VALUE is then left as it was.
bool ReadSysVarString(const wchar_t* name, CString& value);

// 7 to 12 for a "_VERNUM" beginning with A to F, 0 for anything else.
int GetHostVersionIndex();

// Rewrites ProductCaption for the running host.
void BuildProductCaption();
