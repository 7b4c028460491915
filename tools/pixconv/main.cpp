// pixconv: converts PTX, E57, LAS, PLY, OBJ, STL and OFF scans into PIX files.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "PixHeader.h"
#include "ScanConvert.h"
#include "SimplifyFile.h"
#include "class_options.h"
#include "fileio/interrupt_cleanup.h"
#include "fileio/path_text.h"
#include "jump_options.h"
#include "option_args.h"
#include "option_values.h"
#include "simplify_options.h"

namespace {

// The defaults quoted here, such as 1000000 faces or an angle of 6, are plain text. main sets none
// of them, so a changed default in the settings types must be carried over by hand. The unit list
// also stands here a second time, beside the names the parser reads from pix::kUnitNames.
const char kHelp[] =
    "Usage: pixconv INPUT [-o OUTPUT.pix] [--encoding ascii|binary] [--units UNITS]\n"
    "               [--classes LIST] [--simplify TOL [--max-faces N] [--max-edge L]\n"
    "               [--jumps cut|keep] [--jump-angle DEG]]\n"
    "\n"
    "Converts a scan in PTX, E57, LAS, PLY (ASCII or binary), OBJ, STL (ASCII or\n"
    "binary) or OFF into a PIX file; the format follows from INPUT's extension.\n"
    "\n"
    "  PTX   each scan becomes a point-grid with the scanner's rows and columns,\n"
    "        its transformation applied; points at 0 0 0 become missing points.\n"
    "        The scanner's registered position goes to the PIX header (scanner).\n"
    "        A file of several scans gives one PIX per scan: OUTPUT-1.pix, ...\n"
    "  E57   each scan of data3D: a structured scan (row and column indices) becomes\n"
    "        a point-grid of its rows and columns, cells without a valid point\n"
    "        missing; one whose points fill under 1 % of its grid, and any scan\n"
    "        without indices, becomes a cloud (a mesh of no faces). The pose is\n"
    "        applied; colour and intensity are kept. Several scans: one PIX each,\n"
    "        named after the scan's own name where it has one.\n"
    "        A grid's header says where the scanner stood (scanner): the pose's\n"
    "        translation, or the origin.\n"
    "  LAS   LAS 1.0 to 1.4, point formats 0 to 10: a cloud (a mesh of no faces)\n"
    "        of its points, X, Y and Z exactly as scaled and offset in the file,\n"
    "        with their colours (16-bit values rounded to 8 bits; a file whose\n"
    "        values never exceed 255 holds 8-bit ones, kept as they are) and\n"
    "        intensities. The units are those of the file's coordinate system\n"
    "        (metre m, foot ft, US survey foot us-ft), else unitless, said on\n"
    "        standard error. LAZ (compressed) files are refused: decompress them\n"
    "        to LAS first (laszip, PDAL).\n"
    "  PLY, OBJ, STL, OFF\n"
    "        meshes: triangles and quads as they are, larger polygons split into\n"
    "        triangles; each OBJ group is a mesh of its own; the corners of STL\n"
    "        triangles are joined where they coincide exactly; a file without\n"
    "        faces gives a mesh of no faces (its points). PLY colours and intensity\n"
    "        are kept; normals and texture coordinates are dropped.\n"
    "\n"
    "Options:\n"
    "  -o OUTPUT.pix        where the PIX goes (default: beside INPUT, with the\n"
    "                       extension .pix); never INPUT itself (a usage error)\n"
    "  --encoding ascii|binary\n"
    "                       the PIX body (default binary). Binary stores float64\n"
    "                       coordinates unless the source held float32 only;\n"
    "                       ASCII writes every number in full.\n"
    "  --units UNITS        what the coordinates measure, written as the PIX\n"
    "                       file's units: mm, cm, m, in, ft, us-ft or unitless\n"
    "                       (default: m for PTX and E57, which are in metres; a\n"
    "                       LAS file's own; unitless for PLY, OBJ, STL and OFF,\n"
    "                       which say none; a PIX file's own units). Nothing is\n"
    "                       converted.\n"
    "  --classes LIST       keep only the points of these classes (0 to 255,\n"
    "                       separated by commas: 2 or 2,9), of a LAS file or of a\n"
    "                       PLY cloud with a classification property; standard\n"
    "                       error tells how many were kept and left out. An input\n"
    "                       that records no classes is refused.\n"
    "  --simplify TOL       turn grids and meshes into triangle meshes in which no\n"
    "                       point lies farther than TOL (in the scan's units) from\n"
    "                       the surface: vertically for a height-grid, else as\n"
    "                       the distance to it; the outline and the edges of holes\n"
    "                       stay. A cloud of points (no faces) becomes a ground\n"
    "                       surface (TIN) of its own points, each point within\n"
    "                       TOL vertically. INPUT may then be a PIX file too (its\n"
    "                       output goes beside it as NAME-simplified.pix by\n"
    "                       default). Standard error tells the triangles before\n"
    "                       and after and the largest deviation measured.\n"
    "  --max-faces N        with --simplify, the most faces of one mesh (default\n"
    "                       1000000): a larger result is cut into several meshes\n"
    "  --max-edge L         with --simplify, a cloud's surface spans no gap in its\n"
    "                       points wider than L: it stays open over water, holes\n"
    "                       and bays of its outline (clouds only)\n"
    "  --jumps cut|keep     with --simplify, whether a grid whose scanner's\n"
    "                       position is known loses its faces across depth jumps\n"
    "                       before it is simplified (default cut; docs/jumps.md)\n"
    "  --jump-angle DEG     with --simplify, the jump angle (default 6): a face\n"
    "                       edge that runs at less than DEG degrees to the\n"
    "                       scanner's ray spans a jump\n"
    "  -h, --help           show this text\n"
    "An option's value is the next argument or follows '=' (--encoding=ascii).\n"
    "\n"
    "A damaged input is reported with the file and the place (line, or byte\n"
    "offset) and nothing is written.\n"
    "Exit status: 0 converted, 1 the input was refused or the output could not be\n"
    "written, 2 usage error.\n";

// The synopsis repeats the first lines of kHelp, so a new option has to be added in both places.
// It goes to UsageError together with the full text, whereas --help prints kHelp directly.
const cmdline::ProgramUsage kUsage = {"pixconv",
                                      "Usage: pixconv INPUT [-o OUTPUT.pix] [--encoding ascii|binary] [--units UNITS]\n"
                                      "               [--classes LIST] [--simplify TOL [--max-faces N] [--max-edge L]\n"
                                      "               [--jumps cut|keep] [--jump-angle DEG]]",
                                      kHelp};

}  // namespace

