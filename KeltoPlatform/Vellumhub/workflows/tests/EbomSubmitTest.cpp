// The EBOM's way to the server: the body built from the EBOM step's tree,
// the checks before it is posted, and the submission against plmsim.
#include "foundation/CFuncQHttps.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/DlgLoading_Gen.h"
#include "workflows/EbomBodyBuilder.h"
#include "workflows/EbomCheck.h"
#include "workflows/EbomSubmission.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "SaveWizardTest.h"

namespace workflows_tests {
namespace {

using editing_tests::kLimit;
using kelto::testing::operator<<;

const QString kSubmitEbomPath = QStringLiteral("/psdm-be/inter/submitEBom");
const QString kMaterialDetailsPath = QStringLiteral("/psdm-be/inter/getMatsDetail");
const QString kRulesPath = QStringLiteral("/base-be/inter/getLcTemplatesStAuthByUseIds");
// The drawing's documents have no class: the document phase ends at the
// existence check.
const QString kDocumentsNotAdded = QStringLiteral("0 Document is not Exit In PLM ,Please Add First!");

// --- the body -----------------------------------------------------------------

struct Line {
    // The code also serves as the material's name, and fill() gives every material revision A.
    QString code;   // the material's code; its id is "m-" + code
    int status;     // BOMInfo::Status_*
    // Empty for a line that has no id on the server.
    QString lineId;
    QString amount;
    // A vector may hold the type that is still being defined, which lets a row write its whole
    // tree as nested braces.
    std::vector<Line> children;
};

// Turns a table row into a tree node, then does the same for its children in order. That order
// matters, because a node's index path is made of its positions.
void fill(const Line& line, BOMInfoNode& node)
{
    for (const char* name : {"code", "revision", "name"})
        node.record.setProperty(PropKind_Mat, QLatin1String(name),
                                CBasePropertyUnit(QLatin1String(name) == QLatin1String("revision") ? "A" : line.code));
    node.record.setProperty(PropKind_Mat, QStringLiteral("id"), CBasePropertyUnit("m-" + line.code));
    node.record.setProperty(PropKind_Ebom, QStringLiteral("id"), CBasePropertyUnit(line.lineId));
    node.record.setProperty(PropKind_Ebom, QStringLiteral("amount"), CBasePropertyUnit(line.amount));
    node.record.setStatus(line.status);
    // The child is appended empty and filled through the returned pointer, so deeper levels are
    // built in place.
    for (const Line& child : line.children)
        fill(child, *node.appendChild(BOMInfoNode()));
}

// Builds one link as a search returns it, from the parent material to the child. It has source
// type 2, which the first show treats as a line that may be updated.
EbomBodyBuilder::Link link(const QString& from, const QString& to, const QString& linkId)
{
    return {{"fromPartId", "m-" + from}, {"id", "m-" + to}, {"code", to}, {"revision", "A"}, {"name", to},
            {"bomLinkId", linkId}, {"source_type", "2"}};
}

// A missing or unreadable file gives a null document. The test asserts on that first, so a
// forgotten golden file is reported under its case name.
QJsonDocument golden(const std::string& name)
{
    QFile file(QStringLiteral(KELTO_WORKFLOWS_TEST_DATA "/ebom-bodies/%1.json").arg(QString::fromStdString(name)));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

constexpr int kAdd = BOMInfo::Status_New;
constexpr int kUpdate = BOMInfo::Status_Changed;
constexpr int kKeep = BOMInfo::Status_Unchanged;

// B (an updated line) above C (a new one) above D (an unchanged one).
const Line kThreeLevels{"B", kUpdate, "bl-b", "2", {{"C", kAdd, "", "", {{"D", kKeep, "bl-d", "", {}}}}}};

struct BodyCase {
    std::string name;
    Line tree;
    QList<EbomBodyBuilder::Link> links;
    // Index paths of the lines that are to be updated but have no id, in tree order.
    QStringList linesWithoutId;  // none: the body equals the golden file of the case's name
};

class EbomBodyTest : public ::testing::TestWithParam<BodyCase> {};

// Checks the two results of the builder: a body equal to the golden file, or a refusal that names
// the lines at fault.
TEST_P(EbomBodyTest, FollowsTheTree)
{
    BOMInfoNode root;
    fill(GetParam().tree, root);
    EbomBodyBuilder builder(GetParam().links);
    QJsonArray data;
    const bool built = builder.buildEbomRootJson(root, data);
    // Read after the build, because the lines without an id are collected while the tree is
    // walked.
    EXPECT_EQ(builder.linesWithoutId(), GetParam().linesWithoutId);
    if (!GetParam().linesWithoutId.isEmpty()) {
        // With such a line the build as a whole fails, so there is no golden file to compare with.
        EXPECT_FALSE(built);
        return;
    }
    ASSERT_TRUE(built);
    const QJsonDocument expected = golden(GetParam().name);
    ASSERT_FALSE(expected.isNull()) << GetParam().name;
    // Members may stand in any order in the golden file, since JSON objects compare by key. The
    // order of lines in an array does count.
    EXPECT_EQ(QJsonDocument(QJsonObject{{"data", data}}), expected)
        << QJsonDocument(QJsonObject{{"data", data}}).toJson().toStdString();
}

// In update_without_line_id, C is the first child of the first child and so 1.1, and D is the
// root's second child and so 2. B has no id either but is an addition, which needs none. The links
// of saved_links include one whose parent is not in the tree, one without an id and one that leads
// back from Y to B.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EbomBodyTest,
    ::testing::Values(
        BodyCase{"root_only", {"A", kKeep, "", "", {}}, {link("A", "X", "bl-x")}, {}},
        BodyCase{"three_levels", {"A", kKeep, "", "", {kThreeLevels}}, {}, {}},
        BodyCase{"update_without_line_id",
                 {"A", kKeep, "", "", {{"B", kAdd, "", "", {{"C", kUpdate, "", "1", {}}}}, {"D", kUpdate, "", "1", {}}}},
                 {},
                 {"1.1", "2"}},
        BodyCase{"saved_links",
                 {"A", kKeep, "", "", {{"B", kKeep, "bl-b", "", {}}, {"B", kKeep, "bl-b2", "", {}}}},
                 {link("B", "Y", "bl-y"), link("Q", "Z", "bl-unmatched"), link("B", "W", ""), link("Y", "B", "bl-back")},
                 {}}),
    kelto::testing::CaseName());

TEST(EbomIndexPath, NamesNoNodeOutsideTheTree)
{
    BOMInfoNode root;
    fill({"A", kKeep, "", "", {{"B", kKeep, "", "", {{"C", kKeep, "", "", {}}}}}}, root);
    // Path 0 stands for the root itself; below it positions count from 1, so 1.1 is child(0) of
    // child(0).
    EXPECT_EQ(EbomCheck::nodeAtIndexPath(root, "0"), &root);
    EXPECT_EQ(EbomCheck::nodeAtIndexPath(root, "1.1"), root.child(0)->child(0));
    // A has one child, so 2 is outside; B has one, so 1.2 is; C has none, so 1.1.1 is. In 0.1 the
    // zero is no valid first step, and text, a negative number or an empty path names nothing.
    for (const char* outside : {"2", "1.2", "1.1.1", "", "x", "0.1", "-1"})
        EXPECT_EQ(EbomCheck::nodeAtIndexPath(root, outside), nullptr) << outside;
}

} // namespace

// --- against plmsim -------------------------------------------------------------

// The gearbox with its shaft and the cover plate, every material on the server.
class EbomSubmitTest : public SaveWizardTest {
protected:
    void SetUp() override
    {
        SaveWizardTest::SetUp();
        // The cover plate KP-900 is unknown to the server. It becomes P-1003 in revision B, which
        // the server holds, so the check for new materials has nothing to stop.
        useDrawing(readFixture("gearbox-drawing.json")
                       .replace(R"("KP-900","QOX-BOM:REV":"A")", R"("P-1003","QOX-BOM:REV":"B")"));
    }

