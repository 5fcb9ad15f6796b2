// Plug-in commands through the main window, with pipepeer answering the
// client's requests from fixtures: dispatch and end frames, the reads that
// fill the CAD data store, failed reads, and the write-backs.
#include "HarnessFixture.h"

#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "serverapi/CJsonParse.h"
#include "shell/CMyACADControler.h"
#include "shell/InterFace_CMyPluginControler.h"
#include "shell/Vellumhub.h"
#include "testing/LogLines.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using namespace std::chrono_literals;

namespace {

// Ties a business attribute to the CAD property cad within one template and area.
struct Mapping {
    const char* templateName;
    int area;
    const char* business;
    const char* cad;
};

// Items nest as template, area and business name, so {"A3", AttrMapArea_Title, "code", "TB:DWGNO"}
// ties the title code of A3 to TB:DWGNO. A repeated key replaces the earlier item.
AttrMap attrMap(std::initializer_list<Mapping> items)
{
    AttrMap map;
    for (const Mapping& item : items)
        map[QString::fromLatin1(item.templateName)][item.area][QString::fromLatin1(item.business)] =
            AttrMapItem{QString::fromLatin1(item.cad), true, true};
    return map;
}

// The CAD names match the properties in drawingAnswer: TB for the drawing's own values, BOM for
// its lines. The document mappings are emptied because SessionStore is shared by the tests of one
// process.
void useAutoCadMappings()
{
    SessionStore* session = SessionStore::instance();
    session->setMatAttrMap(attrMap({{"A3", AttrMapArea_Title, "code", "TB:DWGNO"},
                                    {"A3", AttrMapArea_Title, "revision", "TB:REV"},
                                    {"A3", AttrMapArea_Title, "name", "TB:NAME"},
                                    {"A3", AttrMapArea_Detail, "code", "BOM:PARTNO"},
                                    {"A3", AttrMapArea_Detail, "revision", "BOM:REV"}}));
    session->setEbomAttrMap(attrMap({{"A3", AttrMapArea_Detail, "amount", "BOM:QTY"}}));
    session->setDocAttrMap({});
}

// The counterpart for the SolidWorks assembly, where the root and its lines use one area and one
// set of property names.
void useSolidWorksMappings()
{
    SessionStore* session = SessionStore::instance();
    session->setMatAttrMap(attrMap({{"Part", AttrMapArea_Other, "code", "PartNo"},
                                    {"Part", AttrMapArea_Other, "revision", "Revision"}}));
    session->setEbomAttrMap(attrMap({{"Part", AttrMapArea_Other, "amount", "Quantity"}}));
    session->setDocAttrMap({});
}

QString property(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    record.getProperty(kind, name, unit);
    return unit.getValue();
}

// "CODE[amount]" per line, sub-lines in brackets.
QString lines(const BOMInfoNode& node)
{
    QStringList out;
    // A line with children is followed by them in brackets: KP-102 with amount 1 and a child
    // KP-103 with amount 4 gives KP-102[1](KP-103[4]).
    for (const BOMInfoNode* child : node.children()) {
        QString line = property(child->record, PropKind_Mat, QStringLiteral("code")) + QLatin1Char('[')
            + property(child->record, PropKind_Ebom, QStringLiteral("amount")) + QLatin1Char(']');
        if (child->childCount() > 0)
            line += QLatin1Char('(') + lines(*child) + QLatin1Char(')');
        out.append(line);
    }
    return out.join(QLatin1Char(' '));
}

QStringList fileNames(const BOMInfo& record)
{
    // enumOf is called on a copy, as the record is const here. The cast is unchecked: it relies on
    // PropKind_Doc standing for a CDocPropertyEnum.
    BOMInfo copy = record;
    QStringList names;
    for (const DocFileMap& file : static_cast<CDocPropertyEnum*>(copy.enumOf(PropKind_Doc))->getFiles())
        names.append(file.value(QStringLiteral("fileFullName")));
    return names;
}

// A drawing KP-100 with two lines. KP-102 has no BOM:QTY, and its own child KP-103 is given apart,
// in the "Mulit" entry numbered KP-102. Both %1 places get the folder.
QByteArray drawingAnswer(const QString& folder)
{
    return QStringLiteral(R"({"Root":{"CAD_name":"Bracket assembly","CAD_fullpath":"%1/KP-100.dwg",
        "Property":{"TB:DWGNO":"KP-100","TB:REV":"A","TB:NAME":"Bracket assembly"},
        "Child":[{"CAD_name":"Base plate","Property":{"BOM:PARTNO":"KP-101","BOM:REV":"A","BOM:QTY":"2"}},
                 {"CAD_name":"Column","Property":{"BOM:PARTNO":"KP-102","BOM:REV":"B"}}]},
        "Mulit":[{"CAD_name":"Column","CAD_fullpath":"%1/KP-102.dwg",
                  "Property":{"TB:DWGNO":"KP-102","TB:REV":"B","TB:NAME":"Column"},
                  "Child":[{"CAD_name":"Bolt","Property":{"BOM:PARTNO":"KP-103","BOM:REV":"A","BOM:QTY":"4"}}]}]})")
        .arg(folder)
        .toUtf8();
}

