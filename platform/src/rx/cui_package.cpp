/*
 * Finds the menu group name in a customization file, which may be a zip package or bare XML.
 * ReadMenuGroup loads the whole file into memory; for a package it lists the central directory,
 * unpacks the first part called MenuGroup.cui and passes the text to MenuGroupFromXml, while bare
 * XML goes there directly. The zip readers work on offsets taken from the file, so each offset is
 * checked against the data size before bytes are read. An empty group with a true result means
 * that no name was obtained, which differs from a failure.
 */
#include "rx/cui_package.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cad/cstring.h"
#include "common/text_util.h"

#if CAD_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// 64 MiB for the whole file and, below, 16 MiB for one unpacked part. The second limit is checked
// before the output buffer is allocated from a size the file claims.
constexpr size_t kMaxPackageBytes = 64u << 20;
constexpr size_t kMaxPartBytes = 16u << 20;

// Reads a little-endian value: bytes 34 12 (hex) give 0x1234. The cast to unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the upper bits. There is no bounds check, so
// the caller must know that at + 1 lies inside the data.
uint32_t Read16(const std::string& d, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8;
}
uint32_t Read32(const std::string& d, size_t at) { return Read16(d, at) | Read16(d, at + 2) << 16; }

struct ZipEntry {
    std::string name;
    uint32_t method = 0, compressedSize = 0, size = 0, localOffset = 0;
};

bool IsZip(const std::string& data) { return data.size() >= 4 && Read32(data, 0) == 0x04034b50u; }

// Fills ENTRIES from the central directory, in directory order. On failure the entries read so far
// remain in the vector, so use them only after a true result.
bool ListEntries(const std::string& data, std::vector<ZipEntry>& entries, std::string& error) {
    // The end-of-central-directory record: the last 22 bytes plus a comment.
    if (data.size() < 22) {
        error = "the package is truncated";
        return false;
    }
    size_t end = std::string::npos;
    // A zip comment has at most 65535 bytes, which bounds the search. For a file of 100000 bytes
    // the lowest position tried is 100000 - 22 - 65535 = 34443.
    size_t lowest = data.size() > 22 + 0xFFFF ? data.size() - 22 - 0xFFFF : 0;
    // The test decrements, so the first position tried is size - 22 and the last is LOWEST itself,
    // without the unsigned counter wrapping inside the body.
    for (size_t at = data.size() - 22 + 1; at-- > lowest;) {
        if (Read32(data, at) == 0x06054b50u) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) {
        error = "the package has no central directory";
        return false;
    }
    uint32_t count = Read16(data, end + 10);
    size_t at = Read32(data, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        // The fixed part of a directory entry is 46 bytes, so this one check covers the reads at
        // offsets up to 42 below.
        if (at + 46 > data.size() || Read32(data, at) != 0x02014b50u) {
            error = "the package's central directory is damaged";
            return false;
        }
        ZipEntry e;
        e.method = Read16(data, at + 10);
        e.compressedSize = Read32(data, at + 20);
        e.size = Read32(data, at + 24);
        uint32_t nameLength = Read16(data, at + 28);
        uint32_t extraLength = Read16(data, at + 30);
        uint32_t commentLength = Read16(data, at + 32);
        e.localOffset = Read32(data, at + 42);
        if (at + 46 + nameLength > data.size()) {
            error = "the package's central directory is damaged";
            return false;
        }
        e.name = data.substr(at + 46, nameLength);
        entries.push_back(std::move(e));
        // A 13-byte name with no extra field or comment moves on by 59 bytes. A step past the end
        // is caught by the check at the top of the next round.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

bool ReadEntry(const std::string& data, const ZipEntry& e, std::string& out, std::string& error) {
    size_t at = e.localOffset;
    if (at + 30 > data.size() || Read32(data, at) != 0x04034b50u) {
        error = "the part " + e.name + " is damaged";
        return false;
    }
    // The data begins after the local header's own name and extra field, whose lengths can differ
    // from those in the directory. With offset 0, a 13-byte name and no extra field, it starts at
    // 43.
    size_t start = at + 30 + Read16(data, at + 26) + Read16(data, at + 28);
    // START is compared first, so the subtraction cannot wrap below zero. The sizes come from the
    // directory because a local header may leave them zero.
    if (start > data.size() || e.compressedSize > data.size() - start || e.size > kMaxPartBytes) {
        error = "the part " + e.name + " is damaged";
        return false;
    }
    if (e.method == 0) {
        out = data.substr(start, e.compressedSize);
        return true;
    }
#if CAD_HAVE_ZLIB
    if (e.method == 8) {
        out.assign(e.size, '\0');
        z_stream z{};
        // The negative window size selects raw deflate data, the form zip parts use, without a
        // zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            error = "cannot unpack the part " + e.name;
            return false;
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + start));
        z.avail_in = e.compressedSize;
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = e.size;
        // The output buffer has the full declared size, so a single call must reach the end of the
        // stream. A part that is shorter or longer than declared fails the check below.
        int status = inflate(&z, Z_FINISH);
        size_t produced = e.size - z.avail_out;
        inflateEnd(&z);
        if (status != Z_STREAM_END || produced != e.size) {
            error = "the part " + e.name + " is damaged";
            return false;
        }
        return true;
    }
#endif
    error = "the part " + e.name + " is packed in a way this host cannot read";
    return false;
}