    // Opens the wizard, turns to the document step and presses Submit there.
    void submit()
    {
        // Answers for the dialogs must be queued before submit() is called. It returns once the
        // page has settled, which includes the document phase if the EBOM lets it follow.
        openWizard();
        click(*m_wizard, "pushButton_next");
        click(docStep(), "pushButton_submit");
        EXPECT_TRUE(settled());
    }

    // The posted bodies in order, counted over the whole test: a second submission is found at
    // index 1.
    QVector<QJsonObject> submitted() { return bodies(kSubmitEbomPath); }

    // The server's direct links of the gearbox: child material id -> amount.
    QMap<QString, QString> serverLinks()
    {
        // Asks the server through a client of its own, so the result doesn't depend on what the
        // wizard has read. The request goes to the same path as the wizard's link search, so it
        // would also use up a reply queued for that path.
        CFuncQHttps http(nullptr);
        QString reply;
        const QJsonObject item{{"id", "m-2001"}, {"depth", 1}, {"loadVer", "latest"}};
        http.postJsonSync(url(QStringLiteral("/psdm-be/inter/getEBomList")), {{"data", QJsonArray{item}}}, 20000, reply);
        QMap<QString, QString> links;
        // Members that are missing read as empty values, so an unexpected reply gives an empty map
        // and not a crash.
        const QJsonArray children
            = json(reply).value("data").toArray().at(0).toObject().value("children").toArray();
        // A second link to the same child would overwrite the first one here. Tests that look for
        // duplicates use linkCounts() instead.
        for (const QJsonValue& child : children)
            links.insert(child.toObject().value("toPartId").toString(), child.toObject().value("amount").toString());
        return links;
    }

