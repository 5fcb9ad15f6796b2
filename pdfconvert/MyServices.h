#pragma once
#include "platform/drawkit/text/FontResolver.h"
#include "shared/acadprofile/AcadProfile.h"
#include "shared/acadprofile/FontSearch.h"

#include <QString>

#include <string>

// Plotwright's answers to the drawing kit's requests: files by name and
// hint (the kit's own search, then an installed AutoCAD's profile folders
// for plotter files and its font folders for fonts, then the substitute
// "simsun.ttc"), and a drawing's password from a small dialog.
class MyServices {
public:
    MyServices(const kelto::win::RegistryStore& registry, kelto::drawkit::FontResolver& resolver);

    std::string findFile(const std::string& name, kelto::drawkit::FontFileHint hint) const;
    // Asks for a drawing's password; true with a non-empty password.
    bool getPassword(const QString& drawingName, QString& password) const;
    // Sets the kit's font resolver to search through findFile.
    void attachTo(kelto::drawkit::FontResolver& resolver) const;

    // The first of the program folder's SHX fonts with that name.
    static std::string findFontInFolder(const std::string& name);

private:
    std::string findFont(const std::string& name) const;

    AcadProfile m_profile;
    FontSearch m_search;
};