// Keep this in step with the methods ReadEntry handles: ReadMenuGroup asks here first, to tell an
// unsupported packing from a damaged part.
bool CanUnpack(uint32_t method) {
#if CAD_HAVE_ZLIB
    return method == 0 || method == 8;
#else
    return method == 0;
#endif
}

std::string BaseName(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Decodes in a single pass, so the output is not decoded again: "&amp;lt;" becomes "&lt;", not
// "<". An ampersand that starts none of the five entities is copied unchanged.
std::string DecodeXmlText(const std::string& s) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (s.compare(i, std::strlen(entity), entity) == 0) {
                    out += c;
                    i += std::strlen(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += s[i++];
    }
    return cad::text::Trim(out);
}

}  // namespace

namespace cad::cui {

std::wstring MenuGroupFromXml(const std::string& xml) {
    size_t at = 0;
    for (;;) {
        at = xml.find("<MenuGroup", at);
        if (at == std::string::npos) return std::wstring();
        // The character after the 10 of "<MenuGroup" must end the element name, so
        // "<MenuGroupRoot>" is passed over and the search goes on.
        char next = at + 10 < xml.size() ? xml[at + 10] : '\0';
        if (next == ' ' || next == '>' || next == '\t' || next == '\n' || next == '\r' || next == '/') break;
        at += 10;
    }
    size_t tagEnd = xml.find('>', at);
    if (tagEnd == std::string::npos) return std::wstring();
    std::string tag = xml.substr(at, tagEnd - at);
    // The group named by the element's Name attribute, or by its first Name child.
    for (size_t a = tag.find("Name"); a != std::string::npos; a = tag.find("Name", a + 4)) {
        // White space must come before the word, so DisplayName="x" does not count as Name.
        char before = a > 0 ? tag[a - 1] : ' ';
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
        size_t eq = tag.find_first_not_of(" \t\r\n", a + 4);
        if (eq == std::string::npos || tag[eq] != '=') continue;
        size_t quote = tag.find_first_not_of(" \t\r\n", eq + 1);
        if (quote == std::string::npos || (tag[quote] != '"' && tag[quote] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so an apostrophe may stand
        // inside double quotes.
        size_t close = tag.find(tag[quote], quote + 1);
        if (close == std::string::npos) continue;
        return cad::FromUtf8(DecodeXmlText(tag.substr(quote + 1, close - quote - 1)));
    }
    size_t name = xml.find("<Name", tagEnd);
    // Skips longer element names such as "<NameList>"; only "<Name>" or "<Name " with attributes
    // is taken.
    while (name != std::string::npos && name + 5 < xml.size() && xml[name + 5] != '>' && xml[name + 5] != ' ')
        name = xml.find("<Name", name + 5);
    if (name == std::string::npos) return std::wstring();
    size_t open = xml.find('>', name);
    size_t close = open == std::string::npos ? std::string::npos : xml.find("</Name>", open);
    if (close == std::string::npos) return std::wstring();
    return cad::FromUtf8(DecodeXmlText(xml.substr(open + 1, close - open - 1)));
}

bool ReadMenuGroup(const std::string& path, std::wstring& group, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::string data;
    char buffer[65536];
    // The last short block makes read fail but still has a count. A file of 70000 bytes comes as
    // 65536 and then 4464, and the next count of 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        data.append(buffer, static_cast<size_t>(in.gcount()));
        if (data.size() > kMaxPackageBytes) {
            error = "the file is too large for a customization file";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    // GROUP is left untouched by the failures above and is empty on those below.
    group.clear();
    if (!IsZip(data)) {
        // This separates a foreign file, which is an error, from a customization file that names
        // no group, which succeeds with an empty result.
        if (data.find("<MenuGroup") == std::string::npos) {
            error = "the file is not a customization package";
            return false;
        }
        group = MenuGroupFromXml(data);
        return true;
    }
    std::vector<ZipEntry> entries;
    if (!ListEntries(data, entries, error)) return false;
    for (const ZipEntry& e : entries) {
        if (!cad::text::EqualNoCase(BaseName(e.name), "MenuGroup.cui")) continue;
        // A part packed in a way this host cannot unpack leaves the group to
        // the caller's choice.
        if (!CanUnpack(e.method)) return true;
        std::string xml;
        if (!ReadEntry(data, e, xml, error)) return false;
        group = MenuGroupFromXml(xml);
        return true;
    }
    return true;
}

}  // namespace cad::cui
