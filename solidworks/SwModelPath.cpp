/*
 * Tells a model's type from the ending of its path alone, without opening the file:
 * "housing.sldasm" ends in "sldasm", becomes "SLDASM" and gives 2.
 */
#include "solidworks/SwModelPath.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kExtensionLength = 6;

} // namespace

namespace SwModelPath {

int typeOf(const std::string& path)
{
    // For a shorter path the unsigned subtraction below would wrap round and substr would throw.
    if (path.size() < kExtensionLength)
        return 0;
    std::string ending = path.substr(path.size() - kExtensionLength);
    // The lambda takes an unsigned char because toupper is undefined for the negative values a
    // plain char can hold.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (ending == "SLDPRT")
        return 1;
    if (ending == "SLDASM")
        return 2;
    return ending == "SLDDRW" ? 3 : 0;
}

} // namespace SwModelPath
