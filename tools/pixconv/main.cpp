// pixconv: converts PTX, E57, PLY, OBJ, STL and OFF scans into PIX files.
#include <cstdio>
#include <string>
#include <vector>

#include "ScanConvert.h"
#include "option_args.h"

namespace {

const char kUsage[] =
    "Usage: pixconv INPUT [-o OUTPUT.pix] [--encoding ascii|binary]\n"
    "\n"
    "Converts a scan in PTX, E57, PLY (ASCII or binary), OBJ, STL (ASCII or binary)\n"
    "or OFF into a PIX file; the format follows from INPUT's extension.\n"
    "\n"
    "  PTX   each scan becomes a point-grid with the scanner's rows and columns,\n"
    "        its transformation applied; points at 0 0 0 become missing points.\n"
    "        A file of several scans gives one PIX per scan: OUTPUT-1.pix, ...\n"
    "  E57   each scan of data3D: a structured scan (row and column indices) becomes\n"
    "        a point-grid of its rows and columns, cells without a valid point\n"
    "        missing; one whose points fill under 1 % of its grid, and any scan\n"
    "        without indices, becomes a cloud (a mesh of no faces). The pose is\n"
    "        applied; colour and intensity are dropped. Several scans: one PIX each.\n"
    "  PLY, OBJ, STL, OFF\n"
    "        meshes: triangles and quads as they are, larger polygons split into\n"
    "        triangles; each OBJ group is a mesh of its own; the corners of STL\n"
    "        triangles are joined where they coincide exactly; a file without\n"
    "        faces gives a mesh of no faces (its points). Normals, colours and\n"
    "        texture coordinates are dropped.\n"
    "\n"
    "Options:\n"
    "  -o OUTPUT.pix        where the PIX goes (default: beside INPUT, with the\n"
    "                       extension .pix); never INPUT itself\n"
    "  --encoding ascii|binary\n"
    "                       the PIX body (default binary). Binary stores float64\n"
    "                       coordinates unless the source held float32 only;\n"
    "                       ASCII writes every number in full.\n"
    "  -h, --help           show this text\n"
    "\n"
    "A damaged input is reported with the file and the place (line, or byte\n"
    "offset) and nothing is written.\n"
    "Exit status: 0 converted, 1 the input was refused or the output could not be\n"
    "written, 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc), inputs;
    scanfiles::ConvertRequest request;
    std::string error, value;
    bool ended = false;
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        if (ended || arg.empty() || arg[0] != '-' || arg == "-") {
            inputs.push_back(arg);
        } else if (arg == "--") {
            ended = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "-o" || IsOption(arg, "--output")) {
            if (TakeValue(args, i, arg == "-o" ? "-o" : "--output", value, error)) {
                request.output = value;
                if (value.empty()) error = "-o needs a file name";
            }
        } else if (IsOption(arg, "--encoding")) {
            if (TakeValue(args, i, "--encoding", value, error)) {
                if (value == "ascii")
                    request.encoding = scanfiles::Encoding::Ascii;
                else if (value == "binary")
                    request.encoding = scanfiles::Encoding::Binary;
                else
                    error = "--encoding takes ascii or binary, not \"" + value + "\"";
            }
        } else {
            error = "unknown option " + arg;
        }
    }
    if (error.empty() && inputs.size() != 1)
        error = inputs.empty() ? "no input file given" : "only one input file can be given";
    if (!error.empty()) {
        std::fprintf(stderr, "pixconv: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    request.input = inputs[0];
    std::vector<scanfiles::ConvertedFile> written;
    if (!scanfiles::ConvertScanFile(request, written, error)) {
        std::fprintf(stderr, "pixconv: %s\n", error.c_str());
        return 1;
    }
    for (const scanfiles::ConvertedFile& file : written) {
        for (const std::string& note : file.notes) std::fprintf(stderr, "pixconv: %s\n", note.c_str());
        std::printf("%s: %s\n", file.path.c_str(), file.summary.c_str());
    }
    return 0;
}