    // How many links plmsim holds of each parent and child.
    QMap<QPair<QString, QString>, int> linkCounts()
    {
        // Counts the links plmsim stores, without a request. A link that was added twice shows up
        // as 2.
        QMap<QPair<QString, QString>, int> pairs;
        for (const QJsonValue& link : QJsonDocument::fromJson(QByteArray::fromStdString(m_server.ebomLinks())).array())
            ++pairs[{link.toObject().value("fromPartId").toString(), link.toObject().value("toPartId").toString()}];
        return pairs;
    }

    // Maps the code of each direct line of the root to its action and line id, joined by a space.
    // An added line has no id yet, so it reads as "add " with the space at its end.
    static QMap<QString, QString> actionsOf(const QJsonObject& body)
    {
        QMap<QString, QString> actions;
        const QJsonArray lines = body.value("data").toArray().at(0).toObject().value("children").toArray();
        for (const QJsonValue& line : lines) {
            const QJsonObject object = line.toObject();
            actions.insert(object.value("code").toString(), object.value("action").toString() + " "
                                                               + object.value("attrs").toObject().value("id").toString());
        }
        return actions;
    }
};

// Runs two submissions against the same server. The second one shows that the links made by the
// first are found again by their ids, and are then updated or deleted.
TEST_F(EbomSubmitTest, TheFirstSubmitCreatesTheLinksAndASecondUpdatesAndDeletes)
{
    m_answers->push(closeNotice());  // "Submit Sucess!"
    m_answers->push(closeNotice());  // the documents: not on the server
    submit();

    ASSERT_EQ(submitted().size(), 1);
    // The server starts with lines to P-1001 and P-1002, and the drawing shows P-1001 and P-1003.
    // The shared one is updated, the drawing's own is added and the server's own is deleted.
    EXPECT_EQ(actionsOf(submitted().at(0)),
              (QMap<QString, QString>{{"P-1001", "update bl-2001-1"}, {"P-1003", "add "}, {"P-1002", "delete bl-2001-2"}}));
    EXPECT_EQ(serverLinks(), (QMap<QString, QString>{{"m-1001", "2"}, {"m-1003", "3"}}));
    // Exactly one command goes back to the CAD program, and it is the one for the EBOM.
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteEbom});
    BOMInfoNode writtenBack;
    CadDataStore::instance()->getEbomSubmitted(writtenBack);
    EXPECT_EQ(writtenBack.record.enumOf(PropKind_Doc)->group(1).value("code").getValue(), QStringLiteral("DWG-2001"))
        << "the document step's tree";
    // Every EBOM line in its place, the cover plate without a drawing of its own too.
    QStringList lines;
    for (const BOMInfoNode* line : writtenBack.children())
        lines << line->record.enumOf(PropKind_Mat)->group(1).value("code").getValue();
    EXPECT_EQ(lines, (QStringList{"P-1001", "P-1003"}));
    // The wizard reads drawing and links when it is first shown, so the changed drawing needs a
    // new one.
    delete m_wizard.data();

    // The shaft's amount changed, the cover plate replaced by the bearing housing.
    useDrawing(readFixture("gearbox-drawing.json")
                   .replace(R"("QOX-BOM:QTY":"2")", R"("QOX-BOM:QTY":"5")")
                   .replace(R"("KP-900","QOX-BOM:REV":"A")", R"("P-1002","QOX-BOM:REV":"A")"));
    m_answers->push(closeNotice());
    m_answers->push(closeNotice());
    submit();
    // The requests were not cleared in between, so the first submission still counts.
    ASSERT_EQ(submitted().size(), 2);
    const QMap<QString, QString> second = actionsOf(submitted().at(1));
    EXPECT_EQ(second.value("P-1001"), QStringLiteral("update bl-2001-1"));
    EXPECT_EQ(second.value("P-1002"), QStringLiteral("add "));
    // The server chose this id when the first submission created the link, so only its prefix can
    // be expected.
    EXPECT_TRUE(second.value("P-1003").startsWith("delete bl-sub-")) << second.value("P-1003").toStdString();
    // The amount 5 comes from the changed drawing. The replaced line keeps the cover plate's
    // amount of 3, as only its code and revision were exchanged.
    EXPECT_EQ(serverLinks(), (QMap<QString, QString>{{"m-1001", "5"}, {"m-1002", "3"}}));
}

// The request succeeds as a whole and still refuses a line, so code 200 alone must not be taken as
// success. The material m-1003 is the root's second child, which is why the notice begins with 2.
const QString kRefusedLine
    = QStringLiteral(R"({"code":200,"data":{"failed":[{"id":"m-1003","code":"P-1003","message":"locked by reviewer02"}]}})");

struct ReplyCase {
    std::string name;
    int status;
    QString body;
    // 1 presses OK and lets the documents follow, 0 presses Cancel.
    int confirm;       // the question's answer; -1: no question
    QStringList notices;  // the message boxes before the question
};

