#pragma once
#include <cstddef>
#include <cstdint>

namespace kelto::win {

// Local calendar time to the millisecond, the fields a dump file is named by.
struct DumpTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Both functions are async-signal-safe: they run inside a fatal-signal handler.

// The calendar fields of `epochMilliseconds` (UTC) shifted by `utcOffsetSeconds`.
DumpTime dumpTimeAt(std::int64_t epochMilliseconds, long utcOffsetSeconds);

// Fills a printf-like `pattern` whose conversions are "%d" with an optional
// "0" flag and width (for example "%04d-%02d-%02d-%02d_%02d_%02d_%03d.dmp"),
// taking year, month, day, hour, minute, second and millisecond in that
// order; "%%" is a percent sign. False when the pattern holds another
// conversion or more than seven, or when the name does not fit in `size`.
bool formatDumpName(char* out, std::size_t size, const char* pattern, const DumpTime& time);

} // namespace kelto::win
