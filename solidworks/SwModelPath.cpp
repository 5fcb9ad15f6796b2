#include "solidworks/SwModelPath.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kExtensionLength = 6;

} // namespace

namespace SwModelPath {

int typeOf(const std::string& path)
{
    if (path.size() < kExtensionLength)
        return 0;
    std::string ending = path.substr(path.size() - kExtensionLength);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (ending == "SLDPRT")
        return 1;
    if (ending == "SLDASM")
        return 2;
    return ending == "SLDDRW" ? 3 : 0;
}

std::string folderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string nameOf(const std::string& path)
{
    const std::string file = path.substr(folderOf(path).size());
    const std::size_t stop = file.rfind('.');
    return stop == std::string::npos ? std::string() : file.substr(0, stop);
}

} // namespace SwModelPath
