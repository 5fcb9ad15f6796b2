#include "SaveTreeScenes.h"

#include "Gallery.h"
#include "SceneColumn.h"

#include "widgets/ViewDocsTreeWidget.h"
#include "widgets/ViewEbomTreeWidget.h"

namespace {

JsonRes field(const char* name, const char* caption, int width, int maxLength = 255)
{
    JsonRes column = sceneColumn(QLatin1String(name), QLatin1String(caption), width);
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
    if (onServer)
        record.orFlags(kind, CBasePropertyEnum::FlagOnServer);
    return result;
}

void shootEbom(Gallery& gallery)
{
    ViewEbomTreeWidget view;
    view.resize(760, 200);
    view.setHeaders({field("Cad_Index", "No.", 100), field("code", "Code", 90), field("name", "Name", 130, 16),
                     field("revision", "Rev", 40), field("Cad_MatExistStatus", "MatExistStatus", 110),
                     field("Cad_MatVerify", "Verify", 300)});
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
    view.setHeaders({field("code", "Code", 130), field("name", "Name", 150),
                     field("Cad_DocExistStatus", "DocExistStatus", 110), field("Cad_DocVerify", "Verify", 230)});
    BOMInfoNode root = node(PropKind_Doc, "DOC-1000", QStringLiteral("Pump assembly.dwg"), true);
    root.appendChild(node(PropKind_Doc, "DOC-1010", QStringLiteral("Housing.dwg"), false));
    view.loadTree(root);
    view.setCurrentItem(view.findItemByKey(QStringLiteral("1")));
    gallery.shoot(view, QStringLiteral("save_tree_documents"));
}

} // namespace

void shootSaveTreeScenes(Gallery& gallery)
{
    shootEbom(gallery);
    shootDocuments(gallery);
}
