// Fuzz target of cadhost's script reader: each input is a script, run as
// `cadhost --load Morvane.arx SCRIPT` runs it, with the module's commands,
// prompts and dialog answered from the script and DXFOUT saving the drawing.
//
// The session works in a scratch folder of its own that holds a few scans (and
// a copy of the module) under short names. Scripts that name a path with a '/'
// are skipped: the fuzzer may run as root, and nothing it makes up may write
// outside the scratch folder. After each script the folder is put back as it
// was, so every input runs on the same files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cadhost_options.h"
#include "cadhost_session.h"
#include "fuzz_check.h"
#include "line_input.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool SameStat(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_mode == b.st_mode;
}

class Scratch {
public:
    Scratch() {
        const char* root = std::getenv("FUZZ_SCRATCH_ROOT");
        fs::path base = root && *root                   ? fs::path(root)
                        : access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                        : fs::temp_directory_path();
        std::string pattern = (base / "fuzz_cadhost.XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "the scratch folder can be made");
        m_folder = pattern;
        const fs::path samples = MORVANE_SAMPLES;
        Add("vase.pix", ReadWhole(samples / "vase-turntable-24x37-binary.pix"));
        Add("relief.pix", ReadWhole(samples / "relief-40x30-ascii.pix"));
        Add("cylinder.pix", ReadWhole(samples / "cylinder-section-20x25-binary-float64.pix"));
        Add("meshes.pix", ReadWhole(samples / "meshes-3-ascii.pix"));
        Add("holes.pix", ReadWhole(samples / "relief-holes-40x30-ascii.pix"));
        Add("refused.pix", "PIX 1\nencoding ascii\nkind point-grid\nrows 2\ncolumns 2\nend_header\n0 0 0\n");
        Add("Morvane.arx", ReadWhole(MORVANE_MODULE));
        m_home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_inside = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        FUZZ_CHECK(m_home >= 0 && m_inside >= 0, "the scratch folder can be entered");
        setenv("CADHOST_REGISTRY", (m_folder / "registry.reg").c_str(), 1);
        setenv("CADHOST_OPEN", "true", 1);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // The session's relative paths are taken in the scratch folder; libFuzzer's
    // own (corpus, artifacts) in the folder it was started in.
    void Enter() { FUZZ_CHECK(fchdir(m_inside) == 0, "the scratch folder can be entered"); }
    void Leave() { FUZZ_CHECK(fchdir(m_home) == 0, "the starting folder can be entered again"); }

    // Removes what the last script made and puts back what it changed.
    void Restore() {
        std::error_code ec;
        for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            bool seed = false;
            for (const File& f : m_files) seed = seed || f.name == name;
            if (!seed) fs::remove_all(it->path(), ec);
        }
        for (File& f : m_files) {
            struct stat now {};
            if (lstat((m_folder / f.name).c_str(), &now) == 0 && SameStat(now, f.written)) continue;
            fs::remove_all(m_folder / f.name, ec);
            Write(f);
        }
    }

private:
    struct File {
        std::string name, bytes;
        struct stat written {};
    };

    void Add(const std::string& name, std::string bytes) {
        m_files.push_back({name, std::move(bytes)});
        Write(m_files.back());
    }

    void Write(File& f) {
        const fs::path path = m_folder / f.name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << f.bytes;
        FUZZ_CHECK(lstat(path.c_str(), &f.written) == 0, "a scratch file can be written");
    }

    fs::path m_folder;
    int m_home = -1, m_inside = -1;
    std::vector<File> m_files;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::memchr(data, '/', size)) return -1;
    Scratch& scratch = TheScratch();
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    LineInput input(script, "fuzz.scr", false);
    CadhostOptions options;
    options.modules.push_back(MORVANE_MODULE);
    std::ostringstream transcript, windows;
    scratch.Enter();
    const int status = RunCadhost(options, input, transcript, windows);
    FUZZ_CHECK(status == 0 || status == 1, "a script ends with status 0 or 1");
    scratch.Restore();
    scratch.Leave();
    return 0;
}
