#pragma once
#include "platform/drawkit/text/FontResolver.h"
#include "shared/acadprofile/AcadProfile.h"
#include "shared/acadprofile/FontSearch.h"
#include "viewer/host/ViewerProgressMeter.h"

#include <QString>

#include <string>
#include <thread>

// The viewer's answers to the drawing kit's requests, owned by the
// application state: files by name and hint (SHX fonts beside the Java
// runtime and beside the program first, the kit's own search, the AutoCAD
// profile's folders for plotter files, and "simsun.ttc" for every font still
// missing), the profile's font map file, the substitute font, the
// style-sheet folder variable, a drawing's password from CPasswordDlg, and
// the progress meter with its status text.
class ViewerHostServices {
public:
    ViewerHostServices(const kelto::win::RegistryStore& registry, kelto::drawkit::FontResolver& resolver);

    std::string findFile(const std::string& name, kelto::drawkit::FontFileHint hint);
    std::string getFontMapFileName() const;
    static std::string substituteFont() { return "simsun.ttc"; }
    // Asks for a drawing's password; false on Cancel.
    bool getPassword(const QString& drawingName, QString& password) const;
    // Sets DDPLOTSTYLEPATHS to the profile's style-sheet folder.
    void setPlotStylePathVariable() const;
    // Sets the kit's font resolver to search through findFile.
    void attachTo(kelto::drawkit::FontResolver& resolver);

    std::string findShxFont(const std::string& name);

    // The meter for the kit's long work: only for the thread that made the
    // host services (the one the window lives on); null for any other.
    kelto::drawkit::ProgressMeter* progressMeter();
    // Where the meter shows: set by the window that shows it.
    void setProgressDisplay(ViewerProgressMeter::Display display) { m_meter.setDisplay(std::move(display)); }

private:
    AcadProfile m_profile;
    FontSearch m_search;
    // The Java runtime's "bin" folder once found.
    std::string m_javaFontFolder;
    ViewerProgressMeter m_meter;
    std::thread::id m_ownerThread = std::this_thread::get_id();
};
