#include "KeltoPlatform/Draftlink/DrawingPath.h"

#include "platform/acad/Application.h"
#include "platform/acad/DocumentManager.h"

#include <algorithm>
#include <filesystem>

std::optional<DrawingPath> DrawingPath::split(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return std::nullopt;
    const std::string file = path.substr(separator + 1);
    const std::size_t dot = file.rfind('.');
    return DrawingPath{path, path.substr(0, separator + 1), dot == std::string::npos ? std::string() : file.substr(0, dot)};
}

std::string DrawingPath::normalised(const std::string& path)
{
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    return std::filesystem::path(slashes).lexically_normal().string();
}

kelto::acad::Document* DrawingPath::findOpenDocument(const std::string& path)
{
    const std::string wanted = normalised(path);
    for (kelto::acad::Document* document : kelto::acad::Application::instance().documentManager().documents()) {
        if (normalised(document->fileName()) == wanted)
            return document;
    }
    return nullptr;
}
