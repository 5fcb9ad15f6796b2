/*
 * Finds files for the drawing kit and asks for drawing passwords. A callback set by attachTo leads
 * to findFile, which hands FontSearch the profile and findFont for its font lookups; findFont
 * tries the program's folder before AutoCAD's.
 */
#include "pdfconvert/MyServices.h"

#include "pdfconvert/CPlotwrightDlg.h"

using kelto::drawkit::FontFileHint;

namespace {

constexpr int kLongestPassword = 259;

} // namespace

MyServices::MyServices(const kelto::win::RegistryStore& registry, kelto::drawkit::FontResolver& resolver)
    : m_profile(registry), m_search(resolver)
{
}

void MyServices::attachTo(kelto::drawkit::FontResolver& resolver) const
{
    // The callback holds a bare pointer to this object, which must therefore outlive the
    // resolver's use of it.
    resolver.setFileFinder([this](const std::string& name, FontFileHint hint) { return findFile(name, hint); });
}

std::string MyServices::findFontInFolder(const std::string& name)
{
    return FontSearch::findShxInFolder(FontSearch::programFolder(), name);
}

std::string MyServices::findFile(const std::string& name, FontFileHint hint) const
{
    return m_search.hostFile(name, hint, m_profile, [this](const std::string& font) { return findFont(font); });
}

std::string MyServices::findFont(const std::string& name) const
{
    const std::string beside = findFontInFolder(name);
    if (!beside.empty())
        return beside;
    const std::string acad = m_profile.autocadFolder();
    // Without this return the loop would search "/Fonts" and "/Support" at the file system's root.
    if (acad.empty())
        return {};
    for (const char* folder : {"/Fonts", "/Support"}) {
        const std::string path = FontSearch::findInFolder(acad + folder, name);
        if (!path.empty() && FontSearch::isReadableFile(path))
            return path;
    }
    return {};
}

bool MyServices::getPassword(const QString& drawingName, QString& password) const
{
    CPlotwrightDlg dialog(drawingName);
    // A longer entry is cut to 259 UTF-16 units, not refused.
    password = dialog.ask().left(kLongestPassword);
    return !password.isEmpty();
}
