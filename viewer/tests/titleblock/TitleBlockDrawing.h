#pragma once
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "testing/TempDir.h"
#include "viewer/titleblock/TitleBlockEditor.h"
#include "viewer/titleblock/ViewerUiConfig.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelto::viewer::test {

std::string fixture(const std::string& name);

// A copy of a fixture drawing opened for editing in a folder of its own (where
// signature pictures are copied), with what ezdxf sees once it is saved.
class TitleBlockDrawing {
public:
    explicit TitleBlockDrawing(const std::string& name = "title_blocks.dxf", const std::string& uiConfig = "dwgui.xml");
    // A drawing given by its path, copied under `copyName`.
    TitleBlockDrawing(const std::string& source, const std::string& copyName, const std::string& uiConfig);

    kelto::drawkit::Database& database() { return *m_database; }
    TitleBlockEditor& editor() { return m_editor; }
    const kelto::testing::TempDir& folder() const { return m_dir; }
    const std::string& copyPath() const { return m_copy; }

    // Every attribute of the model space's block references tagged `tag`.
    std::vector<kelto::drawkit::ObjectId> attributes(const std::string& tag);
    kelto::drawkit::ObjectId attribute(const std::string& tag) { return attributes(tag).at(0); }
    std::string text(const std::string& tag);
    double widthFactor(const std::string& tag);
    double shownWidth(const std::string& tag);

    // Saves the drawing and lists what ezdxf finds changed against the
    // fixture: the tags of changed attributes, and every other finding.
    struct Changes {
        std::set<std::string> attributeTags;
        std::vector<std::string> other;
    };
    Changes saveAndCompare();
    std::string savedPath() const { return m_dir.file("saved.dxf"); }
    // What ezdxf reads in the saved drawing: block references with their
    // attributes, and raster images.
    std::string savedInserts() const;
    std::string savedImages() const;

private:
    std::string m_source;
    kelto::testing::TempDir m_dir;
    std::string m_copy;
    std::unique_ptr<kelto::drawkit::Database> m_database;
    kelto::drawkit::TextMetrics m_metrics{{"/usr/share/fonts/truetype/wqy"}, "wqy-zenhei.ttc"};
    ViewerUiConfig m_config;
    TitleBlockEditor m_editor{*m_database, m_metrics, m_config};
};

} // namespace kelto::viewer::test
