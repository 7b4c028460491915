#pragma once
// The bytes of a file: its start first, to tell quickly whether it is worth
// reading, then all of it in one go.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pix {

class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Opens the regular file at `utf8Path`. Devices, pipes and folders are
    // refused, so that no read ever waits for a writer or runs forever. On
    // failure returns false and sets `error` to what went wrong ("cannot open:
    // No such file or directory"), without the file name.
    bool Open(const std::string& utf8Path, std::string& error);

    // Reads the first `count` bytes (all of a shorter file); View() shows them.
    bool ReadStart(size_t count, std::string& error) {
        return ReadFirst(count < m_fileSize ? count : m_fileSize, error);
    }
    // Reads the whole file; View() shows it.
    bool ReadAll(std::string& error) { return ReadFirst(m_fileSize, error); }

    std::string_view View() const { return {m_data, m_size}; }
    size_t FileSize() const { return m_fileSize; }

private:
    bool ReadFirst(size_t count, std::string& error);

    void Release();

    int m_fd = -1;
    size_t m_fileSize = 0;
    char* m_data = nullptr;  // a large block (on_array.h) of m_capacity
    size_t m_capacity = 0;
    size_t m_size = 0;
};

}  // namespace pix
