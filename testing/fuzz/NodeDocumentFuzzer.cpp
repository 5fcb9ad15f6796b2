// The node documents the CAD plug-ins answer with, in both forms: one node
// tree (SolidWorks) and "Root" with "Mulit" (AutoCAD), read as drawing data
// (mode 0) and as write-back (mode 1) under a tenant's attribute mapping;
// what was read is written out again.
#include "foundation/BOMInfoNode.h"
#include "foundation/SessionStore.h"
#include "serverapi/BOMInfoNodeArray.h"
#include "serverapi/CJsonParse.h"

#include <QCoreApplication>
#include <QString>

#include <glog/logging.h>

#include <cstddef>
#include <cstdint>

namespace {

// The title-block mapping of the plug-in tests: drawing number both ways,
// name from CAD only, weight to CAD only, quantity on the EBOM line.
void mapTitleBlock()
{
    AttrMap ebom;
    ebom["GB-A3"][AttrMapArea_Detail]["amount"] = {"数量", true, true};
    AttrMap material;
    material["GB-A3"][AttrMapArea_Title]["code"] = {"图号", true, true};
    material["GB-A3"][AttrMapArea_Title]["name"] = {"名称", false, true};
    material["GB-A3"][AttrMapArea_Title]["weight"] = {"重量", true, false};
    AttrMap document;
    document["GB-A3"][AttrMapArea_Title]["code"] = {"图号", true, true};
    document["GB-A3"][AttrMapArea_Title]["drawer"] = {"设计", true, true};
    SessionStore* session = SessionStore::instance();
    session->setEbomAttrMap(ebom);
    session->setMatAttrMap(material);
    session->setDocAttrMap(document);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FLAGS_minloglevel = google::GLOG_FATAL;
    static QCoreApplication application(*argc, *argv);
    mapTitleBlock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CJsonParse parser;
    for (int mode : {0, 1}) {
        BOMInfoNode node;
        QString written;
        if (parser.parseCadText(text, mode, node))
            CJsonParse::buildNodeJson(written, mode, node);
        BOMInfoNode root;
        BOMInfoNodeArray mulit;
        if (parser.parseCadTree(text, mode, root, mulit))
            CJsonParse::buildMatParentsJson(written, mode, root, mulit);
    }
    return 0;
}
