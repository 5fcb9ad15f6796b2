#pragma once
#include "testing/TempDir.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/app/LookwellAppState.h"

#include <QString>

#include <string>

class CLookwellDoc;
class CLookwellView;

namespace kelto::viewer::test {

// The viewer's frame, view and document in the test's process, with a
// folder for the test's drawings and markup files.
class MarkupViewer {
public:
    MarkupViewer();

    CLookwellView& view() const;
    CLookwellFrame& frame() { return m_frame; }
    CLookwellDoc& document() const;
    LookwellAppState& state() { return m_state; }
    const kelto::testing::TempDir& folder() const { return m_folder; }

    // Copies a fixture of the viewer's tests into the folder; its path.
    QString copy(const std::string& fixture, const std::string& name) const;
    QString file(const std::string& name) const { return QString::fromStdString(m_folder.file(name)); }
    // Opens a copy of the sheet "writeback.dxf" as `name` for `node` and
    // `person`, with the markup file given (or none), and makes `reviewer`
    // the one who marks up, with the layer shown.
    void openSheet(const std::string& name, const QString& markupFile, const QString& reviewer);
    // A line drawn by the current reviewer through the markup command.
    void drawLine(double x);
    // A markup file of reviewer 校对 whose marks bring records of their own:
    // a text "查" in style "ReviewNotes" and a reference to block
    // "REVIEW_STAMP". Its path.
    QString reviewMarkupWithRecords(const std::string& name) const;
    // What ezdxf reads in a file: "LAYOUT: TYPE LAYER" per entity, then
    // "layer NAME on|off".
    static std::vector<std::string> entities(const QString& path);

private:
    kelto::testing::TempDir m_folder;
    LookwellAppState m_state;
    CLookwellFrame m_frame;
};

} // namespace kelto::viewer::test
