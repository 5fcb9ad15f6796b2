/*
 * Turns a moment into calendar fields and prints them into a caller's buffer using plain
 * arithmetic, without the heap, the locale or the time zone. dumpTimeAt splits the time into whole
 * days, which civilDate converts, and a rest for the clock fields. formatDumpName walks the
 * pattern and has appendNumber write each field.
 */
#include "platform/win/DumpFileName.h"

namespace kelto::win {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86400000;

// Rounds down where C++ division rounds towards zero: -1 / 86400000 gives -1 here, so a moment
// just before 1970 falls on the previous day.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor - ((value % divisor != 0) && ((value < 0) != (divisor < 0)));
}

// Days since 1970-01-01 to year, month and day of the proleptic Gregorian calendar.
void civilDate(std::int64_t days, DumpTime& time)
{
    // Years are counted from March here, which puts the leap day last. Day 0 gives era 4,
    // yearOfEra 369, dayOfYear 306 and monthFromMarch 10, which is 1 January 1970.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = floorDivide(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
}

// Appends `value` padded to `width` with `pad`; false when it does not fit.
bool appendNumber(char* out, std::size_t size, std::size_t& used, int value, int width, char pad)
{
    char digits[16];
    int count = 0;
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest int, whose positive value does not fit in
    // an int.
    unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        digits[count++] = '-';
    for (int fill = width - count; fill > 0; --fill) {
        // One byte is always left for the terminator that formatDumpName adds.
        if (used + 1 >= size)
            return false;
        out[used++] = pad;
    }
    while (count > 0) {
        if (used + 1 >= size)
            return false;
        out[used++] = digits[--count];
    }
    return true;
}

} // namespace

DumpTime dumpTimeAt(std::int64_t epochMilliseconds, long utcOffsetSeconds)
{
    const std::int64_t local = epochMilliseconds + static_cast<std::int64_t>(utcOffsetSeconds) * 1000;
    const std::int64_t days = floorDivide(local, kMillisecondsPerDay);
    // The rest is not negative, as the days were rounded down: time 0 at offset -3600 gives day -1
    // and hour 23.
    std::int64_t rest = local - days * kMillisecondsPerDay;
    DumpTime time;
    civilDate(days, time);
    time.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    time.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    time.second = static_cast<int>(rest / 1000);
    time.millisecond = static_cast<int>(rest % 1000);
    return time;
}

bool formatDumpName(char* out, std::size_t size, const char* pattern, const DumpTime& time)
{
    const int fields[] = {time.year, time.month, time.day, time.hour, time.minute, time.second, time.millisecond};
    constexpr int kFieldCount = sizeof fields / sizeof fields[0];
    if (size == 0)
        return false;
    std::size_t used = 0;
    int field = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%' || p[1] == '%') {
            if (used + 1 >= size)
                return false;
            out[used++] = *p;
            p += (*p == '%');
            continue;
        }
        ++p;
        const char pad = *p == '0' ? '0' : ' ';
        p += (*p == '0');
        int width = 0;
        // Reading stops once the width passes 64, which prevents overflow: in "%999d" the third 9
        // is left over and fails the test for 'd'.
        for (; *p >= '0' && *p <= '9' && width <= 64; ++p)
            width = width * 10 + (*p - '0');
        // A pattern ending in "%" fails here on its terminator, and the field count is tested
        // before the array is indexed.
        if (*p != 'd' || field == kFieldCount || !appendNumber(out, size, used, fields[field++], width, pad))
            return false;
    }
    out[used] = '\0';
    return true;
}

} // namespace kelto::win
