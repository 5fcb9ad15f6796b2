// The EBOM step of the save wizard against plmsim, on the drawing of a
// plug-in's answer to 104.
#include "workflows/ViewSaveEbomSubmit.h"


#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "shell/CMyACADControler.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "testsupport/ScriptedAnswerer.h"
#include "widgets/ViewEbomTreeWidget.h"

#include "Gallery.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include "CFuncQHttpsFixture.h"

namespace {

using kelto::testing::operator<<;

const QString kDetailsPath = QStringLiteral("/psdm-be/inter/getMatsDetail");
const QString kLinksPath = QStringLiteral("/psdm-be/inter/getEBomList");
constexpr std::chrono::seconds kLimit{20};

QString readFixture(const char* name)
{
    QFile file(QStringLiteral(KELTO_WORKFLOWS_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool overlayRunning()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("DlgLoading_Gen") && window->isVisible())
            return true;
    }
    return false;
}

QString materialValue(const BOMInfo& record, const char* name)
{
    return record.enumOf(PropKind_Mat)->group(1).value(QLatin1String(name)).getValue();
}

QStringList linkIds()
{
    QList<QMap<QString, QString>> links;
    SessionStore::instance()->getBomLinks(links);
    QStringList ids;
    for (const auto& link : links)
        ids << link.value(QStringLiteral("bomLinkId"));
    return ids;
}

} // namespace

class EbomStepTest : public transport_tests::PlmServerTest {
protected:
    void SetUp() override
    {
        PlmServerTest::SetUp();
        logIn();
        // The attribute maps the configuration loads are the CAD program's.
        SessionStore::instance()->setCadType(QStringLiteral("AutoCAD"));
        loadTenantConfiguration();
        ASSERT_TRUE(QFile::link(QStringLiteral(KELTO_CLIENT_SOURCE_DIR "/Skins"),
                                SessionStore::instance()->getAppDir() + QStringLiteral("/Skins")));
        m_answers = std::make_unique<ScriptedAnswerer>();
        useDrawing(readFixture("gearbox-drawing.json"));
        m_server.clearRequests();
    }

    void TearDown() override
    {
        EXPECT_EQ(m_answers->pending(), 0) << "scripted answers left unused";
        m_page.reset();
        m_answers.reset();
        SessionStore::instance()->clearBomLinks();
        PlmServerTest::TearDown();
    }

    // The CAD data of the command, as the AutoCAD controller reads it from
    // the plug-in's answer to 104.
    void useDrawing(const QString& answer)
    {
        CMyACADControler controller;
        controller.setRelationProps({QStringLiteral("code")});
        QString failure;
        ASSERT_TRUE(controller.parseDrawingReply(answer, failure)) << failure.toStdString();
    }

    // Shows the page and runs its first show (queued behind the show) to its end.
    ViewSaveEbomSubmit& showPage()
    {
        m_page = std::make_unique<ViewSaveEbomSubmit>();
        m_page->show();
        QCoreApplication::processEvents();
        settle();
        return *m_page;
    }

    // Lets the queued first show run to its end.
    void settle()
    {
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return !overlayRunning() && m_answers->pending() == 0; }, kLimit));
    }

    ViewEbomTreeWidget& tree() { return *m_page->findChild<ViewEbomTreeWidget*>(); }

    BOMInfo item(const char* key)
    {
        BOMInfo record;
        EXPECT_TRUE(tree().getItemData(QLatin1String(key), record)) << key;
        return record;
    }

    void replyNext(const QString& path, const QString& body)
    {
        const QJsonObject fault{{"path", path}, {"status", 200}, {"body", body}, {"times", 1}};
        ASSERT_TRUE(m_server.setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString()));
    }

    std::unique_ptr<ScriptedAnswerer> m_answers;
    std::unique_ptr<ViewSaveEbomSubmit> m_page;
};