BOMInfo material(const QString& code, const QString& revision, const QString& name)
{
    BOMInfo record;
    record.setProperty(PropKind_Mat, QStringLiteral("code"), CBasePropertyUnit(code));
    record.setProperty(PropKind_Mat, QStringLiteral("revision"), CBasePropertyUnit(revision));
    record.setProperty(PropKind_Mat, QStringLiteral("name"), CBasePropertyUnit(name));
    return record;
}

} // namespace

class CadCommandTest : public HarnessFixture {
protected:
    // The save dialog ran once, on the tree of drawingAnswer's drawing.
    void expectOneSaveOfTheDrawing()
    {
        // ASSERT_EQ leaves just this helper, not the test; a caller that goes on to read
        // runs().at(0) has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(m_harness.dialogs().runs().size(), 1);
        const BOMInfoNode& tree = m_harness.dialogs().runs().at(0).cadData;
        EXPECT_EQ(property(tree.record, PropKind_Mat, "code"), "KP-100");
        // KP-102 came without an amount and counts as 1; its child is attached from the "Mulit"
        // entry of the same number.
        EXPECT_EQ(lines(tree), "KP-101[2] KP-102[1](KP-103[4])");
    }
};

TEST_F(CadCommandTest, EachCommandIsDispatchedAndEndsWithTheFinishFrame)
{
    useAutoCadMappings();
    // Written before start, as the peer's script refers to it by name.
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingAnswer(m_harness.workFolder()));
    m_harness.dialogs().setOpenFile(QStringLiteral("/drawings/KP-100.dwg"));
    // serve lets the peer answer the client's requests, here with the two answer lines, until the
    // command's end frame. Codes 10 and 6 are sent without it, since they bring no end frame;
    // wait-closed then waits for the client to end the link.
    start("answer 104 @drawing.json\n"
          "answer 112 Secuss\n"
          "register AutoCAD\n"
          "send 9 {\"SOFT_Name\":\"Draftlink\",\"SOFT_Version\":\"2018.1\",\"SOFT_Company\":\"Kelto\"}\nserve\n"
          "send 3\nserve\n"
          "send 4\nserve\n"
          "send 5\nserve\n"
          "send 2\nserve\n"
          "send 7\nserve\n"
          "send 10 a note from the add-in\n"
          "send 6\n"
          "wait-closed\n");
    loggedInWith(kAutoCadConfig, {{QStringLiteral("imp_gds_doc"), {QStringLiteral("IMP_GDS_DOC_add")}}});
    // Steps are matched in this order, so record 0 below is DlgAbout and record 3 is the message
    // box.
    m_answers.expect(QStringLiteral("DlgAbout"), HarnessAnswerer::press(QStringLiteral("pushButton_cancel")));
    m_answers.expect(QStringLiteral("DlgConfimTips"), HarnessAnswerer::press(QStringLiteral("pushButton_cancel")));
    m_answers.expect(QStringLiteral("DlgConfimTips"), HarnessAnswerer::press(QStringLiteral("pushButton_cancel")));
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    // Code 9 brings the first 1, code 3 brings 104 and 1, code 4 brings 112 and 1, and codes 5, 2
    // and 7 bring a 1 each.
    EXPECT_EQ(frameCodes(), (QVector<int>{1, 104, 1, 112, 1, 1, 1, 1}));
    // Compared as one string, so the spelling and order of the keys count; TB and BOM are the
    // prefixes used in the mappings.
    EXPECT_EQ(frameText(104), QStringLiteral(R"({"BKOCKS":[{"detail":"BOM","title":"TB"}]})"));
    ASSERT_EQ(m_harness.dialogs().runs().size(), 2);
    EXPECT_EQ(m_harness.dialogs().runs().at(0).dialog, "DlgSaveToCloud");
    EXPECT_EQ(m_harness.dialogs().runs().at(1).openAnswer, "Secuss");
    // Both DlgConfimTips were cancelled, and the login has outlasted the commands.
    EXPECT_TRUE(m_harness.hub().isLoggedIn());
    EXPECT_TRUE(m_answers.records().at(0).texts.join(' ').contains("Draftlink"));
    EXPECT_TRUE(m_answers.records().at(3).texts.join(' ').contains(
        QCoreApplication::translate("CMyACADControler", "AutoCAD does not offer the editing of one material and its document.")));
    expectClientExit(0);
}

