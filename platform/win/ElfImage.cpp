/*
 * Parses ELF headers and section tables from a file or from memory and hands out section bytes on
 * request. Both factories wrap their input in a byte source, a function that copies a range or
 * returns false, so the parsing is the same for either. readHeaders must succeed before a caller
 * gets an image. Name lookups and content reads then go back to the byte source and rely on the
 * section list it filled.
 */
#include "platform/win/ElfImage.h"

#include "platform/win/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto::win {
namespace {

// Closes the file when the last reader of the image lets it go.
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

std::uint64_t ElfImage::little(const char* bytes, std::size_t width)
{
    std::uint64_t value = 0;
    // Goes from the highest byte down, so the bytes 34 12 give 0x12 and then 0x1234. The cast to
    // unsigned char keeps a byte of 0x80 or more from being sign-extended over the bits above it.
    for (std::size_t index = width; index-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    return value;
}

std::optional<ElfImage> ElfImage::fromFile(const std::string& path, std::string* error)
{
    // std::function needs a target it can copy, and FileDescriptor cannot be copied, so the reader
    // holds it through a shared pointer. Copies of the image then share one descriptor, which
    // works because pread takes an offset and leaves the file position alone.
    auto file = std::make_shared<FileDescriptor>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file->get() < 0 || ::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        fail(error, "cannot read " + path + ": " + (file->get() < 0 ? std::strerror(errno) : "not a file"));
        return std::nullopt;
    }
    const auto readAt = [file](std::uint64_t offset, std::size_t size, char* out) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t got = ::pread(file->get(), out + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the file ends before the range does, as when it shrinks after fstat took
            // its size.
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    };
    ElfImage image(readAt, static_cast<std::uint64_t>(status.st_size));
    std::string reason;
    if (!image.readHeaders(&reason)) {
        fail(error, path + ": " + reason);
        return std::nullopt;
    }
    return image;
}

std::optional<ElfImage> ElfImage::fromBytes(std::string_view bytes, std::string* error)
{
    const auto readAt = [bytes](std::uint64_t offset, std::size_t size, char* out) {
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        std::memcpy(out, bytes.data() + offset, size);
        return true;
    };
    ElfImage image(readAt, bytes.size());
    if (!image.readHeaders(error))
        return std::nullopt;
    return image;
}

bool ElfImage::within(std::uint64_t offset, std::uint64_t size) const
{
    // Subtracting avoids an offset + size that could wrap around. With 100 bytes in the file,
    // offset 90 and size 20 fail because 20 exceeds the 10 left.
    return offset <= m_fileSize && size <= m_fileSize - offset;
}

bool ElfImage::readHeaders(std::string* error)
{
    char header[64] = {};
    // A 32-bit header takes 52 bytes, the smaller of the two sizes, and the first 16 are enough to
    // learn the class. The literal is split because E is a hex digit and would otherwise join the
    // \x7F escape.
    if (!within(0, 52) || !m_source(0, 16, header) || std::memcmp(header, "\x7F" "ELF", 4) != 0)
        return fail(error, "it is not an ELF file");
    if (header[4] != 1 && header[4] != 2)
        return fail(error, "its ELF class is unknown");
    if (header[5] != 1)
        return fail(error, "it is not in little-endian order");
    m_wide = header[4] == 2;
    const std::size_t headerSize = m_wide ? 64 : 52;
    const std::size_t sectionHeaderSize = m_wide ? 64 : 40;
    if (!within(0, headerSize) || !m_source(0, headerSize, header))
        return fail(error, "its header is cut short");
    m_fileType = static_cast<std::uint16_t>(little(header + 16, 2));
    const std::uint64_t tableOffset = m_wide ? little(header + 40, 8) : little(header + 32, 4);
    const std::uint64_t entrySize = little(header + (m_wide ? 58 : 46), 2);
    const std::uint64_t count = little(header + (m_wide ? 60 : 48), 2);
    m_namesIndex = little(header + (m_wide ? 62 : 50), 2);
    if (count == 0)
        return fail(error, "it has no section table");
    // Entries longer than the known layout are accepted: the loop steps by entrySize and reads
    // just the part it understands. The product cannot overflow, since both factors are 16-bit
    // numbers.
    if (entrySize < sectionHeaderSize || !within(tableOffset, entrySize * count))
        return fail(error, "its section table is damaged or cut short");
    m_sections.resize(count);
    std::vector<char> entry(sectionHeaderSize);
    for (std::uint64_t index = 0; index < count; ++index) {
        if (!m_source(tableOffset + index * entrySize, entry.size(), entry.data()))
            return fail(error, "its section table cannot be read");
        Section& section = m_sections[index];
        section.nameOffset = static_cast<std::uint32_t>(little(entry.data(), 4));
        section.type = static_cast<std::uint32_t>(little(entry.data() + 4, 4));
        section.offset = m_wide ? little(entry.data() + 24, 8) : little(entry.data() + 16, 4);
        section.size = m_wide ? little(entry.data() + 32, 8) : little(entry.data() + 20, 4);
        section.link = static_cast<std::uint32_t>(little(entry.data() + (m_wide ? 40 : 24), 4));
        section.entrySize = m_wide ? little(entry.data() + 56, 8) : little(entry.data() + 36, 4);
        // A kNoBits section may state a size larger than the file, as it stores nothing there. For
        // the others this check bounds what contents can allocate by the file size.
        if (section.type != kNoBits && !within(section.offset, section.size))
            return fail(error, "a section lies beyond the end of the file");
    }
    return true;
}

std::optional<ElfImage::Section> ElfImage::sectionNamed(std::string_view name, std::string* error) const
{
    if (m_namesIndex >= m_sections.size()) {
        fail(error, "its section names are missing");
        return std::nullopt;
    }
    const Section& names = m_sections[m_namesIndex];
    for (const Section& section : m_sections) {
        // The extra byte is for the terminating null: ".text" needs 6 bytes between its offset and
        // the end of the name table.
        if (section.nameOffset >= names.size || names.size - section.nameOffset < name.size() + 1)
            continue;
        std::string candidate(name.size() + 1, '\0');
        if (!m_source(names.offset + section.nameOffset, candidate.size(), candidate.data())) {
            fail(error, "its section names are cut short");
            return std::nullopt;
        }
        // Requiring the null rejects longer names that start the same, such as ".text.hot" when
        // ".text" is wanted.
        if (candidate.compare(0, name.size(), name) == 0 && candidate.back() == '\0')
            return section;
    }
    fail(error, "it has no section " + std::string(name));
    return std::nullopt;
}

std::optional<std::string> ElfImage::contents(const Section& section, std::size_t limit, std::string* error) const
{
    if (section.type == kNoBits) {
        fail(error, "the section holds no bytes");
        return std::nullopt;
    }
    if (section.size > limit) {
        fail(error, "the section is larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    std::string bytes(section.size, '\0');
    if (!m_source(section.offset, bytes.size(), bytes.data())) {
        fail(error, "the section cannot be read");
        return std::nullopt;
    }
    return bytes;
}

} // namespace kelto::win