// Works in three stages: the loop reads the arguments into a request and two sets of settings, the
// checks after it refuse combinations that make no sense, and one converter call does the work.
// The string error links the stages: empty means go on, and the first message put there ends the
// run. Usage errors leave through UsageError, a failed conversion returns 1, and help or success
// returns 0.
int main(int argc, char** argv) {
    // An interrupt leaves no temporary file beside the output.
    fileio::CleanUpOnInterrupt();
    // The program name is skipped, so "pixconv a.ptx -o b.pix" gives three entries. The vector
    // does not change during the loop, which keeps the reference arg valid even when an option's
    // value is taken from the next entry.
    std::vector<std::string> args(argv + 1, argv + argc), inputs;
    scanfiles::ConvertRequest request;
    simplify::Settings simplifying;
    scanfiles::ReadSettings reading;
    // The settings have values before any option is read, so they cannot tell whether the user
    // gave one. These flags record that for the checks after the loop.
    bool simplifyGiven = false, maxFacesGiven = false, maxEdgeGiven = false, jumpsGiven = false;
    std::string error, value;
    // main never sets this itself. It is handed to IsOperand for every argument, so that call
    // alone can change it.
    bool ended = false;
    // The loop stops at the first error, so the message names the earliest mistake. It also means
    // that --help works only if nothing before it was refused.
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        // This test comes before all the option tests, so whatever it accepts becomes an input,
        // whatever its spelling. What it turns down must match a branch below or ends as an
        // unknown option.
        if (cmdline::IsOperand(arg, ended)) {
            inputs.push_back(arg);
        } else if (arg == "--") {
            continue;
        } else if (cmdline::IsHelp(arg)) {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "-o" || cmdline::IsOption(arg, "--output")) {
            // The spelling the user typed is passed on, so the short and the long form can be told
            // apart by TakeValue. The index goes along because a value may stand in the next
            // argument, which must then not be read as an input.
            if (cmdline::TakeValue(args, i, arg == "-o" ? "-o" : "--output", value, error)) {
                request.output = value;
                // An empty output name already means that no -o was given, as the check against
                // the input below shows. Without this refusal, "--output=" would quietly fall back
                // to the default place.
                if (value.empty()) error = "-o needs a file name";
            }
        } else if (cmdline::IsOption(arg, "--encoding")) {
            // The choice comes back as a position in the list, so the order of the list and the
            // test for 0 belong together: ascii is 0, binary is 1. If either call fails, the
            // request keeps its earlier encoding.
            size_t chosen = 0;
            if (cmdline::TakeValue(args, i, "--encoding", value, error) &&
                cmdline::ReadChoice("--encoding", value, {"ascii", "binary"}, chosen, error))
                request.encoding = chosen == 0 ? pix::Encoding::Ascii : pix::Encoding::Binary;
        } else if (cmdline::IsOption(arg, "--units")) {
            // The accepted names come from the PIX library's own table, so a unit added there is
            // accepted here at once. The chosen position indexes this same copy.
            const std::vector<std::string> names(std::begin(pix::kUnitNames), std::end(pix::kUnitNames));
            size_t chosen = 0;
            if (cmdline::TakeValue(args, i, "--units", value, error) &&
                cmdline::ReadChoice("--units", value, names, chosen, error))
                request.units = names[chosen];
        } else if (cmdline::IsOption(arg, "--classes")) {
            // A fresh list for each occurrence, copied only after it was read without error.
            // Repeated options therefore replace each other: "--classes 2 --classes 9" keeps class
            // 9 alone, while "2,9" keeps both.
            std::vector<bool> classes;
            if (cmdline::TakeValue(args, i, "--classes", value, error) &&
                cmdline::ReadClasses("--classes", value, classes, error))
                reading.classes = classes;
        } else if (cmdline::IsOption(arg, "--simplify")) {
            // The flag takes the reader's result, so it is set only by a tolerance that was
            // accepted. It later decides which of the two converters runs.
            if (cmdline::TakeValue(args, i, "--simplify", value, error))
                simplifyGiven = cmdline::ReadTolerance("--simplify", value, simplifying.tolerance, error);
        } else if (cmdline::IsOption(arg, "--max-faces")) {
            if (cmdline::TakeValue(args, i, "--max-faces", value, error))
                maxFacesGiven = cmdline::ReadMaxFaces("--max-faces", value, simplifying.maxFaces, error);
        } else if (cmdline::IsOption(arg, "--max-edge")) {
            if (cmdline::TakeValue(args, i, "--max-edge", value, error))
                maxEdgeGiven = cmdline::ReadMaxEdge("--max-edge", value, simplifying.maxEdge, error);
        } else if (cmdline::IsOption(arg, "--jumps")) {
            if (cmdline::TakeValue(args, i, "--jumps", value, error))
                jumpsGiven = cmdline::ReadJumps("--jumps", value, simplifying.cutJumps, error);
        } else if (cmdline::IsOption(arg, "--jump-angle")) {
            // Shares its flag with --jumps, because either option is pointless without --simplify
            // and one message covers both.
            if (cmdline::TakeValue(args, i, "--jump-angle", value, error))
                jumpsGiven = cmdline::ReadJumpAngle("--jump-angle", value, simplifying.jumpAngle, error);
        } else {
            error = "unknown option " + arg;
        }
    }
    // The dependent options are checked only after the loop, so their order is free: "--max-faces
    // 500 --simplify 0.01" is as good as the reverse. Each check first asks for an empty error, so
    // an earlier message is not overwritten.
    if (error.empty() && maxFacesGiven && !simplifyGiven) error = "--max-faces needs --simplify TOL";
    if (error.empty() && maxEdgeGiven && !simplifyGiven) error = "--max-edge needs --simplify TOL";
    if (error.empty() && jumpsGiven && !simplifyGiven) error = "--jumps and --jump-angle need --simplify TOL";
    // Exactly one input must remain. The checks that follow, and the request itself, use inputs[0]
    // and rely on this.
    if (error.empty() && inputs.size() != 1)
        error = inputs.empty() ? "no input file given" : "only one input file can be given";
    // The test for an empty error must come first: it proves that inputs[0] exists. Only a name
    // given with -o is compared here; with a default output the request's output stays empty.
    if (error.empty() && !request.output.empty() && fileio::SameFile(request.output, inputs[0]))
        error = "the output would be written over the input " + inputs[0] + "; give another file with -o";
    // Nothing has been converted up to this point, so a usage error leaves no output behind.
    if (!error.empty()) return cmdline::UsageError(kUsage, error, std::cerr);
    request.input = inputs[0];
    // The converter fills this list, which can hold several files because an input with several
    // scans gives one PIX for each.
    std::vector<scanfiles::ConvertedFile> written;
    std::vector<std::string> outcomes;
    // Both converters take the same request and reading settings and report failure through error.
    // Only the simplifying one receives outcomes, so after a plain conversion that list is empty
    // and its loop below prints nothing.
    const bool converted = simplifyGiven
                               ? simplify::SimplifyScanFile(request, simplifying, written, outcomes, error, reading)
                               : scanfiles::ConvertScanFile(request, written, error, reading);
    // On failure only the reason is printed; notes and summaries are left out, even if the list
    // already has entries.
    if (!converted) {
        std::fprintf(stderr, "pixconv: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : outcomes) std::fprintf(stderr, "pixconv: %s\n", line.c_str());
    // Standard output carries just one line for each file, its path and summary, so a script can
    // read it. Notes and outcomes go to standard error and do not mix with that list. Three scans
    // written as three files give three such lines.
    for (const scanfiles::ConvertedFile& file : written) {
        for (const std::string& note : file.notes) std::fprintf(stderr, "pixconv: %s\n", note.c_str());
        std::printf("%s: %s\n", file.path.c_str(), file.summary.c_str());
    }
    return 0;
}
