// Version records, alone and inside a program file: a damaged file or record
// gives nothing and a reason, never a read beyond the input.
#include "FuzzCheck.h"

#include "platform/win/ElfSection.h"
#include "platform/win/VersionRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using kelto::win::VersionRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::string text = bytes;
    // Input with the ELF magic goes through the section reader first; other input is taken as a
    // bare record, so both readers are reached. The literal is split because E is a hex digit and
    // would otherwise be read as part of the \x7F escape.
    if (bytes.rfind("\x7F" "ELF", 0) == 0) {
        const auto section = kelto::win::readElfSectionFromImage(bytes, VersionRecord::kSectionName, 64 * 1024, &error);
        if (!section) {
            fuzzCheck(!error.empty(), "a refused file says why");
            return 0;
        }
        fuzzCheck(section->size() <= bytes.size(), "a section lies within its file");
        text = *section;
    }
    const auto record = VersionRecord::parse(text, &error);
    if (!record) {
        fuzzCheck(!error.empty(), "a damaged record says why");
        return 0;
    }
    for (const VersionRecord::Translation& translation : record->translations()) {
        // Eight hex digits and the terminating zero: language 0x0409 with code page 0x04B0 gives
        // "040904b0", the block name in the path looked up below.
        char block[9];
        std::snprintf(block, sizeof block, "%04x%04x", translation.language, translation.codePage);
        record->value(std::string("\\StringFileInfo\\") + block + "\\FileVersion");
    }
    return 0;
}
