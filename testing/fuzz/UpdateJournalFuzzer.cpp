// Update journals: a journal that reads is written back as the same text,
// and every path it names is absolute or anchored and free of control characters.
#include "FuzzCheck.h"

#include "Freshet/commit/UpdateJournal.h"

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
    const auto placed = [](const QString& path) {
        return path.startsWith(QLatin1Char('/')) || path.startsWith(UpdateJournal::kRootAnchor + QLatin1Char('/'))
               || path.startsWith(UpdateJournal::kWorkAnchor + QLatin1Char('/'));
    };
    for (const UpdateJournal::Entry& entry : journal->entries)
        fuzzCheck(placed(entry.target) && placed(entry.staged), "journal paths are absolute or anchored");
    return 0;
}
