/*
 * Reports the running program's version from build-time constants, and another file's version from
 * the record in its ELF section. For the latter, the section is read, parsed, and queried under
 * the block of its first translation; a failure at any step gives an empty string.
 */
#include "platform/win/VersionInfo.h"

#include "platform/win/ElfSection.h"
#include "platform/win/Process.h"
#include "platform/win/VersionRecord.h"

#include <KeltoVersion.h>

#include <cstdio>

namespace kelto::win {
namespace {

// Far above any record; a larger section is not one.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

} // namespace

VersionInfo programVersion()
{
    const std::string program = currentExecutablePath();
    VersionInfo info;
    info.productName = KELTO_PRODUCT_NAME;
    // Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    info.programName = program.substr(program.find_last_of('/') + 1);
    info.version = KELTO_VERSION_STRING;
    info.major = KELTO_VERSION_MAJOR;
    info.minor = KELTO_VERSION_MINOR;
    info.patch = KELTO_VERSION_PATCH;
    return info;
}

std::string moduleFileVersion(const std::string& file)
{
    const auto section = readElfSection(file, VersionRecord::kSectionName, kMaxRecordBytes);
    const auto record = section ? VersionRecord::parse(*section) : std::nullopt;
    if (!record || record->translations().empty())
        return {};
    const VersionRecord::Translation first = record->translations().front();
    // Two words of four digits each, plus the closing NUL.
    char block[9];
    std::snprintf(block, sizeof block, "%04x%04x", first.language, first.codePage);
    return record->value(std::string("\\StringFileInfo\\") + block + "\\FileVersion").value_or(std::string());
}

} // namespace kelto::win
