/*
 * Turns the command line into a MorvaneOptions, or into one error message, before a scan is
 * opened. ParseMorvaneOptions walks the arguments once: scans are gathered aside, and each
 * option's value is taken, checked and stored, with IsListItem and TakeJobs doing the longer
 * checks. Rules that join two options are tested after the walk, because options may come in
 * either order. Several values are kept as text, since the host or the dialog reads them again
 * later. Callers use kMorvaneUsage to print the help or to report a refusal.
 */
#include "morvane_options.h"

#include <cctype>
#include <iterator>

#include "PixHeader.h"
#include "cad/cstring.h"
#include "cad/picture.h"
#include "class_options.h"
#include "fileio/path_text.h"
#include "jump_options.h"
#include "morvane_contract.h"
#include "option_args.h"
#include "option_values.h"
#include "simplify_options.h"

namespace {

// Plain text that main prints as it stands for --help. The ranges, defaults and item names in it
// are written out by hand and don't follow the code: a new item in contract::kMeshItems, for
// instance, changes what IsListItem accepts but not the "0 to 3" here.
const char kMorvaneHelp[] =
    "Usage: morvane [options] SCAN...\n"
    "\n"
    "Imports each Dr. Picza PIX scan SCAN into a new drawing and saves it as DXF:\n"
    "starts the host, loads Morvane.arx (beside this program), runs the command\n"
    "Morvane, answers its file prompt with SCAN and its options dialog from the\n"
    "options below, then saves the drawing.\n"
    "\n"
    "SCAN may also be a PTX, E57, LAS, PLY, OBJ, STL or OFF file (by its\n"
    "extension): it is read as pixconv reads it and handed to the import in\n"
    "memory, no file written on the way; each scan of a PTX or E57 file of several\n"
    "scans is imported in turn, on a layer of its own named after the scan (the\n"
    "file's name and the scan's number where the scan has no name). A file of such\n"
    "a format under another name, or a LAZ (compressed LAS) file, is named and\n"
    "refused.\n"
    "\n"
    "Options:\n"
    "  -o FILE.dxf        where the drawing goes, for a single scan (default: beside\n"
    "                     the scan, with the extension .dxf); never the scan itself\n"
    "  --out-dir DIR      each drawing goes into DIR (made when missing) under its\n"
    "                     scan's name, with the extension .dxf\n"
    "  -j, --jobs N       imports run side by side (default: one per core)\n"
    "  --mesh REP         how meshes are imported: Mesh, \"3D Faces\", Lines or Points,\n"
    "                     by text (any letter case) or index (0 to 3), or none for no\n"
    "                     selection\n"
    "  --surface REP      how a surface grid is imported: Mesh, \"3D Faces\", Splines,\n"
    "                     Polylines, Lines or Points, by text (any letter case) or\n"
    "                     index (0 to 5), or none\n"
    "  --warning on|off   the polyface mesh limit warning box of the dialog\n"
    "                     (what is not given stays as the dialog shows it: as stored)\n"
    "  --color rgb|intensity|none\n"
    "                     what colours the entities: the colours the scanner\n"
    "                     recorded (rgb, the default, where the scan has them), its\n"
    "                     intensities as greys, or none (every entity ByLayer)\n"
    "  --vernum TEXT      the host's _VERNUM (default: the host's own, E...)\n"
    "  --precision N      decimal places of accuracy of the DXF, 0 to 16 (default 16:\n"
    "                     every number reads back exactly; 0 to 15: at most that\n"
    "                     many digits after the point, rounded, none before it lost)\n"
    "  --binary           save binary DXF: smaller, faster to write and to read,\n"
    "                     every number kept whole\n"
    "  --png FILE.png     also save a picture of the drawing, for a single scan,\n"
    "                     zoomed to its extents\n"
    "  --png-size WxH     the picture's size in pixels (default 1280x960)\n"
    "  --png-view VIEW    where the picture looks from: se-iso (the default),\n"
    "                     sw-iso, ne-iso or nw-iso (isometric from that corner),\n"
    "                     top (the plan, north up), front (from the south) or\n"
    "                     right (from the east)\n"
    "  --timings          at the end, write on standard error how long each stage\n"
    "                     took: one line \"morvane: timings: STAGE SECONDS s, ...\"\n"
    "                     with Converting scan (PTX, E57, LAS, PLY, OBJ, STL, OFF),\n"
    "                     Reading scan, Converting grid, Creating entities,\n"
    "                     Saving drawing, Syncing drawing (the wait for the\n"
    "                     disk), Saving picture, other and total (the whole run),\n"
    "                     as they ran\n"
    "  --simplify TOL     import the scan simplified: its grid or meshes become\n"
    "                     triangle meshes in which no point lies farther than TOL\n"
    "                     (drawing units) from the surface, vertically for a\n"
    "                     height-grid, the outline and the edges of holes kept; it\n"
    "                     is imported as meshes (--mesh), and standard error tells\n"
    "                     the triangles before and after and the largest deviation.\n"
    "                     A cloud of points (an E57 scan without rows and columns,\n"
    "                     a PLY, OBJ or OFF of vertices alone) becomes a ground\n"
    "                     surface (TIN) of its own points, each within TOL\n"
    "                     vertically, carrying their colours\n"
    "  --max-faces N      with --simplify, the most faces of one mesh (default\n"
    "                     1000000): a larger result is cut into several meshes\n"
    "  --max-edge L       with --simplify, a cloud's surface spans no gap in its\n"
    "                     points wider than L (drawing units): it stays open over\n"
    "                     water, holes and bays of the outline (clouds only)\n"
    "  --jumps cut|keep   whether a grid whose scanner's position is known (E57,\n"
    "                     PTX, a PIX with a scanner line) is cut at its depth\n"
    "                     jumps (default cut): faces and lines across a jump are\n"
    "                     left out, polylines and splines break there, and\n"
    "                     --simplify cuts before it simplifies; standard error\n"
    "                     counts the points left in no face\n"
    "  --jump-angle DEG   the jump angle (default 6, above 0 and below 90): two\n"
    "                     neighbouring points whose segment runs at less than DEG\n"
    "                     degrees to the scanner's ray lie on different surfaces\n"
    "  --units UNITS      what the scan's coordinates measure, as the drawing's\n"
    "                     units ($INSUNITS): mm, cm, m, in, ft, us-ft or unitless\n"
    "                     (default: the scan's own: a PIX file's units line, else\n"
    "                     mm; m for PTX and E57; a LAS file's coordinate system's\n"
    "                     (m, ft, us-ft), else unitless; unitless for PLY, OBJ,\n"
    "                     STL and OFF, which say none). Nothing is converted.\n"
    "  --classes LIST     import only the points of these classes (0 to 255,\n"
    "                     separated by commas: 2 or 2,9) of a LAS file or of a\n"
    "                     PLY cloud with a classification property; standard\n"
    "                     error tells how many were kept and left out. A scan\n"
    "                     that records no classes is refused.\n"
    "  -h, --help         show this text\n"
    "\n"
    "An option's value is the next argument or follows '=' (--surface=Mesh). A\n"
    "usage error (an unknown option, a value an option does not take, a choice the\n"
    "dialog cannot use) is reported before any scan is read.\n"
    "\n"
    "The choices are stored as the dialog stores them (in $CADHOST_REGISTRY, else\n"
    "$XDG_CONFIG_HOME/cadhost/registry.reg, else ~/.config/cadhost/registry.reg).\n"
    "A fresh store chooses Mesh for meshes, Splines for surface grids and the\n"
    "warning on. Data whose choice is none is left out, and standard error says\n"
    "which and the option that changes it. An E57 scan without rows and columns, a\n"
    "LAS file, or a PLY, OBJ or OFF file of vertices without faces, is imported as\n"
    "Points whatever --mesh says (standard error says so; the stored mesh choice\n"
    "stays as it was), unless --simplify makes a surface of it.\n"
    "\n"
    "With one scan, standard output carries exactly what the module printed on the\n"
    "command line; message boxes go to standard error as TITLE: TEXT. When standard\n"
    "error is a terminal, a progress bar there shows the stage and how far it has\n"
    "come.\n"
    "\n"
    "With several scans, each is imported by a host of its own, so that one scan's\n"
    "failure cannot touch another's drawing; the settings are read once before the\n"
    "first import, every scan is imported with the same choices, and they are\n"
    "stored once at the end. Standard output holds one report per scan, in the\n"
    "order given, whatever order they finish in: a line \"== SCAN: imported into\n"
    "DRAWING\" or \"== SCAN: failed\" (with the reason where it is not a box of\n"
    "the module's), then what the module printed and its message boxes (and the\n"
    "--timings line) as TITLE: TEXT. A last line sums up: \"morvane: N scans\n"
    "imported, M failed, in TIME\". When two scans would give the same drawing\n"
    "(scans of one name from different folders with --out-dir, or a scan given\n"
    "twice), the later ones are named NAME-2.dxf, NAME-3.dxf, ... in the order\n"
    "given. On a terminal, standard error shows one bar for the whole run (scans\n"
    "done of all) beside the stage of each import under way.\n"
    "\n"
    "Exit status: 0 when every import ran to its end and its drawing (and picture)\n"
    "was saved; 1 when one was cancelled, its file was refused (nothing is saved\n"
    "then), it drew nothing of what was chosen (standard error says \"nothing was\n"
    "drawn\" and why; no drawing is saved, an earlier one stays as it was; a\n"
    "drawing left empty because every choice was none is saved), or its drawing or\n"
    "picture could not be saved; 2 for a usage error.\n";

// "-j N", "-jN", "--jobs N" or "--jobs=N": a whole number from 1 up.
bool TakeJobs(const std::vector<std::string>& args, size_t& i, int& jobs, std::string& error) {
    // Bound to the option itself, so the name is still at hand after TakeValue has moved i on to a
    // value in the next argument.
    const std::string& arg = args[i];
    std::string value;
    // Only the joined form such as "-j4" passes here, giving "4". A bare "-j" is too short, and
    // "--jobs" has a second dash where the j would be, so both take their value through TakeValue.
    if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0) {
        value = arg.substr(2);
    } else if (!cmdline::TakeValue(args, i, arg == "-j" ? "-j" : "--jobs", value, error)) {
        return false;
    }
    long long number = 0;
    // The upper bound keeps the cast to int below from losing anything. Zero is refused because
    // main reads a job count of 0 as not given and then runs one import per core. JOBS is written
    // only after the check, so a refused number leaves it as it was.
    if (!cmdline::ReadWhole("-j", value, {1, 999999}, number, error, "a number of imports from 1 up")) return false;
    jobs = static_cast<int>(number);
    return true;
}

