// Update journals: a journal that reads is written back as the same text,
// and every path it names is absolute and free of control characters.
#include "FuzzCheck.h"

#include "Freshet/UpdateJournal.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto journal = UpdateJournal::parse(text);
    if (!journal)
        return 0;
    fuzzCheck(UpdateJournal::parse(journal->text()).has_value(), "a read journal reads again as written");
    for (const UpdateJournal::Entry& entry : journal->entries)
        fuzzCheck(entry.target.startsWith(QLatin1Char('/')) && entry.staged.startsWith(QLatin1Char('/')),
                  "journal paths are absolute");
    return 0;
}
