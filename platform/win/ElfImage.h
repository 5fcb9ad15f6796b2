#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::win {

// A program or shared object read from its bytes, never loaded: its header
// and section table, and the bytes of its sections on demand. ELF files of 32
// or 64 bits in little-endian order are understood; anything else, or a file
// cut short or damaged, is refused with a reason. No read goes beyond the file.
class ElfImage {
public:
    struct Section {
        std::uint32_t nameOffset = 0;
        std::uint32_t type = 0;
        std::uint32_t link = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint64_t entrySize = 0;
    };

    static constexpr std::uint16_t kSharedObject = 3;     // ET_DYN
    static constexpr std::uint32_t kStringTable = 3;      // SHT_STRTAB
    static constexpr std::uint32_t kNoBits = 8;           // SHT_NOBITS: takes no room in the file
    static constexpr std::uint32_t kDynamicSymbols = 11;  // SHT_DYNSYM

    static std::optional<ElfImage> fromFile(const std::string& path, std::string* error = nullptr);
    // The image held in `bytes`, which must outlive it.
    static std::optional<ElfImage> fromBytes(std::string_view bytes, std::string* error = nullptr);

    bool isWide() const { return m_wide; }
    std::uint16_t fileType() const { return m_fileType; }
    const std::vector<Section>& sections() const { return m_sections; }
    // The section whose name is `name`; nothing when there is none or the
    // names cannot be read.
    std::optional<Section> sectionNamed(std::string_view name, std::string* error = nullptr) const;
    // The bytes of a section no larger than `limit`.
    std::optional<std::string> contents(const Section& section, std::size_t limit,
                                        std::string* error = nullptr) const;

    // A little-endian number of `width` bytes.
    static std::uint64_t little(const char* bytes, std::size_t width);

private:
    using ByteSource = std::function<bool(std::uint64_t offset, std::size_t size, char* out)>;

    ElfImage(ByteSource source, std::uint64_t fileSize) : m_source(std::move(source)), m_fileSize(fileSize) {}
    bool readHeaders(std::string* error);
    bool within(std::uint64_t offset, std::uint64_t size) const;

    ByteSource m_source;
    std::uint64_t m_fileSize;
    bool m_wide = false;
    std::uint16_t m_fileType = 0;
    std::uint64_t m_namesIndex = 0;
    std::vector<Section> m_sections;
};

} // namespace kelto::win