TEST_F(CadCommandTest, TheDrawingOfASaveFillsTheCadDataStore)
{
    useAutoCadMappings();
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingAnswer(m_harness.workFolder()));
    m_harness.writeFile(QStringLiteral("KP-100.dwg"), "drawing");
    // The plug-in's answer names just the dwg; the pdf is found beside it by its equal base name.
    m_harness.writeFile(QStringLiteral("KP-100.pdf"), "print of the drawing");
    start("answer 104 @drawing.json\nregister AutoCAD\nsend 3\nserve\nclose\n");
    loggedInWith(kAutoCadConfig);

    expectPeerDoneAndDialogsAnswered();

    ASSERT_NO_FATAL_FAILURE(expectOneSaveOfTheDrawing());
    EXPECT_EQ(fileNames(m_harness.dialogs().runs().at(0).cadData.record), QStringList({"KP-100.dwg", "KP-100.pdf"}));
}

TEST_F(CadCommandTest, TheAssemblyOfASolidWorksSaveIsFoldedIntoTheStore)
{
    useSolidWorksMappings();
    const QString folder = m_harness.workFolder();
    // The same bolt is listed three times, twice without a quantity and once with 0.5, with a
    // shaft of quantity 2 in between.
    m_harness.writeFile(QStringLiteral("assembly.json"),
                        QStringLiteral(R"({"CAD_name":"Gearbox","CAD_fullpath":"%1/gearbox.sldasm","Property":{"PartNo":"P-1000","Revision":"A"},
            "Child":[{"CAD_name":"Bolt","CAD_fullpath":"%1/bolt.sldprt","Property":{"PartNo":"P-1010","Revision":"A"}},
                     {"CAD_name":"Bolt","CAD_fullpath":"%1/bolt.sldprt","Property":{"PartNo":"P-1010","Revision":"A"}},
                     {"CAD_name":"Shaft","CAD_fullpath":"%1/shaft.sldprt","Property":{"PartNo":"P-1003","Revision":"A","Quantity":"2"}},
                     {"CAD_name":"Bolt","CAD_fullpath":"%1/bolt.sldprt","Property":{"PartNo":"P-1010","Revision":"A","Quantity":"0.5"}}]})")
                            .arg(folder)
                            .toUtf8());
    start("answer 107 @assembly.json\nregister solidworks\nsend 3\nserve\nclose\n");
    loggedInWith(kAutoCadConfig);

    expectPeerDoneAndDialogsAnswered();

    EXPECT_EQ(frameCodes(), (QVector<int>{107, 1}));
    ASSERT_EQ(m_harness.dialogs().runs().size(), 1);
    // The bolts fold into one line, 1 + 1 + 0.5 = 2.5, at the place of the first; the shaft keeps
    // its 2.
    EXPECT_EQ(lines(m_harness.dialogs().runs().at(0).cadData), "P-1010[2.5] P-1003[2]");
}