class EbomReplyTest : public EbomSubmitTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(EbomReplyTest, AFailureAsksWhetherTheDocumentsFollow)
{
    const ReplyCase& row = GetParam();
    replyNext(kSubmitEbomPath, row.status, row.body);
    // The answers are queued in the order in which the dialogs appear: first the notices, then the
    // question, and after OK the notice of the document phase.
    for (int i = 0; i < row.notices.size(); ++i)
        m_answers->push(closeNotice());
    if (row.confirm >= 0)
        m_answers->push(ScriptedAnswerer::click(row.confirm == 1 ? QStringLiteral("pushButton_ok")
                                                                 : QStringLiteral("pushButton_cancel")));
    if (row.confirm == 1)
        m_answers->push(closeNotice());
    submit();

    QStringList shown;
    for (const auto& record : m_answers->records())
        shown << record.texts.join(" ");
    // The exact number proves that no further dialog came. RefusedLinesConfirmed gives 1 + 1 + 1 =
    // 3, RefusedLinesDeclined 1 + 1 = 2 and TransportFailure just 1.
    ASSERT_EQ(m_answers->records().size(), row.notices.size() + (row.confirm >= 0 ? 1 : 0) + (row.confirm == 1 ? 1 : 0))
        << shown.join(" | ").toStdString();
    for (int i = 0; i < row.notices.size(); ++i)
        EXPECT_TRUE(shown.at(i).contains(row.notices.at(i))) << shown.at(i).toStdString();
    if (row.confirm >= 0) {
        // The question comes right after the notices, so its index equals their number.
        EXPECT_TRUE(shown.at(row.notices.size()).contains("Submit Fail!Did you want continue submit File?"));
    }
    if (row.confirm == 1) {
        EXPECT_TRUE(shown.last().contains(kDocumentsNotAdded)) << "the documents follow";
    }
    // A failed EBOM is not written back to the drawing, even when the user lets the documents
    // follow.
    EXPECT_TRUE(writeBackCodes().isEmpty());
}

// Replies with an error code, unreadable text or a member of the wrong type all lead to the
// question. A transport failure ends the submission without asking, so the documents don't follow.
INSTANTIATE_TEST_SUITE_P(
    Replies, EbomReplyTest,
    ::testing::Values(
        ReplyCase{"RefusedLinesConfirmed", 200, kRefusedLine, 1, {"2: P-1003 locked by reviewer02"}},
        ReplyCase{"RefusedLinesDeclined", 200, kRefusedLine, 0, {"2: P-1003 locked by reviewer02"}},
        // A member of the wrong type says nothing about the lines.
        ReplyCase{"DataAsText", 200, R"({"code":200,"data":"x"})", 0, {"Analysis  Error !"}},
        ReplyCase{"FailedAsText", 200, R"({"code":200,"data":{"failed":"m-1003"}})", 0, {"Analysis  Error !"}},
        ReplyCase{"FailedAsObject", 200, R"({"code":200,"data":{"failed":{"id":"m-1003"}}})", 0, {"Analysis  Error !"}},
        ReplyCase{"ServerError", 200, R"({"code":500,"message":"bill locked"})", 0, {"bill locked"}},
        ReplyCase{"Unreadable", 200, "not json", 0, {"Analysis  Error !"}},
        ReplyCase{"TransportFailure", 500, "", -1, {"Request Error :"}}),
    kelto::testing::CaseName());

// The list of refused lines may be missing altogether. Unlike data of the wrong type, this counts
// as applied and leads to the write-back.
TEST_F(EbomSubmitTest, AReplyWithoutDataIsASuccess)
{
    replyNext(kSubmitEbomPath, 200, R"({"code":200})");
    m_answers->push(closeNotice());  // "Submit Sucess!"
    m_answers->push(closeNotice());  // the documents: not on the server
    submit();

    EXPECT_TRUE(m_answers->records().at(0).texts.join(" ").contains("Submit Sucess!"));
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteEbom});
}

TEST_F(EbomSubmitTest, AnEbomTheServerAppliedBeforeItsReplyWasLostIsNotAddedAgain)
{
    // plmsim applies the EBOM, then answers 500.
    const QJsonObject lost{{"path", kSubmitEbomPath}, {"status", 500}, {"times", 1}};
    // A fault lets plmsim carry out the request and spoils only the answer. A reply queued with
    // replyNext() would leave the server's links as they were and could not show this case.
    ASSERT_TRUE(m_server.setFault(QJsonDocument(lost).toJson(QJsonDocument::Compact).toStdString()));
    m_answers->push(closeNotice());  // the request error
    submit();
    ASSERT_EQ(submitted().size(), 1);
    EXPECT_TRUE(m_answers->records().at(0).texts.join(" ").contains("Request Error :"));

    m_answers->push(closeNotice());  // "Submit Sucess!"
    m_answers->push(closeNotice());  // the documents: not on the server
    // The wizard is still open after the failure, and the same one submits again. The links it
    // read when it opened are out of date by now.
    click(*m_wizard, "pushButton_next");
    click(docStep(), "pushButton_submit");
    ASSERT_TRUE(settled());

    ASSERT_EQ(submitted().size(), 2);
    const QMap<QString, QString> second = actionsOf(submitted().at(1));
    // The cover plate was an addition in the first post. It is an update now, with the id the
    // server gave it, because the links were read again after the lost answer.
    EXPECT_TRUE(second.value("P-1003").startsWith("update bl-sub-")) << second.value("P-1003").toStdString();
    EXPECT_FALSE(second.contains("P-1002")) << "the link the first post removed is not deleted again";
    // The pairs are counted because a link added twice would stay hidden in the map of
    // serverLinks().
    const QMap<QPair<QString, QString>, int> pairs = linkCounts();
    for (auto pair = pairs.cbegin(); pair != pairs.cend(); ++pair)
        EXPECT_EQ(pair.value(), 1) << pair.key().first.toStdString() << " -> " << pair.key().second.toStdString();
    EXPECT_EQ(pairs.value({"m-2001", "m-1003"}), 1);
    EXPECT_FALSE(pairs.contains({"m-2001", "m-1002"}));
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteEbom});
}

