/*
 * Reads version strings embedded in an ELF file and finds the running executable's path.
 * ReadVersionInfo gets the bytes of the section named by kSectionName from ReadVersionSection,
 * then splits them into Name=text lines. ReadVersionSection walks the ELF header, the section
 * headers and the section name table, doing every read through ReadAt. Any failure along the way
 * yields an empty TVersionInfo rather than an error. ExecutablePath reads the /proc/self/exe link.
 */
#include "platform/version_info.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSectionName = ".qlt_version";
constexpr uint64_t kMaxSectionSize = 64 * 1024;

// Reads `size` bytes at `offset`; nullopt when the file is shorter.
std::optional<std::string> ReadAt(std::ifstream& file, uint64_t offset, uint64_t size) {
    std::string bytes(size, '\0');
    // An earlier failed read leaves eof or fail set, which would make this seek and every later
    // read fail; clearing the flags lets one stream serve all reads.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

// The contents of the version section of a 64-bit little-endian ELF file, or nullopt.
std::optional<std::string> ReadVersionSection(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return std::nullopt;
    Elf64_Ehdr header;
    const auto headerBytes = ReadAt(file, 0, sizeof header);
    if (!headerBytes)
        return std::nullopt;
    std::memcpy(&header, headerBytes->data(), sizeof header);
    // The header is copied as raw bytes, so only 64-bit little-endian files go on. They must also
    // have a section table whose entries are at least as large as Elf64_Shdr.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shoff == 0 || header.e_shentsize < sizeof(Elf64_Shdr)) {
        return std::nullopt;
    }
    const auto sectionHeader = [&](uint64_t index) -> std::optional<Elf64_Shdr> {
        const auto bytes =
            ReadAt(file, header.e_shoff + index * header.e_shentsize, sizeof(Elf64_Shdr));
        if (!bytes)
            return std::nullopt;
        Elf64_Shdr section;
        std::memcpy(&section, bytes->data(), sizeof section);
        return section;
    };
    // Files with very many sections keep the count and the name table index in section 0.
    const auto first = sectionHeader(0);
    if (!first)
        return std::nullopt;
    // An e_shnum of 0 or an e_shstrndx of SHN_XINDEX means the real value sits in section 0's
    // sh_size or sh_link. Both values are then capped so that later reads stay in bounds.
    const uint64_t count = header.e_shnum != 0 ? header.e_shnum : first->sh_size;
    const uint64_t namesIndex =
        header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first->sh_link;
    if (count > 0x10000 || namesIndex >= count)
        return std::nullopt;
    const auto namesHeader = sectionHeader(namesIndex);
    if (!namesHeader || namesHeader->sh_size > 16 * 1024 * 1024)
        return std::nullopt;
    const auto names = ReadAt(file, namesHeader->sh_offset, namesHeader->sh_size);
    if (!names)
        return std::nullopt;

    // Section 0 is the reserved null entry, so the search starts at 1 and returns the first
    // section with the wanted name.
    for (uint64_t i = 1; i < count; ++i) {
        const auto section = sectionHeader(i);
        if (!section)
            return std::nullopt;
        if (section->sh_name >= names->size() || section->sh_type == SHT_NOBITS)
            continue;
        // c_str stops the name at the table's end even when the last name has no zero byte of its
        // own.
        const std::string_view name(names->c_str() + section->sh_name);
        if (name != kSectionName)
            continue;
        if (section->sh_size > kMaxSectionSize)
            return std::nullopt;
        return ReadAt(file, section->sh_offset, section->sh_size);
    }
    return std::nullopt;
}

}  // namespace

TVersionInfo ReadVersionInfo(const std::string& fileName) {
    TVersionInfo info;
    const auto section = ReadVersionSection(fileName);
    if (!section)
        return info;
    // "Name=text" lines up to the first zero byte; a file built from several version sources
    // holds several blocks, of which the first counts.
    std::string_view text(section->c_str());
    while (!text.empty()) {
        // find gives npos for the last line, so min clamps end to the size, and the prefix removal
        // below then empties text instead of overflowing.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq);
        // The value is everything after the first '=', so "A=b=c" gives key A and value b=c. Keys
        // are compared exactly, and a later line with the same key overwrites an earlier one.
        const std::string value(line.substr(eq + 1));
        if (key == "FileVersion")
            info.fileVersion = value;
        if (key == "FileDescription")
            info.description = value;
        if (key == "LegalCopyright")
            info.copyright = value;
    }
    return info;
}

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink writes no zero byte and fills the whole buffer when the path may be cut off, so
        // only a shorter result is trusted. Otherwise the buffer doubles and the call repeats.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}
