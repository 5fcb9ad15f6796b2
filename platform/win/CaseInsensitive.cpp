/*
 * Compares and folds text byte by byte with one shared folding rule, so equality, ordering and
 * folded keys agree.
 */
#include "platform/win/CaseInsensitive.h"

#include <algorithm>

namespace kelto::win {
namespace {

// Only A to Z change, whatever the locale; bytes of accented UTF-8 letters stay as they are.
char foldChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string foldCase(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldChar);
    return folded;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because this std::equal reads as many bytes from b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return foldChar(x) == foldChar(y); });
}

bool lessIgnoringCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // Unsigned comparison puts bytes above 127 after ASCII even where char is signed.
            return static_cast<unsigned char>(foldChar(x)) < static_cast<unsigned char>(foldChar(y));
        });
}

} // namespace kelto::win
