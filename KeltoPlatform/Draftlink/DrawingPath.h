#pragma once
#include <optional>
#include <string>

namespace kelto::acad {
class Document;
}

// A drawing's file name as the node documents carry it (CadFilePath): the
// folder up to and including its last separator, and the name up to its
// last "." (empty without a ".").
struct DrawingPath {
    std::string fullPath;
    std::string folder;
    std::string name;

    // None for a name without a folder (a drawing never saved).
    static std::optional<DrawingPath> split(const std::string& path);
    // The path with "/" for "\" and without "." and ".." steps; case kept.
    static std::string normalised(const std::string& path);
    // The file the path leads to, links and ".." resolved as the system
    // resolves them: two names of one drawing give one identity. The
    // normalised path where it cannot be resolved.
    static std::string identity(const std::string& path);
    // The open document of that path (compared normalised, case kept); null
    // when none is open.
    static kelto::acad::Document* findOpenDocument(const std::string& path);
};