TEST_F(EbomStepTest, FirstShowMarksTheServersMaterialsAndLinesAndFillsOnlyEmptyValues)
{
    showPage();
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    m_page->resize(1280, 578);
    EXPECT_TRUE(gallery.shoot(*m_page, QStringLiteral("save_ebom_step")));

    const BOMInfo root = item("0");
    const BOMInfo shaft = item("1");
    const BOMInfo spacer = item("2");
    EXPECT_TRUE(root.enumFlagBit1(PropKind_Mat));
    EXPECT_TRUE(shaft.enumFlagBit1(PropKind_Mat));
    EXPECT_FALSE(spacer.enumFlagBit1(PropKind_Mat));
    EXPECT_EQ(materialValue(shaft, "name"), QStringLiteral("Shaft as drawn")) << "a drawn value stays";
    EXPECT_EQ(materialValue(shaft, "id"), QStringLiteral("m-1001")) << "an empty value is filled";
    EXPECT_EQ(shaft.status(), BOMInfo::Status_Changed);
    EXPECT_EQ(shaft.enumOf(PropKind_Ebom)->group(1).value("id").getValue(), QStringLiteral("bl-2001-1"));
    EXPECT_EQ(spacer.status(), BOMInfo::Status_New);
    EXPECT_EQ(linkIds(), QStringList{"bl-2001-2"}) << "the server's line to a part the drawing no longer shows";
    EXPECT_EQ(tree().findItemByKey("1")->text(tree().columnCount() - 3), QStringLiteral("Exist"));
    EXPECT_EQ(tree().findItemByKey("2")->text(tree().columnCount() - 3), QStringLiteral("Not Exist"));
    BOMInfoNode readBack;
    m_page->getEbomTree(readBack);
    EXPECT_FALSE(readBack.child(1)->record.enumOf(PropKind_Mat)->group(1).contains("Cad_MatVerify"));

    m_page->refreshBomLinks();
    EXPECT_EQ(linkIds(), QStringList{"bl-2001-2"}) << "a link is listed once";
    ViewSaveEbomSubmit second;
    second.show();
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(requestsTo(kLinksPath).size(), 3);
    EXPECT_EQ(linkIds(), QStringList{"bl-2001-2"}) << "a new save starts from an empty list";
}

struct SourceCase {
    std::string name;
    QString source;  // empty: no "source_type"
    int status;
    QString lineId;
};

class EbomSourceTest : public EbomStepTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(EbomSourceTest, OnlyTheSubmissionsOwnLinesAreUpdated)
{
    QJsonObject child{{"id", "m-1001"}, {"toPartId", "m-1001"}, {"fromPartId", "m-2001"}, {"bomLinkId", "bl-x"},
                      {"amount", "2"}};
    if (!GetParam().source.isEmpty())
        child.insert("source_type", GetParam().source);
    const QJsonObject parent{{"id", "m-2001"}, {"childrenCount", 1}, {"children", QJsonArray{child}}};
    replyNext(kLinksPath, QString::fromUtf8(QJsonDocument(QJsonObject{{"code", 200}, {"data", QJsonArray{parent}}})
                                                .toJson(QJsonDocument::Compact)));
    showPage();

    const BOMInfo shaft = item("1");
    EXPECT_EQ(shaft.status(), GetParam().status);
    EXPECT_EQ(shaft.enumOf(PropKind_Ebom)->group(1).value("id").getValue(), GetParam().lineId);
    EXPECT_TRUE(linkIds().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EbomSourceTest,
    ::testing::Values(SourceCase{"Submission", "2", BOMInfo::Status_Changed, "bl-x"},
                      SourceCase{"Zero", "0", BOMInfo::Status_Unchanged, "bl-x"},
                      SourceCase{"One", "1", BOMInfo::Status_Unchanged, "bl-x"},
                      SourceCase{"Other", "7", BOMInfo::Status_Unchanged, "bl-x"},
                      SourceCase{"Missing", "", BOMInfo::Status_Unchanged, "bl-x"}),
    kelto::testing::CaseName());

TEST_F(EbomStepTest, AnEntryWhoseIdNamesNoChildGivesNoLink)
{
    const QJsonObject child{{"id", "m-9999"}, {"toPartId", "m-1001"}, {"bomLinkId", "bl-x"}, {"source_type", "2"}};
    const QJsonObject parent{{"id", "m-2001"}, {"childrenCount", 1}, {"children", QJsonArray{child}}};
    replyNext(kLinksPath, QString::fromUtf8(QJsonDocument(QJsonObject{{"code", 200}, {"data", QJsonArray{parent}}})
                                                .toJson(QJsonDocument::Compact)));
    showPage();

    EXPECT_FALSE(item("1").enumFlagBit1(PropKind_Ebom));
    EXPECT_TRUE(item("1").enumOf(PropKind_Ebom)->group(1).value("id").getValue().isEmpty());
}

TEST_F(EbomStepTest, ANewAssemblyAsksForNoLinks)
{
    useDrawing(readFixture("gearbox-drawing.json").replace("A-2001", "KP-800"));
    showPage();

    EXPECT_FALSE(item("0").enumFlagBit1(PropKind_Mat));
    EXPECT_TRUE(requestsTo(kLinksPath).isEmpty());
}

TEST_F(EbomStepTest, ADetailForAnotherMaterialIsAnAnalysisFailureAndChangesNoNode)
{
    replyNext(kDetailsPath, QStringLiteral(R"({"code":200,"data":[{"id":"m-1003","code":"P-1003","revision":"B"},)"
                                           R"({"id":"m-1001","code":"P-1001","revision":"A"},{}]})"));
    m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));
    showPage();

    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_FALSE(item("0").enumFlagBit1(PropKind_Mat));
    EXPECT_FALSE(item("1").enumFlagBit1(PropKind_Mat));
    EXPECT_TRUE(requestsTo(kLinksPath).isEmpty()) << "no material is known on the server";
}