const QString kLinksUnread = QStringLiteral("The EBOM's links could not be read from the server");

// Follows four submissions in one wizard. The first is applied but its answer is lost, the next
// two are refused while the links are unknown, and the last one posts after a search has
// succeeded.
TEST_F(EbomSubmitTest, NoEbomIsPostedWhileItsLinksCannotBeRead)
{
    // plmsim applies the EBOM, then answers 500; the two link searches after
    // it fail.
    const QJsonObject lost{{"path", kSubmitEbomPath}, {"status", 500}, {"times", 1}};
    ASSERT_TRUE(m_server.setFault(QJsonDocument(lost).toJson(QJsonDocument::Compact).toStdString()));
    const QJsonObject unread{{"path", kEbomLinksPath}, {"status", 500}, {"times", 2}};
    openWizard();
    // Set after openWizard(), so that the search of the first show succeeds and the two failures
    // hit the searches after the post.
    ASSERT_TRUE(m_server.setFault(QJsonDocument(unread).toJson(QJsonDocument::Compact).toStdString()));
    const auto submitAgain = [this] {
        click(*m_wizard, "pushButton_next");
        click(docStep(), "pushButton_submit");
        return settled();
    };
    // First round: the post fails, and so does the link search that follows it.
    m_answers->push(closeNotice());  // the post's request error
    m_answers->push(closeNotice());  // the link search's request error
    ASSERT_TRUE(submitAgain());
    // Second round: the submission is refused before any post, then the links are searched again
    // and the second fault is used up.
    m_answers->push(closeNotice());  // the refusal
    m_answers->push(closeNotice());  // the link search's request error
    ASSERT_TRUE(submitAgain());
    // Third round: it is still refused, because the links are unknown when Submit is pressed. Only
    // the search after the refusal reads them.
    m_answers->push(closeNotice());  // the refusal; this search succeeds
    ASSERT_TRUE(submitAgain());

    QStringList shown;
    for (const auto& record : m_answers->records())
        shown << record.texts.join(" ");
    // The five dialogs are the post's error, a search error, a refusal, a search error and a
    // refusal. The refusals are therefore at 2 and 4.
    ASSERT_EQ(shown.size(), 5) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.at(2).contains(kLinksUnread)) << shown.at(2).toStdString();
    EXPECT_TRUE(shown.at(4).contains(kLinksUnread)) << shown.at(4).toStdString();
    EXPECT_FALSE(shown.join(" ").contains("Submit Sucess!"));
    // The one post is that of the first round.
    EXPECT_EQ(submitted().size(), 1) << "no second post while the links are unknown";
    EXPECT_TRUE(writeBackCodes().isEmpty());

    m_answers->push(closeNotice());  // "Submit Sucess!"
    m_answers->push(closeNotice());  // the documents: not on the server
    ASSERT_TRUE(submitAgain());
    ASSERT_EQ(submitted().size(), 2);
    const QMap<QString, QString> second = actionsOf(submitted().at(1));
    // The fourth round knows the links the first post created, so it updates the cover plate's
    // line and doesn't add it a second time.
    EXPECT_TRUE(second.value("P-1003").startsWith("update bl-sub-")) << second.value("P-1003").toStdString();
    const QMap<QPair<QString, QString>, int> pairs = linkCounts();
    for (auto pair = pairs.cbegin(); pair != pairs.cend(); ++pair)
        EXPECT_EQ(pair.value(), 1) << pair.key().first.toStdString() << " -> " << pair.key().second.toStdString();
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteEbom});
}

// A link search of the wizard's first show that the server did not answer,
// or answered with children of another type, says nothing of the links: the
// first Submit posts nothing and reads them again, the next one posts.
struct UnreadLinksCase {
    std::string name;
    int status;
    QString body;
};

class UnreadLinksTest : public EbomSubmitTest, public ::testing::WithParamInterface<UnreadLinksCase> {};