// True when the dialog's list ITEMS takes VALUE, read as the dialog reads it:
// an index, the item's text in any letter case (quotes around it allowed), or
// none. False with ERROR naming OPTION and what it takes.
bool IsListItem(const std::string& option, const std::string& value, const std::vector<std::string>& items,
                std::string& error) {
    std::string text = value;
    // Text of blanks alone ends up empty without a special case: the search finds nothing, and
    // erasing up to npos removes everything. In the next line npos + 1 wraps to 0, which is a
    // valid place to erase from in an empty string.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    // Quotes come off after the outer blanks, so blanks inside them stay part of the text. The
    // size test keeps a lone quote character from being taken for both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    long long index = 0;
    size_t chosen = 0;
    // Three readings are tried in turn, and the first that fits ends the search: an index, an
    // item's text, then none. With four items "3" passes as an index, while "4" is out of range
    // and must match a text or be refused. What index and chosen receive isn't used: the caller
    // keeps the typed value and the dialog reads it again.
    if (!cmdline::ParseWhole(text, {0, static_cast<long long>(items.size()) - 1}, index) &&
        !cmdline::ReadChoice(option, text, items, chosen, error) &&
        !cmdline::ReadChoice(option, text, {"none"}, chosen, error)) {
        // Replaces whatever the failed tries wrote, since each of those knew only part of what the
        // option takes. For the items Mesh and 3D Faces and the value x the message reads: --mesh
        // takes Mesh, "3D Faces", an index 0 to 1, or none, not "x". The value is quoted as typed,
        // before trimming.
        error = option + " takes ";
        for (const std::string& name : items)
            error += (name.find(' ') != std::string::npos ? "\"" + name + "\"" : name) + ", ";
        error += "an index 0 to " + std::to_string(items.size() - 1) + ", or none, not \"" + value + "\"";
        return false;
    }
    // A value accepted on the second or third reading may have left a message from an earlier one.
    // It must go, because ParseMorvaneOptions takes a non-empty error after IsFlag as that flag's
    // failure.
    error.clear();
    return true;
}

}  // namespace

