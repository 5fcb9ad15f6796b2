/*
 * Shoots two trees of made-up records for the gallery, a materials tree and a documents tree. Each
 * scene sizes its view, sets the columns, builds a root node with its children, loads the root and
 * takes the picture. The headers go in before the tree, and the children are appended before
 * loadTree gets the root. View and nodes are locals, so nothing carries over from one scene to the
 * next.
 */
#include "SaveTreeScenes.h"

#include "Gallery.h"
#include "SceneColumn.h"

#include "widgets/ViewDocsTreeWidget.h"
#include "widgets/ViewEbomTreeWidget.h"

namespace {

JsonRes limitedColumn(const char* name, const char* caption, int width, int maxLength = 255)
{
    JsonRes column = sceneColumn(name, caption, width);
    // 255 applies unless the caller asks for less. The name column of the material tree asks for
    // 16, and "Impeller with long vanes" has 24 characters, so that tree holds a value beyond its
    // column's limit.
    column.iMaxLength = maxLength;
    return column;
}

BOMInfoNode node(int kind, const char* code, const QString& name, bool onServer)
{
    BOMInfoNode result;
    BOMInfo& record = result.record;
    record.setProperty(kind, QStringLiteral("code"), CBasePropertyUnit(QLatin1String(code)));
    record.setProperty(kind, QStringLiteral("name"), CBasePropertyUnit(name));
    record.setProperty(kind, QStringLiteral("revision"), CBasePropertyUnit(QStringLiteral("A")));
    // Set for the root and the housing of the material tree but not for its other two children, so
    // one picture shows both cases.
    if (onServer)
        record.orFlags(kind, CBasePropertyEnum::FlagOnServer);
    return result;
}

void shootEbom(Gallery& gallery)
{
    ViewEbomTreeWidget view;
    view.resize(760, 200);
    view.setHeaders({limitedColumn("Cad_Index", "No.", 100), limitedColumn("code", "Code", 90), limitedColumn("name", "Name", 130, 16),
                     limitedColumn("revision", "Rev", 40), limitedColumn("Cad_MatExistStatus", "MatExistStatus", 110),
                     limitedColumn("Cad_MatVerify", "Verify", 300)});
    BOMInfoNode root = node(PropKind_Mat, "ASM-1000", QStringLiteral("Pump assembly"), true);
    root.record.setType(Qt::Checked);
    root.appendChild(node(PropKind_Mat, "PRT-1010", QStringLiteral("Housing"), true));
    root.appendChild(node(PropKind_Mat, "", QStringLiteral("Impeller with long vanes"), false));
    root.appendChild(node(PropKind_Mat, "STD-0610", QStringLiteral("Seal ring"), false));
    view.loadTree(root);
    gallery.shoot(view, QStringLiteral("save_tree_ebom"));
}

void shootDocuments(Gallery& gallery)
{
    ViewDocsTreeWidget view;
    view.resize(620, 160);
    view.setHeaders({limitedColumn("code", "Code", 130), limitedColumn("name", "Name", 150),
                     limitedColumn("Cad_DocExistStatus", "DocExistStatus", 110), limitedColumn("Cad_DocVerify", "Verify", 230)});
    BOMInfoNode root = node(PropKind_Doc, "DOC-1000", QStringLiteral("Pump assembly.dwg"), true);
    root.appendChild(node(PropKind_Doc, "DOC-1010", QStringLiteral("Housing.dwg"), false));
    view.loadTree(root);
    // The item is looked up in the loaded tree, so this has to follow loadTree.
    view.setCurrentItem(view.findItemByKey(QStringLiteral("1")));
    gallery.shoot(view, QStringLiteral("save_tree_documents"));
}

} // namespace

void shootSaveTreeScenes(Gallery& gallery)
{
    shootEbom(gallery);
    shootDocuments(gallery);
}
