/*
 * Photographs a record tree of three levels with check states, an enumerated column and a column
 * whose value carries a sub-value. Column descriptions and records are built separately and meet
 * through their field names, such as "code" and "source", so a name changed in one must change in
 * the other.
 */
#include "RecordTreeScenes.h"

#include "Gallery.h"
#include "SceneColumn.h"

#include "widgets/View_TreeWidget_Gen.h"

namespace {

// The save and download trees derive from the base; the scene needs only
// something concrete to show it.
class SceneTree : public View_TreeWidget_Gen {
public:
    SceneTree()
    {
        // The mask joins both kinds that node() files its properties under: the quantity under
        // PropKind_Ebom, the rest under PropKind_Mat.
        setPropertyKindMask(PropKind_Ebom | PropKind_Mat);
    }
    // Does nothing, so a call to it leaves the item as it was.
    void setItemValue(QTreeWidgetItem*, JsonRes, CBasePropertyUnit) override {}
};

QVector<JsonRes> columns()
{
    JsonRes unit = sceneColumn("unit", "Unit", 90);
    unit.iControlType = 55;
    JsonRes source = sceneColumn("source", "Source", 90);
    source.bEnum = true;
    // Records store the key and the column holds the texts: source "2" on the bolt stands for
    // "Bought".
    source.enumMap = {{"1", QStringLiteral("Made")}, {"2", QStringLiteral("Bought")}};
    return {sceneColumn("code", "Code", 190), sceneColumn("name", "Name", 150), sceneColumn("quantity", "Qty", 50), unit, source};
}

BOMInfoNode node(const char* code, const QString& name, const char* quantity, const char* source, int checkState)
{
    BOMInfoNode result;
    BOMInfo& record = result.record;
    // The record's type carries the check state; the scene uses 0, 1 and 2 so that different
    // states stand side by side.
    record.setType(checkState);
    record.setProperty(PropKind_Mat, QStringLiteral("code"), CBasePropertyUnit(QLatin1String(code)));
    record.setProperty(PropKind_Mat, QStringLiteral("name"), CBasePropertyUnit(name));
    record.setProperty(PropKind_Ebom, QStringLiteral("quantity"), CBasePropertyUnit(QLatin1String(quantity)));
    record.setProperty(PropKind_Mat, QStringLiteral("source"), CBasePropertyUnit(QLatin1String(source)));
    // This property has two parts: the value "U-01" and, under the column's own name, the
    // sub-value "pcs".
    CBasePropertyUnit unit(QStringLiteral("U-01"));
    unit.setSubValue(QStringLiteral("unit"), QStringLiteral("pcs"));
    record.setProperty(PropKind_Mat, QStringLiteral("unit"), unit);
    return result;
}

} // namespace

void shootRecordTreeScenes(Gallery& gallery)
{
    SceneTree view;
    view.resize(620, 260);
    view.setHeaders(columns());
    BOMInfoNode root = node("ASM-1000", QStringLiteral("Pump assembly"), "1", "1", 1);
    // Both children of the housing are added before the root gets its next child, so the pointer
    // is not used after the root's list has grown.
    BOMInfoNode* housing = root.appendChild(node("PRT-1010", QStringLiteral("Housing"), "1", "1", 2));
    housing->appendChild(node("PRT-1011", QStringLiteral("Cover plate"), "2", "1", 2));
    housing->appendChild(node("STD-0420", QStringLiteral("螺栓 M8x20"), "8", "2", 0));
    root.appendChild(node("PRT-1020", QStringLiteral("Impeller"), "1", "1", 0));
    root.appendChild(node("STD-0610", QStringLiteral("Seal ring"), "2", "2", 2));
    view.loadTree(root);
    // The key can be looked up only once loadTree() has created the items. Making the item current
    // adds the selected look to the picture.
    view.setCurrentItem(view.findItemByKey(QStringLiteral("1.1")));
    gallery.shoot(view, QStringLiteral("record_tree"));
}
