#pragma once
#include "platform/drawkit/text/FontResolver.h"

#include <functional>
#include <string>

class AcadProfile;

namespace kelto::drawkit {
class FontResolver;
}

// The steps of a drawing program's font search that the converter's and
// the viewer's host services share.
class FontSearch {
public:
    explicit FontSearch(kelto::drawkit::FontResolver& resolver);

    // The hints that ask for a font-like file: fonts, shapes, TrueType
    // fonts, patterns and the font map.
    static bool isFontHint(kelto::drawkit::FontFileHint hint);
    // The name with ".shx" appended unless it ends in .shx, .pat, .ttf or .ttc.
    static std::string withFontExtension(const std::string& name);
    // The last four characters upper-cased (".SHX").
    static std::string extensionOf(const std::string& name);
    // The file of the folder whose name equals `name` without regard to
    // case (as Windows finds it), or empty; a folder that cannot be listed
    // (wholly or part of the way) gives what was listed.
    static std::string findInFolder(const std::string& folder, const std::string& name);
    // The same among the folder's "*.shx" files only.
    static std::string findShxInFolder(const std::string& folder, const std::string& name);
    // Whether `path` is a regular file that opens for reading. The probe is
    // closed on exec, so no program started meanwhile inherits it.
    static bool isReadableFile(const std::string& path);
    // The folder of the running program.
    static std::string programFolder();

    // The kit's own search: the name as a readable path, beside the
    // program, or in the kit's font folders.
    std::string kitSearch(const std::string& name) const;
    // "simsun.ttc", or the font the kit has standing for it.
    std::string substitute() const;
    // A host's answer for a file the kit asks for: the kit's own search,
    // then the profile's plotter files; for a font-like hint the font
    // `findFont` finds for the name with its font extension, else the
    // substitute (never for a pattern file, which a font cannot stand for).
    std::string hostFile(const std::string& name, kelto::drawkit::FontFileHint hint, const AcadProfile& profile,
                         const std::function<std::string(const std::string&)>& findFont) const;

private:
    kelto::drawkit::FontResolver& m_resolver;
};
