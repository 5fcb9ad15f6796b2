/*
 * Takes drawing paths apart and tells whether two of them mean the same file. Comparisons go
 * through identity(), which asks the file system and falls back on the purely textual
 * normalised().
 */
#include "KeltoPlatform/Draftlink/DrawingPath.h"

#include "platform/acad/Application.h"
#include "shared/cadlink/CadFilePath.h"
#include "platform/acad/DocumentManager.h"

#include <algorithm>
#include <filesystem>

std::optional<DrawingPath> DrawingPath::split(const std::string& path)
{
    const std::string folder = CadFilePath::folderOf(path);
    if (folder.empty())
        return std::nullopt;
    return DrawingPath{path, folder, CadFilePath::nameOf(path)};
}

std::string DrawingPath::normalised(const std::string& path)
{
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // Works on the text alone: "a/./b/../c.dwg" becomes "a/c.dwg" without a look at the disk.
    return std::filesystem::path(slashes).lexically_normal().string();
}

std::string DrawingPath::identity(const std::string& path)
{
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    std::error_code error;
    // The weak form also accepts a path whose last parts do not exist yet.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(slashes, error);
    return error ? normalised(path) : resolved.string();
}

kelto::acad::Document* DrawingPath::findOpenDocument(const std::string& path)
{
    const std::string wanted = identity(path);
    for (kelto::acad::Document* document : kelto::acad::Application::instance().documentManager().documents()) {
        // Both sides are resolved, so a document opened through a link is found under its real
        // path too.
        if (identity(document->fileName()) == wanted)
            return document;
    }
    return nullptr;
}
