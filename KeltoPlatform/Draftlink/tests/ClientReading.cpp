/*
 * Plays the client's reading of a drawing inside the test process. The mappings go into the shared
 * SessionStore, a controller parses the reply, and the resulting tree is fetched from the shared
 * CadDataStore. A test that depends on the mappings sets them before it reads, and they stay set
 * for later tests in the same process.
 */
#include "KeltoPlatform/Draftlink/tests/ClientReading.h"

#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "shell/CMyACADControler.h"

namespace draftlink::test {

void useDrawingMappings()
{
    AttrMap material;
    material["A3"][AttrMapArea_Title]["code"] = {"MW_TITLE:图号", true, true};
    material["A3"][AttrMapArea_Title]["name"] = {"MW_TITLE:名称", true, true};
    material["A3"][AttrMapArea_Detail]["name"] = {"MW_BOM:名称", true, true};
    material["A2"][AttrMapArea_Title]["code"] = {"QOX-TITLE:图号", true, true};
    material["A2"][AttrMapArea_Title]["name"] = {"QOX-TITLE:名称", true, true};
    AttrMap ebom;
    ebom["A3"][AttrMapArea_Detail]["amount"] = {"MW_BOM:数量", true, true};
    SessionStore* store = SessionStore::instance();
    store->setMatAttrMap(material);
    store->setEbomAttrMap(ebom);
    store->setSysConfig({{"ACAD_FileRelation", "name"}});
}

BOMInfoNode readWithClient(const std::string& reply, std::string* failure)
{
    CMyACADControler controller;
    controller.loadRelationProps();
    QString reason;
    BOMInfoNode root;
    // A refused reply returns before the store is read, so a tree left there by an earlier reading
    // is not mistaken for this one.
    if (!controller.parseDrawingReply(QString::fromStdString(reply), reason)) {
        if (failure)
            *failure = reason.toStdString();
        return root;
    }
    CadDataStore::instance()->getCadData(root);
    return root;
}

QString valueOf(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    // The marker tells a missing property from one whose value is empty.
    return record.getProperty(kind, name, unit) ? unit.getValue() : QStringLiteral("<absent>");
}

} // namespace draftlink::test
