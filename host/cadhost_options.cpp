/*
 * Turns the arguments of cadhost into a CadhostOptions and holds the help text. One pass goes over
 * the arguments: operands are tested for first, then the options, and what matches nothing is an
 * error. Modules and variables are only collected here, in the order given; RunCadhost applies
 * them later. The first usage error ends the pass, and the options then hold what was read before
 * it.
 */
#include "cadhost_options.h"

#include "option_args.h"

namespace {

// The adjacent literals join into one string, so each line carries its own newline. The first line
// appears again in kCadhostUsage below, so a change of the syntax belongs in both.
const char kCadhostHelp[] =
    "Usage: cadhost [--load MODULE]... [--set NAME=VALUE]... [SCRIPT]\n"
    "\n"
    "A headless CAD host. It reads what a user would type at the command line, one\n"
    "input per line, from SCRIPT, or from standard input (with prompts on a terminal).\n"
    "\n"
    "Options:\n"
    "  --load MODULE      load the module (an .arx file) before the script runs\n"
    "  --set NAME=VALUE   set a system variable before the script runs (e.g. _VERNUM,\n"
    "                     or SCREENSIZE=WIDTHxHEIGHT, the size of PNGOUT's pictures,\n"
    "                     1280x960 unless set, PNGVIEW, the view PNGOUT's pictures\n"
    "                     look from: se-iso (default), sw-iso, ne-iso, nw-iso, top,\n"
    "                     front or right, DXFOUTPREC, the accuracy DXFOUT saves\n"
    "                     with: 0 to 16 decimal places (default 16) or binary, or\n"
    "                     INSUNITS, the drawing's units: 0 none (default), 1 inches,\n"
    "                     2 feet, 4 millimetres, 5 centimetres, 6 metres, ...,\n"
    "                     21 US survey feet, ... up to 24)\n"
    "  -h, --help         show this text\n"
    "  An option's value is the next argument or follows '=' (--load=MODULE).\n"
    "\n"
    "Input lines:\n"
    "  a command by its local or global name, any case (Morvane, _MorvaneAbout)\n"
    "  at a file prompt: the path, or *cancel*\n"
    "  in a dialog: ID=ITEM for a list (an index, the item's text, or none),\n"
    "    ID=on|off for a check box, then ok, cancel, escape or close\n"
    "  ARX, then Load and a module path, Unload and a module name, Commands (the\n"
    "    registered commands) or ? (the loaded modules)\n"
    "  DXFOUT, then the path of the DXF file to write (with DXFOUTPREC's accuracy)\n"
    "  PNGOUT, then the path of a PNG picture of the drawing to write\n"
    "  QUIT ends the session; so does the end of the input\n"
    "  Blank lines and lines beginning with ; (comments) are ignored. Text after a\n"
    "  command on the same line answers its first prompt (ARX Load Morvane.arx,\n"
    "  DXFOUT out.dxf).\n"
    "\n"
    "Standard output is the command-line transcript; message boxes and dialogs go\n"
    "to standard error. Exit status: 0 when every input was used, 1 when a command\n"
    "or an input failed (reported on standard error with its line), 2 for a usage\n"
    "error.\n";

}  // namespace

// A const at this level would be private to this file; the extern declaration in the header makes
// it visible to the other users.
const cmdline::ProgramUsage kCadhostUsage = {
    "cadhost", "Usage: cadhost [--load MODULE]... [--set NAME=VALUE]... [SCRIPT]", kCadhostHelp};

bool ParseCadhostOptions(const std::vector<std::string>& args, CadhostOptions& options, std::string& error) {
    // A flag of its own, because "-" is stored as an empty script name and could not be told from
    // no script: in "- a.scr" the second operand is still refused.
    bool scriptSeen = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (cmdline::IsOperand(arg, optionsEnded)) {
            if (scriptSeen) {
                error = "only one SCRIPT can be given (" + options.script + ", " + arg + ")";
                return false;
            }
            scriptSeen = true;
            options.script = arg == "-" ? std::string() : arg;
        } else if (arg == "--") {
            continue;
        } else if (cmdline::IsHelp(arg)) {
            // The pass goes on after a help option, so a wrong argument later on still gives a
            // usage error instead of the help.
            options.help = true;
        } else if (cmdline::IsOption(arg, "--load")) {
            if (!cmdline::TakeValue(args, i, "--load", value, error)) return false;
            options.modules.push_back(value);
        } else if (cmdline::IsOption(arg, "--set")) {
            if (!cmdline::TakeValue(args, i, "--set", value, error)) return false;
            size_t eq = value.find('=');
            // The first '=' divides name and value: A=b=c sets A to "b=c", and A= sets it to an
            // empty value. A missing name (=b) is refused.
            if (eq == std::string::npos || eq == 0) {
                error = "--set takes NAME=VALUE, not \"" + value + "\"";
                return false;
            }
            options.variables.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