TEST_F(EbomStepTest, WithoutEbomFieldsTheTreeStaysEmptyAndNothingIsAsked)
{
    SessionStore::instance()->setEbomSubmitFields({});
    showPage();

    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_TRUE(requestsTo(kDetailsPath).isEmpty());
    EXPECT_TRUE(requestsTo(QStringLiteral("/psdm-be/pub/ref/getRefMeta")).isEmpty());
    EXPECT_FALSE(overlayRunning());
}

TEST_F(EbomStepTest, SelectNeedsCheckedNodesAndAField)
{
    showPage();
    m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));
    m_page->findChild<QPushButton*>(QStringLiteral("pushButton_sel"))->click();
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_TRUE(m_answers->records().at(0).texts.contains(
        QCoreApplication::translate("ViewSaveEbomSubmit", "Please check the node to be operated first")));

    tree().findItemByKey("1")->setCheckState(0, Qt::Checked);
    m_page->findChild<QComboBox*>(QStringLiteral("comboBox"))->clear();
    m_page->findChild<QPushButton*>(QStringLiteral("pushButton_sel"))->click();
    EXPECT_EQ(m_answers->records().size(), 1) << "no field chosen: nothing happens";
}

struct PermissionCase {
    std::string name;
    const char* key;
    QStringList functions;
    QString message;  // empty: the editor opens
};

class EbomEditPermissionTest : public EbomStepTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(EbomEditPermissionTest, EditAsksForTheRightFunction)
{
    showPage();
    SessionStore::instance()->setFuncPermissions({{QStringLiteral("plm_psdm_dpmgt"), GetParam().functions}});
    QTreeWidgetItem* target = tree().findItemByKey(QLatin1String(GetParam().key));
    tree().setCurrentItem(target);
    m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));
    QMenu* menu = m_page->findChild<QMenu*>();
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu] { QMetaObject::invokeMethod(menu, [menu] { menu->close(); }, Qt::QueuedConnection); });
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, tree().visualItemRect(target).center());
    QApplication::sendEvent(tree().viewport(), &opened);
    menu->actions().at(0)->trigger();

    ASSERT_EQ(m_answers->records().size(), 1);
    if (GetParam().message.isEmpty())
        EXPECT_EQ(m_answers->records().at(0).dialogClass, QStringLiteral("DlgMaterialEdit"));
    else
        EXPECT_TRUE(m_answers->records().at(0).texts.contains(GetParam().message))
            << m_answers->records().at(0).texts.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, EbomEditPermissionTest,
    ::testing::Values(PermissionCase{"OnServerNeedsEdit", "1", {"IMP_PLM_P_M_add"}, "No Material edit Permission,Please check!"},
                      PermissionCase{"NewNeedsAdd", "2", {"IMP_PLM_P_M_edit"}, "No Material add Permission,Please check!"},
                      PermissionCase{"OnServerWithEdit", "1", {"IMP_PLM_P_M_edit"}, ""},
                      PermissionCase{"NewWithAdd", "2", {"IMP_PLM_P_M_add"}, ""}),
    kelto::testing::CaseName());

