#include "platform/win/ElfSection.h"

#include "platform/win/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelto::win {
namespace {

// Copies `size` bytes at `offset` into `out`; false when they are not all there.
using ByteSource = std::function<bool(std::uint64_t offset, std::size_t size, char* out)>;

constexpr std::uint32_t kNoBitsSection = 8;  // SHT_NOBITS: takes no room in the file

struct Layout {
    bool wide = false;  // 64-bit
    std::size_t headerSize = 0;
    std::size_t sectionHeaderSize = 0;
};

std::uint64_t little(const char* bytes, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t index = width; index-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    return value;
}

struct SectionHeader {
    std::uint32_t nameOffset = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

class ElfReader {
public:
    ElfReader(ByteSource source, std::uint64_t fileSize) : m_source(std::move(source)), m_fileSize(fileSize) {}

    std::optional<std::string> section(std::string_view name, std::size_t limit, std::string* error)
    {
        std::vector<SectionHeader> headers;
        std::uint64_t namesIndex = 0;
        if (!readHeaders(headers, namesIndex, error))
            return std::nullopt;
        if (namesIndex >= headers.size())
            return failed(error, "its section names are missing");
        const SectionHeader& names = headers[namesIndex];
        for (const SectionHeader& header : headers) {
            if (header.nameOffset >= names.size || names.size - header.nameOffset < name.size() + 1)
                continue;
            std::string candidate(name.size() + 1, '\0');
            if (!within(names.offset + header.nameOffset, candidate.size())
                || !m_source(names.offset + header.nameOffset, candidate.size(), candidate.data()))
                return failed(error, "its section names are cut short");
            if (candidate.compare(0, name.size(), name) != 0 || candidate.back() != '\0')
                continue;
            return sectionBytes(header, name, limit, error);
        }
        return failed(error, "it has no section " + std::string(name));
    }

private:
    static std::optional<std::string> failed(std::string* error, const std::string& reason)
    {
        fail(error, reason);
        return std::nullopt;
    }

    bool within(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= m_fileSize && size <= m_fileSize - offset;
    }

    bool readHeaders(std::vector<SectionHeader>& headers, std::uint64_t& namesIndex, std::string* error)
    {
        char header[64] = {};
        if (!within(0, 52) || !m_source(0, 16, header) || std::memcmp(header, "\x7F" "ELF", 4) != 0)
            return fail(error, "it is not an ELF file");
        if (header[4] != 1 && header[4] != 2)
            return fail(error, "its ELF class is unknown");
        if (header[5] != 1)
            return fail(error, "it is not in little-endian order");
        Layout layout;
        layout.wide = header[4] == 2;
        layout.headerSize = layout.wide ? 64 : 52;
        layout.sectionHeaderSize = layout.wide ? 64 : 40;
        if (!within(0, layout.headerSize) || !m_source(0, layout.headerSize, header))
            return fail(error, "its header is cut short");
        const std::uint64_t tableOffset = layout.wide ? little(header + 40, 8) : little(header + 32, 4);
        const std::uint64_t entrySize = little(header + (layout.wide ? 58 : 46), 2);
        const std::uint64_t count = little(header + (layout.wide ? 60 : 48), 2);
        namesIndex = little(header + (layout.wide ? 62 : 50), 2);
        if (count == 0)
            return fail(error, "it has no section table");
        if (entrySize < layout.sectionHeaderSize || !within(tableOffset, entrySize * count))
            return fail(error, "its section table is damaged or cut short");
        headers.resize(count);
        std::vector<char> entry(layout.sectionHeaderSize);
        for (std::uint64_t index = 0; index < count; ++index) {
            if (!m_source(tableOffset + index * entrySize, entry.size(), entry.data()))
                return fail(error, "its section table cannot be read");
            SectionHeader& section = headers[index];
            section.nameOffset = static_cast<std::uint32_t>(little(entry.data(), 4));
            section.type = static_cast<std::uint32_t>(little(entry.data() + 4, 4));
            section.offset = layout.wide ? little(entry.data() + 24, 8) : little(entry.data() + 16, 4);
            section.size = layout.wide ? little(entry.data() + 32, 8) : little(entry.data() + 20, 4);
            if (section.type != kNoBitsSection && !within(section.offset, section.size))
                return fail(error, "a section lies beyond the end of the file");
        }
        return true;
    }

    std::optional<std::string> sectionBytes(const SectionHeader& header, std::string_view name, std::size_t limit,
                                            std::string* error)
    {
        if (header.type == kNoBitsSection)
            return failed(error, "its section " + std::string(name) + " holds no bytes");
        if (header.size > limit)
            return failed(error, "its section " + std::string(name) + " is larger than " + std::to_string(limit)
                                     + " bytes");
        std::string bytes(header.size, '\0');
        if (!m_source(header.offset, bytes.size(), bytes.data()))
            return failed(error, "its section " + std::string(name) + " cannot be read");
        return bytes;
    }

    ByteSource m_source;
    std::uint64_t m_fileSize;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

std::optional<std::string> readElfSection(const std::string& path, std::string_view section, std::size_t limit,
                                          std::string* error)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        fail(error, "cannot read " + path + ": " + (file.get() < 0 ? std::strerror(errno) : "not a file"));
        return std::nullopt;
    }
    const auto readAt = [&file](std::uint64_t offset, std::size_t size, char* out) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t got = ::pread(file.get(), out + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    };
    std::string reason;
    auto bytes = ElfReader(readAt, static_cast<std::uint64_t>(status.st_size)).section(section, limit, &reason);
    if (!bytes)
        fail(error, path + ": " + reason);
    return bytes;
}

std::optional<std::string> readElfSectionFromImage(std::string_view image, std::string_view section,
                                                   std::size_t limit, std::string* error)
{
    const auto readAt = [image](std::uint64_t offset, std::size_t size, char* out) {
        if (offset > image.size() || size > image.size() - offset)
            return false;
        std::memcpy(out, image.data() + offset, size);
        return true;
    };
    return ElfReader(readAt, image.size()).section(section, limit, error);
}

} // namespace kelto::win
