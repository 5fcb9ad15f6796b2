/*
 * Answers the drawing kit's requests for fonts, passwords and progress from the profile, the
 * folders and the dialogs. attachTo() connects it to the resolver, whose file requests then arrive
 * at findFile(), which tries SHX names in two folders before the general search.
 */
#include "viewer/host/ViewerHostServices.h"

#include "viewer/host/CPasswordDlg.h"

#include <cstdlib>

using kelto::drawkit::FontFileHint;

ViewerHostServices::ViewerHostServices(const kelto::win::RegistryStore& registry,
                                       kelto::drawkit::FontResolver& resolver)
    : m_profile(registry), m_search(resolver)
{
}

void ViewerHostServices::attachTo(kelto::drawkit::FontResolver& resolver)
{
    // The resolver keeps a callback on this object, so this object must outlive its use. The font
    // map file is read once, here.
    resolver.setFileFinder([this](const std::string& name, FontFileHint hint) { return findFile(name, hint); });
    resolver.setFontMapFile(getFontMapFileName());
    resolver.setSubstitute(substituteFont());
}

std::string ViewerHostServices::findShxFont(const std::string& name)
{
    // The folder is kept once found; while the Java home is unknown, each call asks the profile
    // again.
    if (m_javaFontFolder.empty()) {
        const std::string javaHome = m_profile.javaHome();
        if (!javaHome.empty())
            m_javaFontFolder = javaHome + "/bin";
    }
    const std::string java = FontSearch::findShxInFolder(m_javaFontFolder, name);
    return java.empty() ? FontSearch::findShxInFolder(FontSearch::programFolder(), name) : java;
}

std::string ViewerHostServices::findFile(const std::string& name, FontFileHint hint)
{
    const std::string extension = FontSearch::extensionOf(name);
    if (extension == ".SHX") {
        const std::string shx = findShxFont(name);
        if (!shx.empty())
            return shx;
    }
    // An SHX name not found above still goes through the general search.
    return m_search.hostFile(name, hint, m_profile, [this](const std::string& font) { return findShxFont(font); });
}

std::string ViewerHostServices::getFontMapFileName() const
{
    return m_profile.readEditorValue("FontMappingFile");
}

bool ViewerHostServices::getPassword(const QString& drawingName, QString& password) const
{
    CPasswordDlg dialog(drawingName);
    return dialog.ask(password);
}

void ViewerHostServices::setPlotStylePathVariable() const
{
    ::setenv("DDPLOTSTYLEPATHS", m_profile.readAcadProfileValue("PrinterStyleSheetDir").c_str(), 1);
}

kelto::drawkit::ProgressMeter* ViewerHostServices::progressMeter()
{
    // The meter has no lock, so other threads get none.
    return std::this_thread::get_id() == m_ownerThread ? &m_meter : nullptr;
}
