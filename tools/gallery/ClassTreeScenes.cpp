/*
 * Photographs the searchable tree in three separate widgets: filled, after a typed search, and
 * without data. The first two are given equal copies of a classification built in code, and the
 * search is driven through the widget's own line edit and button.
 */
#include "ClassTreeScenes.h"

#include "Gallery.h"

#include "foundation/CBasePropertyUnitNode.h"
#include "widgets/View_TreeView_SearchList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

CBasePropertyUnitNode node(const QString& name)
{
    CBasePropertyUnitNode result;
    result.unit.setValue(name);
    return result;
}

// A document classification of a small machine shop.
CBasePropertyUnitNode classification()
{
    // The root's own value is left unset. Each branch is filled before its parent gets another
    // child, so no pointer from appendChild is used after the list that holds its node has grown.
    CBasePropertyUnitNode root;
    CBasePropertyUnitNode* drawings = root.appendChild(node(QStringLiteral("Drawings 图纸")));
    CBasePropertyUnitNode* assemblies = drawings->appendChild(node(QStringLiteral("Assemblies")));
    assemblies->appendChild(node(QStringLiteral("Gearbox housings")));
    assemblies->appendChild(node(QStringLiteral("Pump units")));
    CBasePropertyUnitNode* parts = drawings->appendChild(node(QStringLiteral("Parts 零件")));
    parts->appendChild(node(QStringLiteral("Shafts")));
    parts->appendChild(node(QStringLiteral("Flanges and covers")));
    CBasePropertyUnitNode* standard = root.appendChild(node(QStringLiteral("Standard parts")));
    standard->appendChild(node(QStringLiteral("Hex bolts GB/T 5782")));
    standard->appendChild(node(QStringLiteral("Bearings")));
    root.appendChild(node(QStringLiteral("Specifications")));
    return root;
}

} // namespace

void shootClassTreeScenes(Gallery& gallery)
{
    View_TreeView_SearchList loaded;
    loaded.resize(300, 360);
    loaded.setTreeData(classification());
    loaded.setRootText(QStringLiteral("Document classification"), true);
    gallery.shoot(loaded, QStringLiteral("class_tree_loaded"));

    View_TreeView_SearchList found;
    found.resize(300, 360);
    found.setTreeData(classification());
    // Shown before the typing, so that the simulated keys go to a visible widget; the other two
    // are first shown by shoot().
    found.show();
    // The lower-case text differs in case from "Flanges and covers", which sits two levels down
    // under "Drawings 图纸" and "Parts 零件". Both findChild calls rely on these object names, as
    // their results are used without a null test.
    QTest::keyClicks(found.findChild<QLineEdit*>(QStringLiteral("lineEdit_search")), QStringLiteral("flange"));
    found.findChild<QPushButton*>(QStringLiteral("pushButton_down"))->click();
    gallery.shoot(found, QStringLiteral("class_tree_found_in_collapsed_branch"));

    View_TreeView_SearchList empty;
    empty.resize(300, 160);
    gallery.shoot(empty, QStringLiteral("class_tree_empty"));
}
