/*
 * Pairs the names of each command with its handler in one constant table, and gives the table's
 * length.
 */
#include "command_table.h"

#include "cad/ed.h"
#include "morvane_app.h"

namespace {
constexpr UINT kLocalNameGiven = static_cast<UINT>(-1);
}

// Transparent commands can be started while another command is running.
const CommandEntry MorvaneCommandTable[] = {
    {L"TLV_Morvane", L"_Morvane", L"Morvane", ACRX_CMD_TRANSPARENT, &CMorvaneApp::MorvaneCommand, nullptr,
     kLocalNameGiven},
    {L"TLV_Morvane", L"_MorvaneHelp", L"MorvaneHelp", ACRX_CMD_TRANSPARENT, &CMorvaneApp::MorvaneHelpCommand, nullptr,
     kLocalNameGiven},
    {L"TLV_Morvane", L"_MorvaneAbout", L"MorvaneAbout", ACRX_CMD_TRANSPARENT, &CMorvaneApp::MorvaneAboutCommand,
     nullptr, kLocalNameGiven},
};

// Follows the array's size, so a new row is counted without a change here.
const int MorvaneCommandCount = static_cast<int>(sizeof(MorvaneCommandTable) / sizeof(MorvaneCommandTable[0]));