TEST_P(UnreadLinksTest, TheFirstSubmitPostsNothing)
{
    // Read before the reply is queued, because serverLinks() asks on the same path and would take
    // the reply meant for the wizard.
    const QMap<QString, QString> before = serverLinks();
    replyNext(kEbomLinksPath, GetParam().status, GetParam().body);
    m_answers->push(closeNotice());  // the link search's error
    // The first show already searches the links, so its error appears before Submit is pressed.
    openWizard();
    m_answers->push(closeNotice());  // the refusal
    click(*m_wizard, "pushButton_next");
    click(docStep(), "pushButton_submit");
    ASSERT_TRUE(settled());

    // Record 0 is the search's error and record 1 the refusal. The document phase would have added
    // a third.
    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_TRUE(m_answers->records().at(1).texts.join(" ").contains(kLinksUnread));
    EXPECT_TRUE(submitted().isEmpty());
    EXPECT_EQ(serverLinks(), before);

    // The links read again, the next Submit updates and deletes as it should.
    m_answers->push(closeNotice());  // "Submit Sucess!"
    m_answers->push(closeNotice());  // the documents: not on the server
    click(*m_wizard, "pushButton_next");
    click(docStep(), "pushButton_submit");
    ASSERT_TRUE(settled());
    ASSERT_EQ(submitted().size(), 1);
    // These are the same actions as in a first submission without any failure, so the failed
    // search has left no trace in the tree.
    EXPECT_EQ(actionsOf(submitted().at(0)),
              (QMap<QString, QString>{{"P-1001", "update bl-2001-1"}, {"P-1003", "add "}, {"P-1002", "delete bl-2001-2"}}));
}

// The second reply succeeds and its list of children is empty. Taken at its word it would mean
// that the server has no links, and the shaft would be added again; the count sent as text makes
// the reply unread instead.
INSTANTIATE_TEST_SUITE_P(
    FirstShow, UnreadLinksTest,
    ::testing::Values(UnreadLinksCase{"RequestFailed", 500, QString()},
                      UnreadLinksCase{"CountOfAnotherType", 200,
                                      QStringLiteral(R"({"code":200,"data":[{"id":"m-2001","childrenCount":"2",)"
                                                     R"("children":[]}]})")}),
    kelto::testing::CaseName());

TEST_F(EbomSubmitTest, AMaterialDetailQueryThatFailsDuringSubmitStopsIt)
{
    openWizard();
    click(*m_wizard, "pushButton_next");
    // Queued only now because the first show asks for details on the same path and would have used
    // up the failure.
    replyNext(kMaterialDetailsPath, 500, QString());
    m_answers->push(closeNotice());  // the request error

    click(docStep(), "pushButton_submit");

    ASSERT_TRUE(settled());
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_TRUE(m_answers->records().at(0).texts.join(" ").contains("Request Error :"));
    EXPECT_TRUE(submitted().isEmpty()) << "the shaft, another user's material, could not be checked";
    // The lifecycle rules are asked for after the details, so a failed detail query ends the check
    // before them.
    EXPECT_TRUE(requestsTo(kRulesPath).isEmpty());
}

TEST_F(EbomSubmitTest, ClosingWhileTheEbomReplyIsOutstandingDropsIt)
{
    // The delay keeps the answer away long enough for the wizard to be closed in between.
    const QJsonObject delay{{"path", kSubmitEbomPath}, {"delayMs", 1500}, {"times", 1}};
    ASSERT_TRUE(m_server.setFault(QJsonDocument(delay).toJson(QJsonDocument::Compact).toStdString()));
    openWizard();
    click(*m_wizard, "pushButton_next");
    click(docStep(), "pushButton_submit");
    // Waits for the post to reach the server, not for its answer.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return requestsTo(kSubmitEbomPath).size() == 1; }, kLimit));
    // A wizard that is still open shows that the answer hasn't been taken yet.
    ASSERT_TRUE(m_wizard->isVisible());
    click(*m_wizard, "pushButton_close");
    EXPECT_FALSE(m_wizard->isVisible());
    // Carries out the pending deletion at once; the null pointer below then proves that closing
    // also destroys the wizard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_wizard.isNull());

    // Waits until the post has taken effect, so the checks below look at a submission that
    // succeeded on the server and still has no consequence here.
    EXPECT_TRUE(kelto::testing::waitUntil([&] { return serverLinks().contains("m-1003"); }, kLimit))
        << "the server applied the post";
    EXPECT_TRUE(writeBackCodes().isEmpty());
    EXPECT_EQ(m_answers->records().size(), 0);
    EXPECT_TRUE(requestsTo(QStringLiteral("/gds-be/inter/submitDocs")).isEmpty());
    EXPECT_FALSE(overlayRunning()) << "the wait of the closed wizard ended with it";
}

