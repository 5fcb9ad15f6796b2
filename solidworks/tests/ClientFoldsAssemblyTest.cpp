// What the client makes of Solidbridge's answer to 107: the assembly read by
// the add-in in swhost, read by the client's node-document reader and folded
// by its SolidWorks controller into one line per component file.
#include "foundation/BOMInfoNode.h"
#include "serverapi/CJsonParse.h"
#include "shell/CMySWControler.h"
#include "solidworks/tests/SolidbridgeHostTest.h"

namespace {

class ClientFoldsAssemblyTest : public SolidbridgeHostTest {};

QString amountOf(const BOMInfoNode& node)
{
    CBasePropertyUnit unit;
    node.record.getProperty(PropKind_Ebom, QStringLiteral("amount"), unit);
    return unit.getValue();
}

QString nameOf(const BOMInfoNode& node)
{
    CBasePropertyUnit unit;
    node.record.getProperty(PropKind_Mat, QStringLiteral("name"), unit);
    return unit.getValue();
}

} // namespace

TEST_F(ClientFoldsAssemblyTest, ThePartUsedTwiceBecomesOneLineOfAmountTwo)
{
    copyModels();
    installClient("listen\naccept-register solidworks\nawait 3\nrequest 107\nsend 1\nwait-closed\n");
    const auto run = runHost(QString::fromStdString("load\nopen " + model("housing.sldasm") + "\ncall UploadPartInfo\n"
                                                    "unload\n"));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const std::vector<Frame> frames = clientFrames();
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(frames.back().code, 107) << m_client.record();

    // The client reads a SolidWorks answer, which has no "Root" around it,
    // as one node tree.
    CJsonParse parser;
    BOMInfoNode tree;
    ASSERT_TRUE(parser.parseCadText(QString::fromStdString(frames.back().text), 0, tree))
        << parser.lastParseError().toStdString();
    InterFace_CMyPluginControler::setDefaultAmounts(tree);
    BOMInfoNode folded;
    folded.record = tree.record;
    CMySWControler::mergeSameFileChildren(tree, folded);

    ASSERT_EQ(folded.childCount(), 2) << "bracket and frame";
    EXPECT_EQ(nameOf(*folded.child(0)), "bracket");
    EXPECT_EQ(amountOf(*folded.child(0)), "2");
    EXPECT_EQ(nameOf(*folded.child(1)), "frame");
    EXPECT_EQ(amountOf(*folded.child(1)), "1");
    ASSERT_EQ(folded.child(1)->childCount(), 1);
    EXPECT_EQ(nameOf(*folded.child(1)->child(0)), "plate");
}
