// The first show of the save wizard's EBOM step against plmsim.
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "widgets/ViewEbomTreeWidget.h"

#include "Gallery.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "EbomStepTest.h"

namespace workflows_tests {
namespace {

using kelto::testing::operator<<;

const QString kDetailsPath = QStringLiteral("/psdm-be/inter/getMatsDetail");

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A reply of the link query: the parent m-2001 with these children.
QString linksReply(const QJsonObject& child)
{
    // childrenCount is a number and agrees with the single entry in children.
    const QJsonObject parent{{"id", "m-2001"}, {"childrenCount", 1}, {"children", QJsonArray{child}}};
    return compact(QJsonObject{{"code", 200}, {"data", QJsonArray{parent}}});
}

} // namespace

TEST_F(EbomStepTest, FirstShowMarksTheServersMaterialsAndLinesAndFillsOnlyEmptyValues)
{
    showPage();
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    // A fixed size gives the gallery picture the same dimensions on each run.
    m_page->resize(1280, 578);
    EXPECT_TRUE(gallery.shoot(*m_page, QStringLiteral("save_ebom_step")));

    // Key 0 is the root, and keys 1 and 2 are its children in drawing order.
    const BOMInfo root = item("0");
    const BOMInfo shaft = item("1");
    const BOMInfo spacer = item("2");
    EXPECT_TRUE(root.enumFlagBit1(PropKind_Mat));
    EXPECT_TRUE(shaft.enumFlagBit1(PropKind_Mat));
    // The server doesn't know the spacer's material, so it stays unmarked and its line below stays
    // new.
    EXPECT_FALSE(spacer.enumFlagBit1(PropKind_Mat));
    EXPECT_EQ(materialValue(shaft, "name"), QStringLiteral("Shaft as drawn")) << "a drawn value stays";
    EXPECT_EQ(materialValue(shaft, "id"), QStringLiteral("m-1001")) << "an empty value is filled";
    // The state's name is the value and its id the sub value. The lifecycle checks need the id, so
    // a name alone would not be enough.
    const CBasePropertyUnit state = shaft.enumOf(PropKind_Mat)->group(1).value("lifecyclestate_name");
    EXPECT_EQ(state.getValue(), QStringLiteral("Released"));
    EXPECT_EQ(state.subValue("lifecyclestate"), QStringLiteral("st-mat-released"))
        << "a reference the bill lists as text keeps the ids the material form returns";
    // The server already has a line from the assembly to the shaft. The node takes over that
    // line's id and becomes an update instead of an addition.
    EXPECT_EQ(shaft.status(), BOMInfo::Status_Changed);
    EXPECT_EQ(shaft.enumOf(PropKind_Ebom)->group(1).value("id").getValue(), QStringLiteral("bl-2001-1"));
    EXPECT_EQ(spacer.status(), BOMInfo::Status_New);
    EXPECT_TRUE(m_firstLinks.complete);
    EXPECT_EQ(linkIds(m_firstLinks), QStringList{"bl-2001-2"}) << "the server's line to a part the drawing no longer shows";
    // The column is counted from the right end, so the number of field columns before it doesn't
    // matter.
    EXPECT_EQ(tree().findItemByKey("1")->text(tree().columnCount() - 3), QStringLiteral("Exist"));
    EXPECT_EQ(tree().findItemByKey("2")->text(tree().columnCount() - 3), QStringLiteral("Not Exist"));
    BOMInfoNode readBack;
    m_page->getEbomTree(readBack);
    // Children count from 0 and keys from 1, so child(1) is the node with key 2. The internal mark
    // must not leave the page with the tree.
    EXPECT_FALSE(readBack.child(1)->record.enumOf(PropKind_Mat)->group(1).contains("Cad_MatVerify"));

    // A second search replaces the result of the first instead of adding to it.
    const EbomLinks again = m_page->refreshBomLinks();
    EXPECT_TRUE(again.complete);
    EXPECT_EQ(linkIds(again), QStringList{"bl-2001-2"}) << "a link is listed once";
    EXPECT_EQ(requestsTo(kEbomLinksPath).size(), 2);
}

struct SourceCase {
    std::string name;
    QString source;  // empty: no "source_type"
    int status;
    QString lineId;
};

class EbomSourceTest : public EbomStepTest, public ::testing::WithParamInterface<SourceCase> {};

// The line id is taken over whatever the source is, but only source 2 turns the line into an
// update. Any other value, or none, leaves it unchanged.
TEST_P(EbomSourceTest, OnlyTheSubmissionsOwnLinesAreUpdated)
{
    QJsonObject child{{"id", "m-1001"}, {"toPartId", "m-1001"}, {"fromPartId", "m-2001"}, {"bomLinkId", "bl-x"},
                      {"amount", "2"}};
    if (!GetParam().source.isEmpty())
        child.insert("source_type", GetParam().source);
    // The reply is queued before the page is shown, because the first show already sends the link
    // query.
    replyNext(kEbomLinksPath, 200, linksReply(child));
    showPage();

    const BOMInfo shaft = item("1");
    EXPECT_EQ(shaft.status(), GetParam().status);
    EXPECT_EQ(shaft.enumOf(PropKind_Ebom)->group(1).value("id").getValue(), GetParam().lineId);
    // The reply lists only the shaft, which the drawing still shows, so no link counts as removed.
    EXPECT_TRUE(linkIds(m_firstLinks).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EbomSourceTest,
    ::testing::Values(SourceCase{"Submission", "2", BOMInfo::Status_Changed, "bl-x"},
                      SourceCase{"Zero", "0", BOMInfo::Status_Unchanged, "bl-x"},
                      SourceCase{"One", "1", BOMInfo::Status_Unchanged, "bl-x"},
                      SourceCase{"Other", "7", BOMInfo::Status_Unchanged, "bl-x"},
                      SourceCase{"Missing", "", BOMInfo::Status_Unchanged, "bl-x"}),
    kelto::testing::CaseName());

// The entry's toPartId names the shaft but its id doesn't. Children are matched by id, so the
// shaft gets neither the mark nor the line id.
TEST_F(EbomStepTest, AnEntryWhoseIdNamesNoChildGivesNoLink)
{
    const QJsonObject child{{"id", "m-9999"}, {"toPartId", "m-1001"}, {"bomLinkId", "bl-x"}, {"source_type", "2"}};
    replyNext(kEbomLinksPath, 200, linksReply(child));
    showPage();

    EXPECT_FALSE(item("1").enumFlagBit1(PropKind_Ebom));
    EXPECT_TRUE(item("1").enumOf(PropKind_Ebom)->group(1).value("id").getValue().isEmpty());
}

TEST_F(EbomStepTest, AFailedLinkSearchSaysSoAndChangesNoLine)
{
    replyNext(kEbomLinksPath, 500, QString());
    m_answers->push(closeNotice());  // the request error
    showPage();

    // An empty list of removed links also fits a search that found none. Only complete tells the
    // two apart.
    EXPECT_FALSE(m_firstLinks.complete);
    EXPECT_TRUE(linkIds(m_firstLinks).isEmpty());
    EXPECT_FALSE(item("1").enumFlagBit1(PropKind_Ebom));
    // The server does hold a line for the shaft, but as it could not be read the node still looks
    // new. Callers must look at complete before they trust this status.
    EXPECT_EQ(item("1").status(), BOMInfo::Status_New);
}

TEST_F(EbomStepTest, ANewAssemblyAsksForNoLinks)
{
    // This replaces each occurrence of the code in the answer, so the root becomes a material the
    // server doesn't know and has no id to ask links for.
    useDrawing(readFixture("gearbox-drawing.json").replace("A-2001", "KP-800"));
    showPage();

    EXPECT_FALSE(item("0").enumFlagBit1(PropKind_Mat));
    EXPECT_TRUE(requestsTo(kEbomLinksPath).isEmpty());
}

TEST_F(EbomStepTest, ADetailForAnotherMaterialIsAnAnalysisFailureAndChangesNoNode)
{
    // The first entry is P-1003 where the root was asked for. The second one does match the shaft,
    // yet the shaft stays unmarked as well: one wrong entry voids the whole reply.
    replyNext(kDetailsPath, 200, QStringLiteral(R"({"code":200,"data":[{"id":"m-1003","code":"P-1003","revision":"B"},)"
                                           R"({"id":"m-1001","code":"P-1001","revision":"A"},{}]})"));
    m_answers->push(closeNotice());
    showPage();

    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_FALSE(item("0").enumFlagBit1(PropKind_Mat));
    EXPECT_FALSE(item("1").enumFlagBit1(PropKind_Mat));
    EXPECT_TRUE(requestsTo(kEbomLinksPath).isEmpty()) << "no material is known on the server";
}

TEST_F(EbomStepTest, WithoutEbomFieldsTheTreeStaysEmptyAndNothingIsAsked)
{
    // SetUp() has loaded the tenant's fields by now, so they are emptied after it and before the
    // page is shown.
    SessionStore::instance()->setEbomSubmitFields({});
    showPage();

    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_TRUE(requestsTo(kDetailsPath).isEmpty());
    EXPECT_TRUE(requestsTo(QStringLiteral("/psdm-be/pub/ref/getRefMeta")).isEmpty());
    // The early end must not leave the loading overlay behind.
    EXPECT_FALSE(overlayRunning());
}

} // namespace workflows_tests