// The way to the help text from outside, as kMorvaneHelp is visible in this source alone. main
// prints its help member, and main and RunMorvane both pass the whole to UsageError.
const cmdline::ProgramUsage kMorvaneUsage = {"morvane", "Usage: morvane [options] SCAN...", kMorvaneHelp};

// Gives the dialog's item texts in UTF-8, in the order of ITEMS. The order matters: IsListItem
// accepts indexes by the size of this list, and the dialog takes the same number as a position in
// its own.
std::vector<std::string> ListItemNames(std::span<const wchar_t* const> items) {
    std::vector<std::string> names;
    for (const wchar_t* item : items) names.push_back(cad::ToUtf8(item));
    return names;
}

// Stops at the first refusal and returns false with ERROR set; OPTIONS may then be partly filled
// and must not be used. ERROR should be empty on entry, since the flag branches test it. An option
// given twice keeps its last value. After true with help set, no scans are filled in and the rules
// between options haven't been tested.
bool ParseMorvaneOptions(const std::vector<std::string>& args, MorvaneOptions& options, std::string& error) {
    // The two limits are written straight into OPTIONS, so these flags, not the values, tell the
    // checks after the loop whether --max-faces or --max-edge was given.
    bool optionsEnded = false, maxFacesGiven = false, maxEdgeGiven = false;
    std::vector<std::string> scans;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        // Tested before the options so that, once optionsEnded is set, a scan whose name begins
        // with a dash is still taken as a scan. This is the one call that is handed optionsEnded.
        if (cmdline::IsOperand(arg, optionsEnded)) {
            scans.push_back(arg);
        } else if (arg == "--") {
            // The mark is neither a scan nor an option; without this branch it would end as an
            // unknown option.
            continue;
        } else if (cmdline::IsHelp(arg)) {
            // The walk goes on, so a bad option after --help is still reported as an error instead
            // of the help being shown.
            options.help = true;
        } else if (arg == "-o" || cmdline::IsOption(arg, "--output")) {
            // The short form must stand alone: unlike "-j4", "-oout.dxf" matches no branch and is
            // refused as unknown.
            if (!cmdline::TakeValue(args, i, arg == "-o" ? "-o" : "--output", value, error)) return false;
            // An empty output means "not given" to RunMorvane, which would then quietly write to
            // the default path.
            if (value.empty()) {
                error = "-o needs a file name";
                return false;
            }
            options.output = value;
        } else if (cmdline::IsOption(arg, "--mesh")) {
            if (!cmdline::TakeValue(args, i, "--mesh", value, error)) return false;
            // Checked against the same table the dialog's answers are made from, so a wrong choice
            // is refused before the host starts. The text is stored as typed; while it stays unset
            // RunMorvane gives the dialog no answer for this list, and the stored choice holds.
            if (!IsListItem("--mesh", value, ListItemNames(contract::kMeshItems), error)) return false;
            options.mesh = value;
        } else if (cmdline::IsOption(arg, "--surface")) {
            if (!cmdline::TakeValue(args, i, "--surface", value, error)) return false;
            if (!IsListItem("--surface", value, ListItemNames(contract::kSurfaceItems), error)) return false;
            options.surface = value;
        } else if (cmdline::IsOption(arg, "--warning")) {
            if (!cmdline::TakeValue(args, i, "--warning", value, error)) return false;
            size_t chosen = 0;
            if (!cmdline::ReadChoice("--warning", value, {"on", "off"}, chosen, error)) return false;
            // Stored in one fixed spelling, whatever was typed, since this text becomes the answer
            // to the dialog's check box.
            options.warning = chosen == 0 ? "on" : "off";
        } else if (cmdline::IsOption(arg, "--color")) {
            if (!cmdline::TakeValue(args, i, "--color", value, error)) return false;
            size_t chosen = 0;
            if (!cmdline::ReadChoice("--color", value, {"rgb", "intensity", "none"}, chosen, error)) return false;
            // The position in the list above is cast straight to the enumeration, so that list
            // must keep the order of Colouring: intensity, the second entry, becomes the value 1.
            // Reordering either one alone would colour drawings wrongly without an error.
            options.colouring = static_cast<contract::ImportSettings::Colouring>(chosen);
        } else if (cmdline::IsOption(arg, "--png")) {
            if (!cmdline::TakeValue(args, i, "--png", value, error)) return false;
            // An empty png is how RunMorvane knows that no picture is wanted, so an empty name
            // would drop the picture without a word.
            if (value.empty()) {
                error = "--png needs a file name";
                return false;
            }
            options.png = value;
        } else if (cmdline::IsOption(arg, "--png-size")) {
            if (!cmdline::TakeValue(args, i, "--png-size", value, error)) return false;
            int width = 0, height = 0;
            // Parsed only to refuse a bad size early. The numbers are dropped and the text is
            // kept, because RunMorvane passes it on to SCREENSIZE, where the host reads it itself.
            if (!cad::picture::ParseSize(value, width, height, error)) {
                error = "--png-size: " + error;
                return false;
            }
            options.pngSize = value;
        } else if (cmdline::IsOption(arg, "--png-view")) {
            if (!cmdline::TakeValue(args, i, "--png-view", value, error)) return false;
            cad::picture::ViewDirection view;
            // As with the size, only the check counts here: the text, not the parsed direction,
            // goes on to PNGVIEW.
            if (!cad::picture::ParseView(value, view, error)) {
                error = "--png-view: " + error;
                return false;
            }
            options.pngView = value;
        } else if (cmdline::IsOption(arg, "--out-dir")) {
            if (!cmdline::TakeValue(args, i, "--out-dir", value, error)) return false;
            // main takes an empty folder as no folder given, and would then write beside the
            // scans.
            if (value.empty()) {
                error = "--out-dir needs a folder";
                return false;
            }
            options.outDir = value;
        } else if (arg.compare(0, 2, "-j") == 0 || cmdline::IsOption(arg, "--jobs")) {
            // Anything that begins with "-j" comes here. "--jumps" and "--jump-angle" don't,
            // because their second character is a dash.
            if (!TakeJobs(args, i, options.jobs, error)) return false;
        } else if (cmdline::IsFlag(arg, "--timings", error)) {
            // IsFlag can recognise the flag and still report an error, so a match alone isn't
            // enough to accept it.
            if (!error.empty()) return false;
            options.timings = true;
        } else if (cmdline::IsOption(arg, "--precision")) {
            if (!cmdline::TakeValue(args, i, "--precision", value, error)) return false;
            // At most two digits: the value goes on as DXFOUTPREC takes it.
            long long places = 0;
            // The tests work on the text because the text itself is stored. "16" passes; "17" is
            // short enough but out of range; "007" is refused for its length although its value
            // would fit; a sign or a blank fails the digit test.
            if (value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos ||
                !cmdline::ParseWhole(value, {0, 16}, places)) {
                error = "--precision takes 0 to 16, not \"" + value + "\"";
                return false;
            }
            // dxfPrecision holds either a number or the word binary, so whichever of the two
            // options came first shows here. The --binary branch makes the opposite test, which
            // makes the order of the two irrelevant. An unset optional never equals the word, so
            // no separate test is needed.
            if (options.dxfPrecision == "binary") {
                error = "--precision and --binary cannot be given together";
                return false;
            }
            options.dxfPrecision = value;
        } else if (cmdline::IsFlag(arg, "--binary", error)) {
            if (!error.empty()) return false;
            // The first half is needed because an unset optional also compares as different from
            // "binary"; without it a plain --binary would be refused. Giving --binary twice is
            // allowed.
            if (options.dxfPrecision && options.dxfPrecision != "binary") {
                error = "--precision and --binary cannot be given together";
                return false;
            }
            options.dxfPrecision = "binary";
        } else if (cmdline::IsOption(arg, "--vernum")) {
            if (!cmdline::TakeValue(args, i, "--vernum", value, error)) return false;
            // Not checked here: RunMorvane offers the text to the host as _VERNUM before any scan
            // is converted, and a refusal there is reported as a usage error too.
            options.vernum = value;
        } else if (cmdline::IsOption(arg, "--simplify")) {
            double tolerance = 0;
            // The value is read only when one was taken, and into a local, so simplify stays unset
            // on failure. Whether it is set is what later decides that the scan is simplified at
            // all.
            if (!cmdline::TakeValue(args, i, "--simplify", value, error) ||
                !cmdline::ReadTolerance("--simplify", value, tolerance, error))
                return false;
            options.simplify = tolerance;
        } else if (cmdline::IsOption(arg, "--jumps")) {
            bool cut = true;
            if (!cmdline::TakeValue(args, i, "--jumps", value, error) ||
                !cmdline::ReadJumps("--jumps", value, cut, error))
                return false;
            // Set only when the option was given; otherwise RunMorvane leaves the default of
            // contract::ImportSettings in place. The jump angle below works the same way.
            options.cutJumps = cut;
        } else if (cmdline::IsOption(arg, "--jump-angle")) {
            double degrees = 0;
            if (!cmdline::TakeValue(args, i, "--jump-angle", value, error) ||
                !cmdline::ReadJumpAngle("--jump-angle", value, degrees, error))
                return false;
            options.jumpAngle = degrees;
        } else if (cmdline::IsOption(arg, "--units")) {
            const std::vector<std::string> names(std::begin(pix::kUnitNames), std::end(pix::kUnitNames));
            size_t chosen = 0;
            if (!cmdline::TakeValue(args, i, "--units", value, error) ||
                !cmdline::ReadChoice("--units", value, names, chosen, error))
                return false;
            // The table's own spelling is stored, not the typed one, because InsunitsOf compares
            // letter for letter and answers "4" for a name it doesn't find. So a choice matched to
            // "ft" gives "2", however it was typed.
            options.units = names[chosen];
        } else if (cmdline::IsOption(arg, "--classes")) {
            std::vector<bool> classes;
            if (!cmdline::TakeValue(args, i, "--classes", value, error) ||
                !cmdline::ReadClasses("--classes", value, classes, error))
                return false;
            // A second --classes replaces the first list and doesn't add to it: "--classes 2
            // --classes 9" keeps class 9 alone. Several classes belong in one list, as in "2,9".
            options.classes = classes;
        } else if (cmdline::IsOption(arg, "--max-faces")) {
            if (!cmdline::TakeValue(args, i, "--max-faces", value, error) ||
                !cmdline::ReadMaxFaces("--max-faces", value, options.maxFaces, error))
                return false;
            maxFacesGiven = true;
        } else if (cmdline::IsOption(arg, "--max-edge")) {
            if (!cmdline::TakeValue(args, i, "--max-edge", value, error) ||
                !cmdline::ReadMaxEdge("--max-edge", value, options.maxEdge, error))
                return false;
            maxEdgeGiven = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Comes before the checks below so that --help works alone, without a scan or the partner of
    // another option.
    if (options.help) return true;
    // Possible only now that the walk is over, as --max-faces may stand before --simplify.
    // RunMorvane uses both limits only to build the simplifier's settings, so without --simplify
    // they would have no effect.
    if (maxFacesGiven && !options.simplify) {
        error = "--max-faces needs --simplify TOL";
        return false;
    }
    if (maxEdgeGiven && !options.simplify) {
        error = "--max-edge needs --simplify TOL";
        return false;
    }
    // Without a picture to save, the size would be set in the host and change nothing, so it is
    // refused rather than ignored. The same holds for the view below.
    if (options.pngSize && options.png.empty()) {
        error = "--png-size needs --png FILE.png";
        return false;
    }
    if (options.pngView && options.png.empty()) {
        error = "--png-view needs --png FILE.png";
        return false;
    }
    if (scans.empty()) {
        error = "no scan file given";
        return false;
    }
    // For a single scan main replaces output with the path inside the folder, so a name given with
    // -o would be lost.
    if (!options.output.empty() && !options.outDir.empty()) {
        error = "-o and --out-dir cannot be given together";
        return false;
    }
    // Options that name the output of one import.
    if (scans.size() > 1 && !options.output.empty()) {
        error = "-o names the drawing of a single scan; with several scans, use --out-dir";
        return false;
    }
    if (scans.size() > 1 && !options.png.empty()) {
        error = "--png names the picture of a single scan";
        return false;
    }
    // Reached only when every check has passed. The number of scans decides the way on: main runs
    // a single one through RunMorvane, which reads scan, and several through RunMorvaneBatch. With
    // several, scan is left as it was.
    options.scans = scans;
    if (scans.size() == 1) options.scan = scans[0];
    return true;
}

// Used by RunMorvane when no output was given: "scans/a.pix" gives "scans/a.dxf". A scan already
// named .dxf gives its own path, which RunMorvane then refuses, as the drawing would be written
// over the scan.
std::string DefaultOutputPath(const std::string& scan) { return fileio::ReplaceExtension(scan, "dxf"); }
