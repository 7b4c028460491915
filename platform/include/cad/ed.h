#pragma once
// The editor: the command stack, the command line, system variables, running
// host commands, and the main window.
#include "cad/adesk.h"
#include "cad/export.h"
#include "cad/rx.h"
#include "cad/win32.h"

#define ACRX_CMD_MODAL 0x00000000
#define ACRX_CMD_TRANSPARENT 0x00000001
#define ACRX_CMD_USEPICKSET 0x00000002
#define ACRX_CMD_SESSION 0x00200000

class AcEdCommand;

class CAD_API AcEdCommandStack : public AcRxObject {
public:
    // Registers a command under its global and local names. A name already
    // registered in the group is refused with eDuplicateKey.
    virtual Acad::ErrorStatus addCommand(const wchar_t* group, const wchar_t* globalName, const wchar_t* localName,
                                         Adesk::Int32 flags, AcRxFunctionPtr handler,
                                         AcEdUIContext* uiContext = nullptr, int functionCode = -1,
                                         HINSTANCE resourceInstance = nullptr, AcEdCommand** command = nullptr) = 0;
    // Removes the command of that global name from the group; eKeyNotFound
    // when there is none.
    virtual Acad::ErrorStatus removeCmd(const wchar_t* group, const wchar_t* globalName) = 0;
    virtual Acad::ErrorStatus removeGroup(const wchar_t* group) = 0;
};

// Result buffers, as the host hands values to modules.
#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTLONG 5010
#define RT3DPOINT 5009
#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)

union ads_u_val {
    double rreal;
    double rpoint[3];
    short rint;
    wchar_t* rstring;
    int32_t rlong;
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

// A new buffer of TYPE with an empty value; release it with acutRelRb.
CAD_API resbuf* acutNewRb(int type);
// Releases a chain of buffers and the strings they hold.
CAD_API int acutRelRb(resbuf* rb);
// Reads the system variable NAME into RESULT (its string is then the
// buffer's). RTNORM on success, RTERROR for an unknown or unreadable name.
CAD_API int acedGetVar(const wchar_t* name, resbuf* result);
// Writes formatted text to the command line.
CAD_API int acutPrintf(const wchar_t* format, ...);
// Runs a host command with the arguments that follow, each a type code and a
// value (RTSTR with a wide string, RTREAL with a double, RTSHORT with an int),
// ended by RTNONE. Answers RTNORM, or RTERROR for an unknown command.
CAD_API int acedCommand(int type, ...);
// The number of the LISP function being invoked, or -1.
CAD_API int acedGetFunCode();
// The host's main window.
CAD_API HWND adsw_acadMainWnd();
// Readies the host's user-interface extension library for a module.
CAD_API void InitAcUiDLL();
