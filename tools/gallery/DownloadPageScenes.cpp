/*
 * Photographs a download page holding a root document with two children. The page is a small
 * subclass that adds the tree to the base page's layout, and the records are built in code. The
 * session's file server settings are replaced for the life of the page and then put back.
 */
#include "DownloadPageScenes.h"

#include "Gallery.h"
#include "SceneColumn.h"

#include "foundation/SessionStore.h"
#include "widgets/ViewDownEditDocTreeWidget.h"
#include "workflows/DlgEditPage.h"

#include <QBoxLayout>
#include <QComboBox>

namespace {

// A page as the download pages lay it out: the tree between the title bar
// and the bottom panel.
class ScenePage : public DlgEditPage {
public:
    ScenePage() : DlgEditPage(BOMInfo(), nullptr), tree(new ViewDownEditDocTreeWidget(this))
    {
        // Index 1 places the tree after the first item of the base page's layout and ahead of the
        // rest; appending it would put it below the bottom panel.
        mainLayout()->insertWidget(1, tree);
        verRuleCombo()->addItems({QStringLiteral("Latest version"), QStringLiteral("Released version")});
    }

    ViewDownEditDocTreeWidget* tree;
};

BOMInfoNode document(const char* code, const QString& name, const char* file, int checkState)
{
    BOMInfoNode result;
    // The check state travels as the record's type: 2 for the root and the housing, 0 for the last
    // row.
    result.record.setType(checkState);
    result.record.setProperty(PropKind_Doc, QStringLiteral("code"), CBasePropertyUnit(QLatin1String(code)));
    result.record.setProperty(PropKind_Doc, QStringLiteral("name"), CBasePropertyUnit(name));
    result.record.setProperty(PropKind_Doc, QStringLiteral("file"), CBasePropertyUnit(QLatin1String(file)));
    return result;
}

} // namespace

void shootDownloadPageScenes(Gallery& gallery)
{
    SessionStore* session = SessionStore::instance();
    // A copy, taken before the shared session is changed, so that later scenes find the settings
    // as they were.
    const QMap<QString, QString> fileServer = session->getFileServerConfig();
    session->setFileServerConfig({{"type", "PRV_CEPH"}, {"surl", "https://127.0.0.1:9"}, {"dkey", "key"}});
    {
        // The page has a scope of its own: it is built after the substitute settings are in place
        // and destroyed before the old ones return.
        ScenePage page;
        page.tree->setHeaders({sceneColumn("code", "Code", 200), sceneColumn("name", "Name", 220), sceneColumn("file", "File", 200)});
        BOMInfoNode root = document("DOC-1000", QStringLiteral("Pump assembly"), "pump.dwg", 2);
        root.appendChild(document("DOC-1010", QStringLiteral("Housing"), "housing.dwg", 2));
        root.appendChild(document("DOC-1020", QStringLiteral("叶轮"), "impeller.dwg", 0));
        page.tree->loadTree(root);
        gallery.shoot(page, QStringLiteral("download_page"));
    }
    session->setFileServerConfig(fileServer);
}
