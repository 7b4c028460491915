/*
 * Converts between the text of a registry file and a Store of keys and values. Parse brings its
 * input to UTF-8 and goes through it line by line, the last key header deciding where values go,
 * and ParseData turns the text after = into a typed Value. Serialize writes the same syntax back
 * as UTF-8 without a byte order mark. String types keep their data in text, REG_DWORD in dword and
 * other types in bytes; key paths and value names are compared without regard to case.
 */
#include "win32/registry_file.h"

#include <cstdio>

#include "cad/cstring.h"
#include "common/text_util.h"

namespace cad::registry {
namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
constexpr DWORD kRegBinary = 3;

// Starts at index 2 to skip the byte order mark, which the caller must supply; an odd last byte is
// ignored. A surrogate pair becomes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600.
std::string DecodeUtf16Le(const std::string& data) {
    std::wstring text;
    for (size_t i = 2; i + 1 < data.size(); i += 2) {
        uint32_t unit = static_cast<unsigned char>(data[i]) | static_cast<unsigned char>(data[i + 1]) << 8;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < data.size()) {
            uint32_t low = static_cast<unsigned char>(data[i + 2]) | static_cast<unsigned char>(data[i + 3]) << 8;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        text += static_cast<wchar_t>(unit);
    }
    return cad::ToUtf8(text);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <=, text that ends in a newline yields one more, empty line, and empty text yields a
    // single empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Reads a quoted string at TEXT[AT] (the opening quote); AT ends after the
// closing one.
bool ReadQuoted(const std::string& text, size_t& at, std::string& out) {
    if (at >= text.size() || text[at] != '"') return false;
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        // A backslash may only stand before another backslash or a quote; anything else after it
        // fails the whole string.
        if (c == '\\') {
            if (++at >= text.size()) return false;
            c = text[at];
            if (c != '\\' && c != '"') return false;
        }
        out += c;
    }
    return false;
}

// Empty text is a valid value of no bytes, but an empty item fails: "01,02" gives two bytes, "01,"
// is refused.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& bytes) {
    std::string t = cad::text::Trim(text);
    if (t.empty()) return true;
    size_t at = 0;
    for (;;) {
        size_t comma = t.find(',', at);
        std::string byte = cad::text::Trim(t.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (byte.empty() || byte.size() > 2 || byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

std::wstring Utf16LeBytesToText(const std::vector<uint8_t>& bytes) {
    // DecodeUtf16Le skips two bytes, so a byte order mark is put before the data to keep its first
    // character.
    std::string data = "\xFF\xFE";
    data.append(bytes.begin(), bytes.end());
    std::wstring text = cad::FromUtf8(DecodeUtf16Le(data));
    // Only the terminator goes: NULs before it are part of the text, and the
    // text is written back with them and one terminator.
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

std::vector<uint8_t> TextToUtf16LeBytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    auto unit = [&](uint32_t u) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        // What is no character (a lone surrogate, read from invalid UTF-8)
        // is written as U+FFFD, as the quoted form writes it.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            // The reverse of the pairing in DecodeUtf16Le: 0x1F600 leaves 0xF600, whose upper bits
            // 0x3D and lower ten bits 0x200 give D83D DE00.
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    // The one terminator that Utf16LeBytesToText takes off again.
    unit(0);
    return bytes;
}

// The prefix of DATA picks the form: a quote, "dword:" or "hex". VALUE's name is left alone, and
// on failure PROBLEM holds the reason, to which Parse adds the line number.
bool ParseData(const std::string& data, Value& value, std::string& problem) {
    if (!data.empty() && data[0] == '"') {
        size_t at = 0;
        std::string text;
        // Only blanks may follow the closing quote.
        if (!ReadQuoted(data, at, text) || !cad::text::Trim(data.substr(at)).empty()) {
            problem = "a string value is not quoted properly";
            return false;
        }
        value.type = REG_SZ;
        value.text = cad::FromUtf8(text);
        return true;
    }
    if (data.compare(0, 6, "dword:") == 0) {
        std::string digits = cad::text::Trim(data.substr(6));
        // Eight hex digits are the most that 32 bits hold, so the cast after stoul loses nothing.
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            problem = "a dword value is not 1 to 8 hexadecimal digits";
            return false;
        }
        value.type = REG_DWORD;
        value.dword = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
        return true;
    }
    if (data.compare(0, 3, "hex") == 0) {
        size_t colon = data.find(':');
        std::string kind = data.substr(3, colon == std::string::npos ? std::string::npos : colon - 3);
        DWORD type = kRegBinary;
        if (!kind.empty()) {
            // KIND is what stands between "hex" and the colon: "(7)" gives type 7. The search from
            // index 1 must stop first at the closing bracket, so only hex digits stand inside, and
            // the limit of 10 characters leaves at most 8 of them.
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
                kind.find_first_not_of("0123456789abcdefABCDEF", 1) != kind.size() - 1 || kind.size() > 10) {
                problem = "a hex value has an unreadable type";
                return false;
            }
            type = static_cast<DWORD>(std::stoul(kind.substr(1, kind.size() - 2), nullptr, 16));
        }
        if (colon == std::string::npos || !ParseHexBytes(data.substr(colon + 1), value.bytes)) {
            problem = "a hex value has unreadable bytes";
            return false;
        }
        value.type = type;
        // String types move from BYTES to TEXT, so they are held the same way whether they came
        // quoted or as hex.
        if (type == REG_SZ || type == 2) {
            value.text = Utf16LeBytesToText(value.bytes);
            value.bytes.clear();
        }
        return true;
    }
    problem = "a value is neither a string, a dword nor hex bytes";
    return false;
}

// Escapes the two characters ReadQuoted unescapes. Going byte by byte works because the bytes of a
// multi-byte UTF-8 character are all 0x80 or above.
std::string Quote(const std::wstring& text) {
    std::string out = "\"";
    for (char c : cad::ToUtf8(text)) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buffer[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", bytes[i]);
        out += (i ? "," : "") + std::string(buffer);
    }
    return out;
}

// A line break inside quotes would be split by SplitLines on reading, so text with a character
// below 0x20 is written as hex instead.
bool NeedsHex(const std::wstring& text) {
    for (wchar_t c : text)
        if (c < 0x20) return true;
    return false;
}

}  // namespace

// The pointer leads into values and is good only until that vector grows or shrinks.
Value* Key::find(const std::wstring& name) {
    for (Value& v : values)
        if (cad::text::EqualNoCase(v.name, name)) return &v;
    return nullptr;
}

Key* Store::find(const std::wstring& path) {
    for (Key& k : keys)
        if (cad::text::EqualNoCase(k.path, path)) return &k;
    return nullptr;
}

// A new key is appended with the case given here; one already present keeps its own.
Key& Store::ensure(const std::wstring& path) {
    if (Key* k = find(path)) return *k;
    keys.push_back({path, {}});
    return keys.back();
}

// A path also exists when only a key below it is listed: HKEY_CURRENT_USER\A\B makes
// HKEY_CURRENT_USER\A exist. Asking for a backslash right after the prefix keeps \A from matching
// \AB.
bool Store::exists(const std::wstring& path) const {
    for (const Key& k : keys) {
        if (cad::text::EqualNoCase(k.path, path)) return true;
        if (k.path.size() > path.size() && k.path[path.size()] == L'\\' &&
            cad::text::EqualNoCase(std::wstring_view(k.path).substr(0, path.size()), path))
            return true;
    }
    return false;
}

// Merges into STORE as it reads, so after a failure STORE still holds the changes made by the
// lines before the bad one.
bool Parse(const std::string& data, Store& store, std::string& error) {
    std::string text = data;
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE)
        text = DecodeUtf16Le(text);
    else if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<std::string> lines = SplitLines(text);
    bool header = false;
    Key* key = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t lineNumber = i + 1;
        std::string line = cad::text::Trim(lines[i]);
        // The number was taken before continuation lines are joined, so an error in a long hex
        // value names its first line.
        auto fail = [&](const std::string& problem) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        };
        if (line.empty() || line[0] == ';') continue;
        if (!header) {
            if (line != kHeader) return fail("the file does not begin with \"" + std::string(kHeader) + "\"");
            header = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) return fail("a key name is not closed with ]");
            bool remove = line[1] == '-';
            // Cuts off the brackets and the minus: "[-HKEY_X]" has 9 characters, and substr(2, 6)
            // gives HKEY_X.
            std::wstring path = cad::FromUtf8(line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2)));
            if (path.compare(0, 5, L"HKEY_") != 0) return fail("a key does not begin with a root (HKEY_...)");
            if (remove) {
                // A removed key takes all keys below it along; when nothing matches, that is no
                // error.
                std::erase_if(store.keys, [&](const Key& k) {
                    return cad::text::EqualNoCase(k.path, path) ||
                           (k.path.size() > path.size() && k.path[path.size()] == L'\\' &&
                            cad::text::EqualNoCase(std::wstring_view(k.path).substr(0, path.size()), path));
                });
                // The erase may have removed or moved the key in use, so a value needs a new key
                // header after this.
                key = nullptr;
            } else {
                key = &store.ensure(path);
            }
            continue;
        }
        if (!key) return fail("a value stands outside any key");
        // Hex data may go on over several lines, each but the last ending in '\'.
        while (!line.empty() && line.back() == '\\' && i + 1 < lines.size())
            line.pop_back(), line += cad::text::Trim(lines[++i]);
        Value value;
        size_t at = 0;
        std::string name;
        // @ stands for the key's default value, kept under an empty name.
        if (line[0] == '@') {
            at = 1;
        } else if (!ReadQuoted(line, at, name)) {
            return fail("a value name is not quoted properly");
        }
        value.name = cad::FromUtf8(name);
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size() || line[at] != '=') return fail("a value name is not followed by =");
        std::string dataText = cad::text::Trim(line.substr(at + 1));
        // A bare minus deletes the value of that name, if there is one.
        if (dataText == "-") {
            std::erase_if(key->values, [&](const Value& v) { return cad::text::EqualNoCase(v.name, value.name); });
            continue;
        }
        std::string problem;
        if (!ParseData(dataText, value, problem)) return fail(problem);
        // A later entry replaces the earlier one, its name's case included, unlike RegSetValueExW,
        // which keeps the first spelling.
        if (Value* old = key->find(value.name))
            *old = value;
        else
            key->values.push_back(value);
    }
    // Reached without a header when the input holds only blank lines and comments.
    if (!header) {
        error = "the file does not begin with \"" + std::string(kHeader) + "\"";
        return false;
    }
    return true;
}

