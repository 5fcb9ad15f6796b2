// The write-back texts the write-back tests send are the ones the real
// client sends: the client reads Draftlink's answer for the test drawings,
// takes the values a save gave, and its AutoCAD controller writes them back
// (108, 109, 110). Run with KELTO_RECORD_WRITE_BACK=1 to record them anew.
#include "KeltoPlatform/Draftlink/tests/ClientReading.h"
#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"
#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"
#include "KeltoPlatform/Draftlink/tests/WriteBackTexts.h"
#include "foundation/CadDataStore.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shell/CMyACADControler.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

using draftlink::test::DraftlinkSession;
using draftlink::test::valueOf;

void setMaterial(BOMInfoNode& node, const QString& code, const QString& name)
{
    if (!code.isEmpty())
        node.record.setProperty(PropKind_Mat, QStringLiteral("code"), CBasePropertyUnit(code));
    node.record.setProperty(PropKind_Mat, QStringLiteral("name"), CBasePropertyUnit(name));
}

// The values a save to the server gave the tree: codes and new names for
// the assembly, its rows and the part drawn in b_qox.dwg with its rows.
void giveSavedValues(BOMInfoNode& tree)
{
    setMaterial(tree, "AS-1000", "支架总成");
    for (int row = 0; row < tree.childCount(); ++row)
        setMaterial(*tree.child(row), "", QStringLiteral("新件%1").arg(row + 1));
    BOMInfoNode& part = *tree.child(1);
    setMaterial(part, "QX-200-B", "底座B");
    for (int row = 0; row < part.childCount(); ++row)
        setMaterial(*part.child(row), "", QStringLiteral("底座件%1").arg(row + 1));
}

std::string withFolderPlace(std::string text, const std::string& folder)
{
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
        text.replace(at, folder.size(), "@DIR@");
    return text;
}

TEST(WriteBackTexts, AreTheOnesTheClientSendsForTheTestDrawings)
{
    DraftlinkSession session;
    session.layOutFolderTree();
    const std::string reply = session.uploadReply(draftlink::test::kTitleCandidates, {"A.dwg"});
    draftlink::test::useDrawingMappings();
    BOMInfoNode tree = draftlink::test::readWithClient(reply);
    ASSERT_EQ(tree.childCount(), 6);
    ASSERT_EQ(tree.child(1)->childCount(), 2);
    giveSavedValues(tree);
    CadDataStore* store = CadDataStore::instance();
    store->setEbomWriteBack(tree);
    store->setEbomSubmitted(tree);
    store->setDocWriteBack(tree.child(1)->record);

    CMyACADControler controller;
    controller.loadRelationProps();
    std::map<int, std::string> sent;
    QObject::connect(&controller, &CMyACADControler::SendCommand, [&sent](PipeCmdEnum cmd, const QString& text) {
        sent[cmd] = text.toStdString();
        return QString();
    });
    QString failure;
    for (const int code : {PipeCmd_WriteMaterial, PipeCmd_WriteEbom, PipeCmd_WriteDocument})
        ASSERT_TRUE(controller.handleCommand(code, failure)) << failure.toStdString();

    const std::string folder = session.dir().file("drawings");
    const bool record = std::getenv("KELTO_RECORD_WRITE_BACK") != nullptr;
    for (const int code : {PipeCmd_WriteMaterial, PipeCmd_WriteEbom, PipeCmd_WriteDocument}) {
        ASSERT_EQ(sent.count(code), 1u) << code;
        const std::string text = withFolderPlace(sent[code], folder);
        const std::string fixture = draftlink::test::fixturePath(draftlink::test::writeBackFixtureName(code));
        if (record)
            std::ofstream(fixture, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(text, kelto::testing::readFile(fixture)) << code << ": record anew with KELTO_RECORD_WRITE_BACK=1";
    }
}

} // namespace