// A row of the table for failed reads: the plug-in type, the request it gets, its reply and the
// message expected. The request is the code as text, used in the script and, turned into a number,
// in the expected frames.
struct FailedReadCase {
    const char* name;
    const char* cadType;
    const char* request;
    const char* answer;  // nullptr: the setting that names the relation is missing
    // The message as the user reads it, in the context of the class that shows it.
    const char* context;
    const char* message;
};

constexpr char kControler[] = "InterFace_CMyPluginControler";
constexpr char kUnreadable[] = "The CAD program could not read the drawing or model.";
constexpr char kNoAnswer[] = "The CAD program sent no data.";
constexpr char kNoNodes[] = "The CAD program sent no drawing or model data.";
// The test fills %1 with the name of the setting.
constexpr char kNoRelation[] = "The system setting \"%1\" is missing or empty, so the drawing cannot be read.";

// Answers no parser may descend into level by level: a megabyte of "[", and
// an assembly one level deeper than the client reads.
const std::string kNestedBrackets(1 << 20, '[');
const std::string kTooDeepAssembly = [] {
    std::string node = R"({"CAD_name":"leaf"})";
    // Each pass adds one parent, so the tree has kMaxTreeDepth + 1 levels; with a maximum of 2 it
    // would be n, n, leaf.
    for (int level = 0; level < CJsonParse::kMaxTreeDepth; ++level)
        node = R"({"CAD_name":"n","Child":[)" + node + "]}";
    return node;
}();

class FailedReadTest : public HarnessFixture, public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedReadTest, StopsTheCommandWithAMessageAndForgetsEarlierData)
{
    const FailedReadCase& row = GetParam();
    useAutoCadMappings();
    // The harness empties the store when it is built, so the earlier record is put in afterwards;
    // the test can then tell that the command itself removed it.
    BOMInfoNode earlier;
    earlier.record = material(QStringLiteral("OLD-1"), QStringLiteral("A"), QStringLiteral("Earlier drawing"));
    CadDataStore::instance()->setCadData(earlier);
    // An empty answer still makes a line, "answer 104 ", so the plug-in replies with no data; a
    // null one adds no line, as that request is not sent.
    const std::string answer = row.answer ? std::string("answer ") + row.request + " " + row.answer + "\n" : "";
    start(answer + "register " + row.cadType + "\nsend 3\nserve\nclose\n");
    QMap<QString, QString> config = kAutoCadConfig;
    if (!row.answer)
        config.remove(QStringLiteral("ACAD_FileRelation"));
    loggedInWith(config);
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    EXPECT_TRUE(m_harness.dialogs().runs().isEmpty());
    // With the setting missing the command stops before it asks the plug-in, so the end frame 1
    // stands alone; otherwise the request comes first, as in 104, 1.
    const QVector<int> expectedFrames = row.answer ? QVector<int>{QString::fromLatin1(row.request).toInt(), 1} : QVector<int>{1};
    EXPECT_EQ(frameCodes(), expectedFrames);
    ASSERT_EQ(m_answers.records().size(), 1);
    // Only kNoRelation has a %1; the other messages pass through arg with their text unchanged.
    const QString message = QCoreApplication::translate(row.context, row.message).arg("ACAD_FileRelation");
    EXPECT_TRUE(m_answers.records().at(0).texts.join(' ').contains(message))
        << m_answers.records().at(0).texts.join(' ').toStdString();
    BOMInfoNode stored;
    CadDataStore::instance()->getCadData(stored);
    EXPECT_TRUE(stored.record.isEmpty());
}