// The root gets a code the server doesn't know. The error list names the root by its path 0 and
// leaves out the shaft at path 1, and nothing is posted.
TEST_F(EbomSubmitTest, ANewRootStopsTheSubmissionAndEveryNodeIsChecked)
{
    useDrawing(readFixture("gearbox-drawing.json").replace("A-2001", "KP-800"));
    m_answers->push(closeNotice());  // the error list
    submit();

    // The one dialog is the error list, so the document phase didn't follow either.
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_EQ(m_answers->records().at(0).dialogClass, QStringLiteral("DlgErrorTipTable"));
    const QString shown = m_answers->records().at(0).texts.join(" | ");
    EXPECT_TRUE(shown.contains("0  material is not Exit In PLM ,Please Add First!")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("1  material")) << "the shaft is on the server";
    EXPECT_TRUE(submitted().isEmpty());
}

TEST_F(EbomSubmitTest, OnlyOwnMaterialsNeedNoLifecycleCheck)
{
    // Both children become materials of the current user, and the shaft, which belongs to someone
    // else, leaves the drawing.
    useDrawing(readFixture("gearbox-drawing.json")
                   .replace(R"("P-1001","QOX-BOM:REV":"A")", R"("P-1002","QOX-BOM:REV":"A")")
                   .replace(R"("KP-900","QOX-BOM:REV":"A")", R"("P-1003","QOX-BOM:REV":"B")"));
    m_server.clearRequests();
    m_answers->push(closeNotice());
    m_answers->push(closeNotice());
    submit();

    const QVector<QJsonObject> details = bodies(kMaterialDetailsPath);
    ASSERT_FALSE(details.isEmpty());
    // The last query is the one of the checks, as the earlier ones belong to the first show. It is
    // sent even when no material needs checking, with an empty list.
    EXPECT_TRUE(details.last().value("data").toArray().isEmpty()) << "the checks ask for other users' materials only";
    EXPECT_TRUE(requestsTo(kRulesPath).isEmpty());
    EXPECT_EQ(submitted().size(), 1);
}

TEST_F(EbomSubmitTest, AForeignMaterialThatMayNotBeReusedStopsTheSubmission)
{
    openWizard();
    click(*m_wizard, "pushButton_next");
    // The shaft, another user's material, as the server holds it now: obsolete.
    replyNext(kMaterialDetailsPath, 200,
              R"({"code":200,"data":[{"id":"m-1001","code":"P-1001","revision":"A","lifecycletempid":"lct-mat-std",)"
              R"("lifecyclestate":"st-mat-obsolete","lifecyclestate_name":"Obsolete"}]})");
    m_answers->push(closeNotice());

    click(docStep(), "pushButton_submit");

    ASSERT_TRUE(settled());
    ASSERT_EQ(m_answers->records().size(), 1);
    // The 1 before the colon is the shaft's index path.
    EXPECT_TRUE(m_answers->records().at(0).texts.join(" ").contains("1:Current LifeStatus not support Current action"))
        << m_answers->records().at(0).texts.join(" | ").toStdString();
    EXPECT_TRUE(submitted().isEmpty());
}

// --- the check and the submission on their own, without the wizard ---------------

// The EBOM step's tree, and a window for the overlay of the server calls.
class EbomPhaseTest : public EbomSubmitTest {
protected:
    BOMInfoNode ebomTree()
    {
        BOMInfoNode tree;
        // showPage() also fills m_firstLinks, which the submission tests post together with this
        // tree. The result is a copy, so changes to it don't reach the page.
        showPage().getEbomTree(tree);
        return tree;
    }

    // Client and window belong to the fixture and so outlive the check and submission objects that
    // the tests create on the stack.
    CFuncQHttps m_https{nullptr};
    QWidget m_window;
};

TEST_F(EbomPhaseTest, TheCheckTakesTheServersLifecycleOfAForeignMaterial)
{
    BOMInfoNode tree = ebomTree();
    BOMInfoNode* shaft = EbomCheck::nodeAtIndexPath(tree, "1");
    ASSERT_NE(shaft, nullptr);
    // The state's name is emptied so that only the server's answer can bring it back.
    shaft->record.setProperty(PropKind_Mat, QStringLiteral("lifecyclestate_name"), CBasePropertyUnit());
    EbomCheck check(m_https, &m_window, *DlgLoading_Gen::getInstance());

    // The check writes the lifecycle it has read into the tree passed to it, and shaft points into
    // that same tree.
    EXPECT_TRUE(check.passes(tree));

    const QJsonObject stored = storedRecord("materials", "m-1001");
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(materialValue(shaft->record, "lifecyclestate_name"), stored.value("lifecyclestate_name").toString());
    EXPECT_EQ(m_answers->records().size(), 0);
    EXPECT_FALSE(overlayRunning());
}

