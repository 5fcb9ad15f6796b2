/*
 * Answers whether an ELF shared object offers a function of a given name to the dynamic linker.
 * The two public functions differ in where the image comes from, a file or memory, and share
 * exportsFunction. That one finds the dynamic symbol table, loads it with its linked string table
 * and scans it entry by entry.
 */
#include "platform/win/ElfExports.h"

#include "platform/win/ElfImage.h"
#include "platform/win/Failure.h"

#include <optional>

namespace kelto::win {
namespace {

// Symbol tables and their names are read whole; no shared object the
// installer meets comes near this.
constexpr std::size_t kTableLimit = 64 * 1024 * 1024;
constexpr unsigned kFunction = 2;        // STT_FUNC
constexpr unsigned kIndirectFunction = 10;  // STT_GNU_IFUNC
constexpr unsigned kGlobal = 1;          // STB_GLOBAL
constexpr unsigned kWeak = 2;            // STB_WEAK

struct Symbol {
    std::uint64_t nameOffset = 0;
    unsigned type = 0;
    unsigned binding = 0;
    std::uint64_t sectionIndex = 0;
};

// The name offset comes first in both layouts, while the info byte and section index sit at 4 and
// 6 in 64-bit entries and at 12 and 14 in 32-bit ones. An info byte of 0x12 splits into type 2 and
// binding 1, a global function.
Symbol symbolAt(const std::string& table, std::size_t at, bool wide)
{
    const char* entry = table.data() + at;
    const unsigned info = static_cast<unsigned char>(entry[wide ? 4 : 12]);
    return {ElfImage::little(entry, 4), info & 0xF, info >> 4, ElfImage::little(entry + (wide ? 6 : 14), 2)};
}

bool isExportedFunction(const Symbol& symbol)
{
    // Section index 0 marks a symbol the object needs from elsewhere, so it is an import and not
    // an export.
    return symbol.sectionIndex != 0 && (symbol.type == kFunction || symbol.type == kIndirectFunction)
        && (symbol.binding == kGlobal || symbol.binding == kWeak);
}

bool nameMatches(const std::string& names, std::uint64_t offset, std::string_view name)
{
    // The size test leaves room for the terminator, and checking that terminator keeps "open" from
    // matching "openat".
    return offset < names.size() && names.size() - offset > name.size()
        && names.compare(offset, name.size(), name) == 0 && names[offset + name.size()] == '\0';
}

bool exportsFunction(const ElfImage& image, std::string_view name, std::string* reason)
{
    if (image.fileType() != ElfImage::kSharedObject)
        return fail(reason, "it is not a shared object");
    const std::size_t entrySize = image.isWide() ? 24 : 16;
    for (const ElfImage::Section& section : image.sections()) {
        if (section.type != ElfImage::kDynamicSymbols)
            continue;
        // The link is checked against the section count before it is used as an index.
        if (section.entrySize != entrySize || section.link >= image.sections().size()
            || image.sections()[section.link].type != ElfImage::kStringTable)
            return fail(reason, "its dynamic symbol table is damaged");
        const std::optional<std::string> symbols = image.contents(section, kTableLimit, reason);
        // `names` stays empty when either read fails, so the single test below covers both tables.
        const std::optional<std::string> names =
            symbols ? image.contents(image.sections()[section.link], kTableLimit, reason) : std::nullopt;
        if (!names)
            return false;
        // An incomplete entry at the end of the table is not read.
        for (std::size_t at = 0; at + entrySize <= symbols->size(); at += entrySize) {
            const Symbol symbol = symbolAt(*symbols, at, image.isWide());
            if (isExportedFunction(symbol) && nameMatches(*names, symbol.nameOffset, name))
                return true;
        }
        // The first dynamic symbol table decides the answer; later sections are not searched.
        return fail(reason, "it does not export " + std::string(name));
    }
    return fail(reason, "it has no dynamic symbol table");
}

} // namespace

bool elfExportsFunction(const std::string& path, std::string_view name, std::string* reason)
{
    const std::optional<ElfImage> image = ElfImage::fromFile(path, reason);
    return image && exportsFunction(*image, name, reason);
}

bool elfImageExportsFunction(std::string_view image, std::string_view name, std::string* reason)
{
    const std::optional<ElfImage> elf = ElfImage::fromBytes(image, reason);
    return elf && exportsFunction(*elf, name, reason);
}

} // namespace kelto::win