// The c_str() pointers need strings that outlive the cases; both are constants at namespace scope.
INSTANTIATE_TEST_SUITE_P(
    Answers, FailedReadTest,
    ::testing::Values(FailedReadCase{"DrawingError", "AutoCAD", "104", "Error", kControler, kUnreadable},
                      FailedReadCase{"DrawingNotJson", "AutoCAD", "104", "{\"Root\":", kControler, kUnreadable},
                      FailedReadCase{"DrawingEmpty", "AutoCAD", "104", "", kControler, kNoAnswer},
                      FailedReadCase{"DrawingWithoutRoot", "AutoCAD", "104", "{\"Mulit\":[]}", kControler, kNoNodes},
                      FailedReadCase{"NoRelationSetting", "AutoCAD", "104", nullptr, "CMyACADControler", kNoRelation},
                      FailedReadCase{"DrawingOfNestedBrackets", "AutoCAD", "104", kNestedBrackets.c_str(), kControler,
                                     kUnreadable},
                      FailedReadCase{"AssemblyError", "solidworks", "107", "Error", kControler, kUnreadable},
                      FailedReadCase{"AssemblyTooDeep", "solidworks", "107", kTooDeepAssembly.c_str(), kControler,
                                     kUnreadable},
                      FailedReadCase{"AssemblyWithoutValues", "solidworks", "107", "{\"Child\":[]}", kControler, kNoNodes}),
    CaseName());

TEST_F(CadCommandTest, WriteBacksOfTheSaveDialogReachThePlugin)
{
    useAutoCadMappings();
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingAnswer(m_harness.workFolder()));
    // The tree says "Column" and the record says "Steel column" for the same KP-102, so each frame
    // below shows which of the two its text was built from.
    BOMInfoNode tree;
    tree.record = material(QStringLiteral("KP-100"), QStringLiteral("A"), QStringLiteral("Bracket assembly"));
    // appendChild returns the node inside the tree, so the record is set there and not on the
    // temporary passed in.
    tree.appendChild(BOMInfoNode())->record = material(QStringLiteral("KP-102"), QStringLiteral("B"), QStringLiteral("Column"));
    m_harness.dialogs().setWriteBackRecords(
        tree, tree, material(QStringLiteral("KP-102"), QStringLiteral("B"), QStringLiteral("Steel column")));
    // These codes are 108, 109 and 110; their frames go out between the read of the drawing and
    // the end frame.
    m_harness.dialogs().setWriteBacks({PipeCmd_WriteMaterial, PipeCmd_WriteEbom, PipeCmd_WriteDocument});
    start("answer 104 @drawing.json\nregister AutoCAD\nsend 3\nserve\nclose\n");
    loggedInWith(kAutoCadConfig);

    expectPeerDoneAndDialogsAnswered();

    EXPECT_EQ(frameCodes(), (QVector<int>{104, 108, 109, 110, 1}));
    const QJsonObject materialText = QJsonDocument::fromJson(frameText(108).toUtf8()).object();
    EXPECT_EQ(materialText.value("Mat").toObject().value("CAD_name").toString(), "Steel column");
    // KP-102 sits under KP-100 alone in the tree, hence one parent.
    EXPECT_EQ(materialText.value("Parents").toArray().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(frameText(109).toUtf8()).object().value("CAD_name").toString(), "Bracket assembly");
    EXPECT_EQ(QJsonDocument::fromJson(frameText(110).toUtf8()).object().value("CAD_name").toString(), "Steel column");
}

TEST_F(CadCommandTest, CommandsThatNeedTheCadProgramWaitForItsRegistration)
{
    // The registration with 12ab is not accepted, so the peer looks for its cad pipe in vain, here
    // for 200 tries instead of the harness's 2000, and still sends its command.
    start("retries 200 10\nregister AutoCAD 12ab\nsend 3\nserve\nclose\n");
    loggedInWith(kAutoCadConfig);
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    EXPECT_EQ(m_harness.hub().controller(), nullptr);
    // The command sends no request to the plug-in but still ends with its finish frame.
    EXPECT_EQ(frameCodes(), (QVector<int>{1}));
    EXPECT_TRUE(m_answers.records().at(0).texts.join(' ').contains(
        QCoreApplication::translate("Vellumhub", "No CAD program is connected, so this command cannot run.")));
}