TEST_F(EbomPhaseTest, TheCheckStopsAtAForeignMaterialThatMayNotBeReused)
{
    BOMInfoNode tree = ebomTree();
    replyNext(kMaterialDetailsPath, 200,
              R"({"code":200,"data":[{"id":"m-1001","code":"P-1001","revision":"A","lifecycletempid":"lct-mat-std",)"
              R"("lifecyclestate":"st-mat-obsolete","lifecyclestate_name":"Obsolete"}]})");
    m_answers->push(closeNotice());
    EbomCheck check(m_https, &m_window, *DlgLoading_Gen::getInstance());

    EXPECT_FALSE(check.passes(tree));

    ASSERT_TRUE(settled());
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_TRUE(m_answers->records().at(0).texts.join(" ").contains("1:Current LifeStatus not support Current action"));
    // The queued reply only pretended that the material was obsolete. The stored record still has
    // its own state, so the check wrote nothing to the server.
    EXPECT_EQ(storedRecord("materials", "m-1001").value("lifecyclestate_name").toString(), QStringLiteral("Released"))
        << "the server's material is untouched";
}

// Posts the tree's EBOM and waits for its outcome, as the wizard's slot takes it.
class EbomSubmissionTest : public EbomPhaseTest {
protected:
    std::optional<EbomSubmission::Outcome> submit(EbomSubmission& submission, const BOMInfoNode& tree)
    {
        // The links come from the page's first show, so ebomTree() has to run before this method.
        const QList<EbomLinks::Link> links = m_firstLinks.removed;
        // The connection hangs on this local object and ends with the method. Without it, a later
        // reply would reach a lambda whose captured variables are gone.
        QObject receiver;
        std::optional<EbomSubmission::Outcome> outcome;
        // Connected before the post, so the reply can't be missed.
        QObject::connect(&m_https, &CFuncQHttps::sig_RequesResult, &receiver, [&](int status, const QString& reply) {
            outcome = submission.take(&receiver, status, reply);
        });
        // If nothing was posted no reply will come, so the empty outcome is returned without
        // waiting.
        if (!submission.post(tree, links))
            return outcome;
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return outcome.has_value(); }, kLimit));
        return outcome;
    }
};

TEST_F(EbomSubmissionTest, ThePostedEbomBecomesTheServersLinks)
{
    const BOMInfoNode tree = ebomTree();
    EbomSubmission submission(m_https, &m_window, *DlgLoading_Gen::getInstance());
    const std::optional<EbomSubmission::Outcome> outcome = submit(submission, tree);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, EbomSubmission::Outcome::Applied);

    // The drawing's amounts are now the server's, and the link to m-1002, which the drawing
    // doesn't show, is gone.
    EXPECT_EQ(serverLinks(), (QMap<QString, QString>{{"m-1001", "2"}, {"m-1003", "3"}}));
    EXPECT_TRUE(submission.refusedLines(tree).isEmpty());
    // The submission itself shows no success message; the one seen in the wizard tests comes from
    // outside it.
    EXPECT_EQ(m_answers->records().size(), 0);
    EXPECT_FALSE(overlayRunning());
}

struct SubmissionFailure {
    std::string name;
    int status;
    QString body;
    EbomSubmission::Outcome outcome;
    QStringList refused; // refusedLines() afterwards
    // Also the number of answers queued for the case, so it has to match what the submission shows
    // by itself.
    int notices; // message boxes shown
};

class EbomSubmissionFailureTest : public EbomSubmissionTest,
                                  public ::testing::WithParamInterface<SubmissionFailure> { };

// Checks how each kind of failure is reported, and that the lines named as refused are found again
// in the tree by their material.
TEST_P(EbomSubmissionFailureTest, LeavesTheServersLinksAsTheyWere)
{
    const SubmissionFailure& row = GetParam();
    const BOMInfoNode tree = ebomTree();
    // The queued reply takes the place of the server's work, so the links read now have to be the
    // same at the end.
    const QMap<QString, QString> before = serverLinks();
    replyNext(kSubmitEbomPath, row.status, row.body);
    for (int i = 0; i < row.notices; ++i)
        m_answers->push(closeNotice());
    EbomSubmission submission(m_https, &m_window, *DlgLoading_Gen::getInstance());

    const std::optional<EbomSubmission::Outcome> outcome = submit(submission, tree);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, row.outcome);
    // Lets the message box of the failure be answered before the results are compared.
    EXPECT_TRUE(settled());
    EXPECT_EQ(submission.refusedLines(tree), row.refused);
    EXPECT_EQ(serverLinks(), before);
}

// Refused lines are handed over through refusedLines() without a message box, which leaves the
// wording to the caller. The other two outcomes show one box each and name no line.
INSTANTIATE_TEST_SUITE_P(
    Failures, EbomSubmissionFailureTest,
    ::testing::Values(
        SubmissionFailure{
            "Refused", 200, kRefusedLine, EbomSubmission::Outcome::Refused, {"2: P-1003 locked by reviewer02"}, 0},
        SubmissionFailure{"Unreadable", 200, "not json", EbomSubmission::Outcome::Unreadable, {}, 1},
        SubmissionFailure{"TransportFailure", 500, "", EbomSubmission::Outcome::Unanswered, {}, 1}),
    kelto::testing::CaseName());

} // namespace workflows_tests
