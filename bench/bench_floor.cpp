// The floor of a DXF save: formatting the numbers a drawing holds with
// std::to_chars and writing as many bytes as its DXF file has, nothing else.
//
// usage: bench_floor DRAWING.dxf OUT [REPEATS]
//
// Reads DRAWING.dxf (a file morvane wrote), takes every number in it (reals
// as doubles, integers, handles), then, timed, formats them one per line into
// a 4 MB buffer that is written to OUT whenever it fills, and fills up to the
// size of DRAWING.dxf with blanks. Prints the median over REPEATS (default 3)
// runs: "floor S s BYTES bytes N numbers".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind : uint8_t { Real, Integer, Handle };

struct Number {
    Kind kind;
    double real;
    int64_t integer;
};

// The kind of value a group code carries, as the DXF reference assigns them;
// false for text.
bool NumberKind(int code, Kind& kind) {
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(1010, 1059)) {
        kind = Kind::Real;
        return true;
    }
    if (in(60, 99) || in(160, 179) || in(270, 299) || in(370, 389) || in(400, 409) || in(420, 429) || in(440, 459) ||
        in(1060, 1071)) {
        kind = Kind::Integer;
        return true;
    }
    if (code == 5 || code == 105 || in(320, 369) || in(390, 399) || in(480, 481) || code == 1005) {
        kind = Kind::Handle;
        return true;
    }
    return false;
}

std::vector<Number> ReadNumbers(const std::string& text) {
    std::vector<Number> numbers;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        int c = 0;
        const char* first = code.data() + code.find_first_not_of(' ');
        std::from_chars(first, code.data() + code.size(), c);
        Kind kind;
        if (!NumberKind(c, kind)) continue;
        Number n{kind, 0, 0};
        if (kind == Kind::Real)
            std::from_chars(value.data(), value.data() + value.size(), n.real);
        else
            std::from_chars(value.data(), value.data() + value.size(), n.integer, kind == Kind::Handle ? 16 : 10);
        numbers.push_back(n);
    }
    return numbers;
}

struct Output {
    int fd;
    std::unique_ptr<char[]> buffer;
    size_t capacity, used = 0;
    uint64_t total = 0;
    void flush() {
        size_t done = 0;
        while (done < used) {
            const ssize_t n = write(fd, buffer.get() + done, used - done);
            if (n <= 0) {
                std::perror("bench_floor: write");
                std::exit(1);
            }
            done += static_cast<size_t>(n);
        }
        total += used;
        used = 0;
    }
};

double WriteOnce(const std::vector<Number>& numbers, uint64_t bytes, const std::string& out) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::perror(out.c_str());
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    Output o{fd, std::unique_ptr<char[]>(new char[size_t{4} << 20]), size_t{4} << 20};
    for (const Number& n : numbers) {
        if (o.capacity - o.used < 64) o.flush();
        char* p = o.buffer.get() + o.used;
        char* const limit = p + 63;
        if (n.kind == Kind::Real)
            p = std::to_chars(p, limit, n.real).ptr;
        else if (n.kind == Kind::Integer)
            p = std::to_chars(p, limit, n.integer).ptr;
        else
            p = std::to_chars(p, limit, n.integer, 16).ptr;
        *p++ = '\n';
        o.used = static_cast<size_t>(p - o.buffer.get());
    }
    // The rest of the file's bytes: group codes and text, as blanks.
    while (o.total + o.used < bytes) {
        const size_t room = o.capacity - o.used;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(room, bytes - o.total - o.used));
        std::memset(o.buffer.get() + o.used, ' ', n);
        o.used += n;
        if (o.used == o.capacity) o.flush();
    }
    o.flush();
    close(fd);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: bench_floor DRAWING.dxf OUT [REPEATS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::vector<Number> numbers = ReadNumbers(text);
    const int repeats = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) times.push_back(WriteOnce(numbers, text.size(), argv[2]));
    std::sort(times.begin(), times.end());
    std::printf("floor %.3f s %zu bytes %zu numbers\n", times[times.size() / 2], text.size(), numbers.size());
    return 0;
}
