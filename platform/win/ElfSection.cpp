/*
 * Fetches one section by name from an ELF file or a memory image, in three steps that each stop on
 * failure: parse the image, find the section, copy its bytes. sectionOf does the last two for both
 * entry points.
 */
#include "platform/win/ElfSection.h"

#include "platform/win/ElfImage.h"
#include "platform/win/Failure.h"

namespace kelto::win {
namespace {

std::optional<std::string> sectionOf(const std::optional<ElfImage>& image, std::string_view section,
                                     std::size_t limit, std::string* error)
{
    // A failed parse has already given its reason through the caller's error, so nothing is
    // written over it here.
    if (!image)
        return std::nullopt;
    const std::optional<ElfImage::Section> found = image->sectionNamed(section, error);
    if (!found)
        return std::nullopt;
    std::string reason;
    std::optional<std::string> bytes = image->contents(*found, limit, &reason);
    if (!bytes)
        fail(error, "its section " + std::string(section) + ": " + reason);
    return bytes;
}

} // namespace

std::optional<std::string> readElfSection(const std::string& path, std::string_view section, std::size_t limit,
                                          std::string* error)
{
    const std::optional<ElfImage> image = ElfImage::fromFile(path, error);
    if (!image)
        return std::nullopt;
    // Collected apart so that the path can be put before it; fromFile adds the path to its own
    // messages.
    std::string reason;
    std::optional<std::string> bytes = sectionOf(image, section, limit, &reason);
    if (!bytes)
        fail(error, path + ": " + reason);
    return bytes;
}

std::optional<std::string> readElfSectionFromImage(std::string_view image, std::string_view section,
                                                   std::size_t limit, std::string* error)
{
    return sectionOf(ElfImage::fromBytes(image, error), section, limit, error);
}

} // namespace kelto::win