std::string Serialize(const Store& store) {
    std::string out = std::string(kHeader) + "\r\n\r\n";
    char buffer[16];
    for (const Key& k : store.keys) {
        out += "[" + cad::ToUtf8(k.path) + "]\r\n";
        for (const Value& v : k.values) {
            out += v.name.empty() ? "@" : Quote(v.name);
            out += "=";
            // Type 2 goes out as hex even for plain text, because a quoted string reads back as
            // REG_SZ.
            if (v.type == REG_DWORD) {
                std::snprintf(buffer, sizeof buffer, "%08x", v.dword);
                out += "dword:" + std::string(buffer);
            } else if ((v.type == REG_SZ || v.type == 2) && (v.type == 2 || NeedsHex(v.text))) {
                out += "hex(" + std::to_string(v.type) + "):" + HexBytes(TextToUtf16LeBytes(v.text));
            } else if (v.type == REG_SZ) {
                out += Quote(v.text);
            } else if (v.type == kRegBinary) {
                out += "hex:" + HexBytes(v.bytes);
            } else {
                // ParseData reads the type in base 16, so type 11 must be written as hex(b).
                std::snprintf(buffer, sizeof buffer, "%x", v.type);
                out += "hex(" + std::string(buffer) + "):" + HexBytes(v.bytes);
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace cad::registry