TEST_F(CadCommandTest, QuitFromTheTrayWhileACommandsDialogIsOpenEndsTheProgram)
{
    start("register AutoCAD\nsend 5\nserve\n");
    // Quit is taken as the last action of the tray menu and checked by its text. It is triggered
    // while the box is open, and the box is closed afterwards so that the command can return.
    m_answers.expect(kMessageBox, [this](QDialog& dialog, HarnessAnswerer& user) {
        QSystemTrayIcon* tray = m_harness.hub().trayIcon();
        QAction* quit = tray ? tray->contextMenu()->actions().last() : nullptr;
        if (!quit || quit->text() != QCoreApplication::translate("Vellumhub", "Quit")) {
            user.addFailure(QStringLiteral("the tray menu has no Quit"));
            return;
        }
        quit->trigger();
        user.click(dialog, QStringLiteral("pushButton_cancel"));
    });

    // waitForPeer is false for a timeout as well as for a failing exit code; the peer's output in
    // the next check shows that it did end, failing because the link went away under serve.
    EXPECT_FALSE(m_harness.waitForPeer());
    EXPECT_TRUE(m_harness.peerOutput().contains(QStringLiteral("failed"))) << m_harness.peerOutput().toStdString();
    EXPECT_TRUE(m_answers.failures().isEmpty()) << m_answers.failures().join('\n').toStdString();
    expectClientExit(0);
    EXPECT_EQ(m_harness.hub().trayIcon(), nullptr);
}

TEST_F(CadCommandTest, ClosingTheWindowToLeaveEndsTheLinkAndKeepsTheProgram)
{
    start("register AutoCAD\nwait-closed\n");
    m_answers.expect(QStringLiteral("DlgExitConfirm"), [](QDialog& dialog, HarnessAnswerer& user) {
        user.click(dialog, QStringLiteral("radioButton_exit"));
        user.click(dialog, QStringLiteral("pushButton_ok"));
    });

    // The window is closed after the registration, so that there is a link to end.
    waitForRegistration();
    m_harness.hub().close();

    expectPeerDoneAndDialogsAnswered();
    EXPECT_TRUE(m_harness.peerOutput().contains(QStringLiteral("link closed"))) << m_harness.peerOutput().toStdString();
    // No exit code and a tray icon still there: the link has ended, but not the program.
    EXPECT_FALSE(m_harness.exitCode().has_value());
    EXPECT_NE(m_harness.hub().trayIcon(), nullptr);
}

TEST_F(CadCommandTest, ClosingTheWindowToTheTrayKeepsTheLink)
{
    start("register AutoCAD\nsend 5\nserve\nclose\n");
    // OK is pressed without choosing a radio button, so the dialog's preset applies, which sends
    // the window to the tray.
    m_answers.expect(QStringLiteral("DlgExitConfirm"), HarnessAnswerer::press(QStringLiteral("pushButton_ok")));
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    m_harness.hub().close();

    expectPeerDoneAndDialogsAnswered();
    // The peer's command was served although the window is hidden.
    EXPECT_EQ(frameCodes(), (QVector<int>{1}));
    EXPECT_FALSE(m_harness.hub().isVisible());
}

// The plug-in takes a request and never answers it: the command ends with
// its message once the limit has passed, and the link counts as lost, so the
// program ends as when the CAD program closes.
TEST_F(CadCommandTest, ARequestThePluginNeverAnswersEndsTheCommandAtTheLimit)
{
    useAutoCadMappings();
    // expect 104 takes the request without replying, where serve would have answered it.
    start("register AutoCAD\nsend 3\nexpect 104\nwait-closed\n");
    // Set after start, because the window does not exist before it.
    m_harness.hub().setPluginAnswerLimit(500ms);
    loggedInWith(kAutoCadConfig);
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    // The command ends after its message; then the lost link ends the program.
    ASSERT_TRUE(kelto::testing::waitUntil([this] { return m_harness.exitCode().has_value(); }, ClientHarness::kPeerLimit));
    expectPeerDoneAndDialogsAnswered();

    EXPECT_TRUE(m_harness.peerOutput().contains(QStringLiteral("link closed"))) << m_harness.peerOutput().toStdString();
    // No finish frame follows the request, since the link is closed by then.
    EXPECT_EQ(frameCodes(), (QVector<int>{104}));
    ASSERT_EQ(m_answers.records().size(), 1);
    EXPECT_TRUE(m_answers.records().at(0).texts.join(' ').contains(QCoreApplication::translate(
        "Vellumhub", "The CAD program did not answer in time. The link to it is closed.")))
        << m_answers.records().at(0).texts.join(' ').toStdString();
    EXPECT_TRUE(m_harness.dialogs().runs().isEmpty());
    EXPECT_EQ(m_harness.exitCode(), 0);
}

