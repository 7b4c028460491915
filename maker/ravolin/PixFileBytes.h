#pragma once
// The whole content of a file, read in one go.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pix {

class FileBytes {
public:
    // Reads the regular file at `utf8Path`. On failure returns false and sets
    // `error` to what went wrong ("cannot open: No such file or directory"),
    // without the file name. Devices, pipes and folders are refused, so the
    // read never waits for a writer.
    bool Load(const std::string& utf8Path, std::string& error);

    std::string_view View() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
};

}  // namespace pix