// The plug-in's answer to a write-back means nothing, but its absence does:
// the user hears that the link is lost.
TEST_F(CadCommandTest, AWriteBackThePluginNeverAnswersIsReported)
{
    useAutoCadMappings();
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingAnswer(m_harness.workFolder()));
    // Two codes in a fixed order: the first gets no answer, and the second shows whether anything
    // is sent after that.
    m_harness.dialogs().setWriteBacks({PipeCmd_WriteDocument, PipeCmd_WriteEbom});
    // The peer answers the drawing request by sending a frame 104 itself, then takes 110 and stays
    // silent. With serve it would have answered 110 too.
    start("register AutoCAD\nsend 3\nexpect 104\nsend 104 @drawing.json\nexpect 110\nwait-closed\n");
    m_harness.hub().setPluginAnswerLimit(500ms);
    loggedInWith(kAutoCadConfig);
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    ASSERT_TRUE(kelto::testing::waitUntil([this] { return m_harness.exitCode().has_value(); }, ClientHarness::kPeerLimit));
    expectPeerDoneAndDialogsAnswered();

    // Once the link is lost, the next write-back is not sent.
    EXPECT_EQ(frameCodes(), (QVector<int>{104, 110}));
    ASSERT_EQ(m_answers.records().size(), 1);
    EXPECT_TRUE(m_answers.records().at(0).texts.join(' ').contains(QCoreApplication::translate(
        "Vellumhub", "The CAD program did not answer in time. The link to it is closed.")));
    EXPECT_EQ(m_harness.exitCode(), 0);
}

// While a request waits for the plug-in, the tray's menu works: its "Quit"
// ends the program at once, long before the limit.
TEST_F(CadCommandTest, TheTrayAnswersWhileARequestWaits)
{
    useAutoCadMappings();
    start("register AutoCAD\nsend 3\nexpect 104\nwait-closed\n");
    // Ten times 60 seconds, so an end brought by the limit cannot be mistaken for the work of
    // Quit.
    m_harness.hub().setPluginAnswerLimit(ClientHarness::kPeerLimit * 10);
    loggedInWith(kAutoCadConfig);
    // Plays the user from a timer: it reads the peer's record every 10 ms and acts once request
    // 104 has arrived. It can fire only if the client runs events while it waits for the answer.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [this, &user] {
        if (!frameCodes().contains(PipeCmd_ReadDrawing))
            return;
        // Stopped first, so that Quit is triggered just once.
        user.stop();
        m_harness.hub().trayIcon()->contextMenu()->actions().last()->trigger();
    });
    user.start(10);

    expectPeerDoneAndDialogsAnswered();

    // The timer stops only on its way to Quit, so a stopped timer shows that the request was seen
    // waiting.
    EXPECT_FALSE(user.isActive());
    expectClientExit(0);
    EXPECT_TRUE(m_harness.dialogs().runs().isEmpty());
    EXPECT_TRUE(m_answers.records().isEmpty());
}

// Only a frame with the request's own code is its answer: another frame that
// comes first is not taken for the drawing.
TEST_F(CadCommandTest, AFrameOfAnotherCodeIsNotTakenForTheDrawing)
{
    useAutoCadMappings();
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingAnswer(m_harness.workFolder()));
    m_harness.writeFile(QStringLiteral("other.json"),
                        R"({"Root":{"CAD_name":"Not the drawing","Property":{"TB:DWGNO":"KP-999","TB:REV":"Z"}}})");
    // Both frames are sent after the request: 105 with other data and then 104 with the drawing.
    // Taking the first for the answer would put KP-999 into the store.
    start("register AutoCAD\nsend 3\nexpect 104\nsend 105 @other.json\nsend 104 @drawing.json\nexpect 1\nclose\n");
    loggedInWith(kAutoCadConfig);

    expectPeerDoneAndDialogsAnswered();

    expectOneSaveOfTheDrawing();
}

// The first registration of a CAD type the client serves is the only one:
// one of another type, before it, registers nothing, and one after it is
// ignored; neither opens a cad pipe. The ignored one tries its cad pipe once:
// that pipe's server holds its client, so each try waits out the busy wait.
TEST_F(CadCommandTest, OnlyTheFirstRegistrationOfAServedCadTypeCounts)
{
    // Made before start, so that the log lines of all the registrations are caught.
    kelto::testing::LogLines log;
    // autocad differs from AutoCAD by case alone and is refused. The refused and the ignored
    // registration each end in "cad pipe not opened", which gives the count of 2 below; they get
    // 50 tries and 1, while the one that counts gets 2000.
    start("connect\nretries 50 10\nregister autocad\n"
          "retries 2000 10\nregister AutoCAD\nsend 5\nserve\n"
          "retries 1 10\nregister solidworks\nsend 5\nserve\nclose\n");
    // One box for each of the two commands 5: the link of the accepted registration goes on
    // working after the ignored one.
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    EXPECT_NE(qobject_cast<CMyACADControler*>(m_harness.hub().controller()), nullptr);
    EXPECT_EQ(SessionStore::instance()->getCadType(), "AutoCAD");
    EXPECT_EQ(m_harness.peerOutput().count(QStringLiteral("cad pipe not opened")), 2) << m_harness.peerOutput().toStdString();
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, QStringLiteral("registration refused: no CAD program of the type \"autocad\"")));
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, QStringLiteral("a second registration is ignored")));
    // The warnings above do not rule out a second accepted registration, so the lines that report
    // one are counted.
    int registered = 0;
    for (const auto& line : log.lines())
        registered += line.second.contains(QStringLiteral("plug-in registered")) ? 1 : 0;
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(frameCodes(), (QVector<int>{1, 1}));
}

// What a command writes back comes from its own dialogs: records an earlier
// command left are gone when the next command starts.
TEST_F(CadCommandTest, AWriteBackNeverCarriesAnEarlierCommandsRecords)
{
    useAutoCadMappings();
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingAnswer(m_harness.workFolder()));
    // Each code here begins with OLD- and each name with Earlier, so either word in a frame gives
    // the old data away.
    BOMInfoNode earlier;
    earlier.record = material(QStringLiteral("OLD-7"), QStringLiteral("C"), QStringLiteral("Earlier column"));
    earlier.appendChild(BOMInfoNode())->record = material(QStringLiteral("OLD-8"), QStringLiteral("C"), QStringLiteral("Earlier bolt"));
    CadDataStore::instance()->setEbomWriteBack(earlier);
    CadDataStore::instance()->setEbomSubmitted(earlier);
    CadDataStore::instance()->setDocWriteBack(earlier.record);
    // The codes are set without setWriteBackRecords, so the write-backs are made from the store
    // just as the command left it.
    m_harness.dialogs().setWriteBacks({PipeCmd_WriteMaterial, PipeCmd_WriteEbom, PipeCmd_WriteDocument});
    start("answer 104 @drawing.json\nregister AutoCAD\nsend 3\nserve\nclose\n");
    loggedInWith(kAutoCadConfig);

    expectPeerDoneAndDialogsAnswered();

    EXPECT_EQ(frameCodes(), (QVector<int>{104, 108, 109, 110, 1}));
    for (const int code : {108, 109, 110}) {
        EXPECT_FALSE(frameText(code).contains(QStringLiteral("OLD-"))) << code << ": " << frameText(code).toStdString();
        EXPECT_FALSE(frameText(code).contains(QStringLiteral("Earlier"))) << code;
    }
    // The store itself has to be empty too, not just the frames sent from it.
    BOMInfo left;
    CadDataStore::instance()->getDocWriteBack(left);
    EXPECT_TRUE(left.isEmpty());
}
