// The document and material download pages against plmsim: trees loaded for
// each version rule, downloads of files saved beforehand through the client's
// own submission, the server's hostile names, clashes, failures and the open
// request to the CAD program.
#include "workflows/ViewEditDocPage.h"
#include "workflows/ViewEditMatPage.h"

#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "testsupport/ScriptedAnswerer.h"
#include "widgets/DlgProgressBar.h"
#include "widgets/View_TreeWidget_Gen.h"

#include "Gallery.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CFuncQHttpsFixture.h"
#include "ProgressCanceller.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

namespace workflows_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

constexpr std::chrono::seconds kPageLimit{20};
const QString kTreePaths[] = {QStringLiteral("/gds-be/inter/getDbomTrees"), QStringLiteral("/psdm-be/inter/getEBomList")};
const QString kRelatedDocsPath = QStringLiteral("/psdm-be/inter/getMatsRelatedDocs");

enum class PageKind { Document, Material };

bool overlayRunning()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("DlgLoading_Gen") && window->isVisible())
            return true;
    }
    return false;
}

QByteArray md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

BOMInfo recordOf(int kind, const QString& id, const QString& code, const QString& revision)
{
    BOMInfo record;
    record.setProperty(kind, QStringLiteral("id"), CBasePropertyUnit(id));
    record.setProperty(kind, QStringLiteral("code"), CBasePropertyUnit(code));
    record.setProperty(kind, QStringLiteral("revision"), CBasePropertyUnit(revision));
    return record;
}

BOMInfo gearboxDrawing()
{
    return recordOf(PropKind_Doc, "d-3001", "DWG-3001", "A");
}

BOMInfo gearboxAssembly()
{
    return recordOf(PropKind_Mat, "m-2001", "A-2001", "B");
}

// A file saved with a document: where it lies locally, its bytes, its kind
// ("2" main, "3" attachment, "0" shadow), and the name and format the
// document lists for it when they differ from the local file's.
struct SavedFile {
    QString localName;
    QByteArray bytes;
    QString fileType;
    QString name = QString();
    QString format = QString();
};

// A logged-in session against plmsim with the tenant's configuration (the
// file storage the server names among it), the repository's skins, and a
// fresh current folder where "Record.ini" lies, with the download folder
// "out" remembered there.
class DownloadPagesTest : public transport_tests::PlmServerTest {
public:
    // Creates a document on the server and saves the files with it through
    // the client's own submission; returns the record a search would give.
    BOMInfo savedDocument(const QString& name, const QVector<SavedFile>& files);
    void relate(const char* materialId, const BOMInfo& document);
    // The gearbox drawing released, beside a draft revision B of it.
    BOMInfo releasedDrawingWithDraftRevision();
    // The gearbox assembly released; its bearing housing is not.
    BOMInfo releasedAssembly();

protected:
    void SetUp() override
    {
        PlmServerTest::SetUp();
        // The transfer library trusts the server's storage as the client trusts the server.
        qputenv("KELTO_FSTOW_CA_FILE", QByteArray::fromStdString(kelto::plmsim::PlmSimProcess::caFile()));
        ASSERT_TRUE(QFile::link(QStringLiteral(KELTO_CLIENT_SOURCE_DIR "/Skins"),
                                SessionStore::instance()->getAppDir() + QStringLiteral("/Skins")));
        logIn();
        loadTenantConfiguration();
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workPath()));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        rememberFolder(m_folder);
        m_answers = std::make_unique<ScriptedAnswerer>();
    }

    void TearDown() override
    {
        m_page.reset();
        EXPECT_EQ(m_answers->pending(), 0) << "scripted answers left unused";
        m_answers.reset();
        QDir::setCurrent(m_previousDir);
        SessionStore::instance()->setFileServerConfig({});
        PlmServerTest::TearDown();
    }

    QString workPath() const { return QString::fromStdString(m_work.path()); }

    void rememberFolder(const QString& folder)
    {
        QFile file(QStringLiteral("Record.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[class%20DlgEditPage]\nDownloadPath=" + folder.toUtf8() + "\n");
    }

    QByteArray recordFile() const { return contentOf(workPath() + QStringLiteral("/Record.ini")); }

    // Opens the page for the record as the open dialog runs it, and waits
    // until its first tree has come (or the server's refusal was shown).
    DlgEditPage& openPage(PageKind kind, const BOMInfo& record)
    {
        if (kind == PageKind::Document)
            m_page = std::make_unique<ViewEditDocPage>(record, nullptr);
        else
            m_page = std::make_unique<ViewEditMatPage>(record, nullptr);
        QObject::connect(m_page.get(), &DlgEditPage::signal_OpenFile, [this](PipeCmdEnum command, QString path) {
            m_openRequests << QStringLiteral("%1 %2").arg(int(command)).arg(path);
            return QStringLiteral("Secuss");
        });
        m_page->show();
        waitForTree(1);
        return *m_page;
    }

    // Ticks the root of a document's page, presses OK and returns what the
    // error list then shows.
    QStringList listedOnDownload(const BOMInfo& document)
    {
        openPage(PageKind::Document, document);
        tick({"0"});
        answerList();
        pressOk();
        const QVector<ScriptedAnswerer::Record>& shown = m_answers->records();
        EXPECT_TRUE(shown.size() == 1 && shown[0].dialogClass == "DlgErrorTipTable") << notices();
        return shown.isEmpty() ? QStringList() : shown[0].texts;
    }

    // Waits until the page has asked for its tree `count` times and the answer is in.
    void waitForTree(int count)
    {
        EXPECT_TRUE(kelto::testing::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return treeRequests().size() >= count && !overlayRunning();
            },
            kPageLimit));
    }

    QJsonArray treeRequests()
    {
        QJsonArray requests = requestsTo(kTreePaths[0]);
        for (const QJsonValue& request : requestsTo(kTreePaths[1]))
            requests.append(request);
        return requests;
    }

    View_TreeWidget_Gen& tree() const { return *m_page->findChild<View_TreeWidget_Gen*>(); }

    void tick(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) {
            QTreeWidgetItem* item = tree().findItemByKey(QLatin1String(key));
            ASSERT_NE(item, nullptr) << key;
            tree().setItemCheckState(item, Qt::Checked);
        }
    }

    QString itemText(const char* key, int column) const
    {
        const QTreeWidgetItem* item = tree().findItemByKey(QLatin1String(key));
        return item ? item->text(column) : QStringLiteral("<none>");
    }

    void pressOk() { QTest::mouseClick(m_page->findChild<QPushButton*>("pushButton_ok"), Qt::LeftButton); }

    // The files below the work folder, relative to it, "Record.ini" left out.
    QStringList filesWritten() const
    {
        QStringList files;
        QDirIterator walk(workPath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString relative = QDir(workPath()).relativeFilePath(walk.next());
            if (relative != QLatin1String("Record.ini"))
                files << relative;
        }
        files.sort();
        return files;
    }

    QString inFolder(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QString openRequest(const QString& name) const { return QStringLiteral("112 ") + inFolder(name); }

    // The message boxes shown, by their messages, one a line.
    std::string notices() const
    {
        QStringList lines;
        for (const ScriptedAnswerer::Record& record : m_answers->records())
            lines << record.dialogClass + ": " + (record.texts.isEmpty() ? QString() : record.texts.last());
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // Answers the next message box (its one button) or error list (OK).
    void answerNotice() { m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel"))); }
    void answerList() { m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_ok"))); }

    std::unique_ptr<ScriptedAnswerer> m_answers;
    std::unique_ptr<DlgEditPage> m_page;
    QStringList m_openRequests;
    kelto::testing::TempDir m_work;
    kelto::testing::TempDir m_sources;
    const QString m_folder = workPath() + QStringLiteral("/out");

private:
    QString m_previousDir;
};

BOMInfo DownloadPagesTest::savedDocument(const QString& name, const QVector<SavedFile>& files)
{
    CFuncQHttps http(nullptr);
    QString reply;
    const QJsonObject add{{"name", name}, {"doc_classfiy_id", "dc-100"}};
    EXPECT_EQ(http.postJsonSync(url("/gds-be/inter/submitDocs"), {{"add", QJsonArray{add}}, {"update", QJsonArray()}},
                                120000, reply),
              200);
    const QJsonObject created = json(reply)["data"].toObject()["add"].toArray().at(0).toObject();
    BOMInfo document = recordOf(PropKind_Doc, created["id"].toString(), created["code"].toString(),
                                created["revision"].toString());
    document.setProperty(PropKind_Doc, "attachmentId", CBasePropertyUnit(created["attachmentId"].toString()));
    for (const auto& [idKey, id] : QList<QPair<QString, QString>>{{"doc_classfiy_id", "dc-100"},
                                                                  {"lctemplate_id", "lct-doc-std"},
                                                                  {"lctemplate_attribute_id", "st-doc-draft"}}) {
        CBasePropertyUnit unit("name of " + id);
        unit.setAliases({{idKey, "id"}});
        unit.setSubValue("id", id);
        document.setProperty(PropKind_Doc, idKey + "_name", unit);
    }
    auto* documentFiles = &document.document();
    for (const SavedFile& file : files) {
        const QString path = QString::fromStdString(m_sources.write(file.localName.toStdString(),
                                                                    file.bytes.toStdString()));
        documentFiles->addFile({{"IsLocalFile", "true"}, {"fileType", file.fileType}, {"url", path},
                                {"name", file.name.isNull() ? SessionStore::getFileBaseName(path) : file.name},
                                {"format", file.format.isNull() ? SessionStore::getFileSuffix(path) : file.format},
                                {"md5", QString::fromLatin1(md5Of(file.bytes))}, {"size", "1 KB"}});
    }
    if (!files.isEmpty()) {
        EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related);
    }
    return document;
}

void DownloadPagesTest::relate(const char* materialId, const BOMInfo& document)
{
    const auto text = [&document](const char* name) {
        return document.enumOf(PropKind_Doc)->group(1).value(QLatin1String(name)).getValue();
    };
    const QJsonObject pair{{"devPart", QJsonObject{{"id", materialId}, {"code", "c"}, {"revision", "A"}}},
                           {"doc", QJsonObject{{"id", text("id")}, {"code", text("code")},
                                               {"revision", text("revision")}, {"version", "1"}}}};
    CFuncQHttps http(nullptr);
    QString reply;
    ASSERT_EQ(http.postJsonSync(url("/psdm-be/inter/relateM2D"), {{"data", QJsonArray{pair}}}, 120000, reply), 200);
    ASSERT_EQ(json(reply)["data"].toObject()["success"].toObject()["failedCount"].toInt(), 0) << reply.toStdString();
}

BOMInfo DownloadPagesTest::releasedDrawingWithDraftRevision()
{
    EXPECT_TRUE(m_server.editRecord("documents", "d-3001", "designer01", R"({"lctemplate_attribute_id": "st-doc-released"})"));
    CFuncQHttps http(nullptr);
    QString reply;
    const QJsonObject add{{"name", "Gearbox assembly drawing"}, {"doc_classfiy_id", "dc-120"}, {"code", "DWG-3001"},
                          {"revision", "B"}};
    EXPECT_EQ(http.postJsonSync(url("/gds-be/inter/submitDocs"), {{"add", QJsonArray{add}}, {"update", QJsonArray()}},
                                120000, reply),
              200);
    return gearboxDrawing();
}

BOMInfo DownloadPagesTest::releasedAssembly()
{
    EXPECT_TRUE(m_server.editRecord("materials", "m-2001", "designer01", R"({"lifecyclestate": "st-mat-released"})"));
    return gearboxAssembly();
}

const QVector<SavedFile> kBracketFiles = {{"bracket.dwg", "drawing bytes of the bracket", "2"},
                                          {"bracket.pdf", "preview of the bracket", "0"},
                                          {"notes.txt", "assembly notes", "3"}};

struct StorageCase {
    const char* name;
    QString type;
};

const StorageCase kStorageCases[] = {
    {"ObjectNames", "PUB_HUA_WEI_OBS"},
    {"FastDfsUrls", "PRV_FAST_DFS"},
};

class DownloadStorage : public DownloadPagesTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(DownloadStorage, DownloadedFilesAreTheUploadedOnesAndTheMainFileIsOpened)
{
    SessionStore::instance()->getFileServerConfig()["type"] = GetParam().type;
    const BOMInfo document = savedDocument("Bracket", kBracketFiles);
    openPage(PageKind::Document, document);
    tick({"0"});
    answerNotice();
    pressOk();

    EXPECT_EQ(notices(), "DlgMessageBox: File Download Success!");
    EXPECT_EQ(filesWritten(), QStringList({"out/bracket.dwg", "out/bracket.pdf", "out/notes.txt"}));
    for (const SavedFile& file : kBracketFiles)
        EXPECT_EQ(md5Of(contentOf(inFolder(file.localName))), md5Of(file.bytes)) << file.localName.toStdString();
    EXPECT_EQ(m_openRequests, QStringList{openRequest("bracket.dwg")});
    EXPECT_EQ(m_page->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadStorage, ::testing::ValuesIn(kStorageCases), CaseName());

TEST_F(DownloadPagesTest, TheFolderIsRememberedOnlyAfterASuccessfulDownload)
{
    const BOMInfo document = savedDocument("Bracket", kBracketFiles);
    const QString chosen = workPath() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/*", "status": 500, "times": 1})"));
    openPage(PageKind::Document, document);
    m_page->findChild<QPushButton*>("pushButton_PathLine")->setText(chosen);
    tick({"0"});
    answerList();
    pressOk();
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_EQ(m_answers->records()[0].dialogClass, "DlgErrorTipTable");
    EXPECT_TRUE(recordFile().contains("DownloadPath=" + m_folder.toUtf8())) << "a failed download leaves it";

    answerNotice();
    pressOk();
    EXPECT_EQ(m_page->result(), QDialog::Accepted);
    EXPECT_TRUE(recordFile().contains("DownloadPath=" + chosen.toUtf8())) << recordFile().toStdString();
    EXPECT_EQ(ViewEditDocPage(document, nullptr).downloadPath(), chosen) << "the next page starts there";
}

TEST_F(DownloadPagesTest, ARecordedDocumentDownloadsFromTheSeededStorage)
{
    openPage(PageKind::Document, gearboxDrawing());
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(*m_page, QStringLiteral("download_document_page")));
    EXPECT_EQ(itemText("0", 0), "DWG-3001");
    EXPECT_EQ(itemText("1", 0), "DWG-3002") << "the drawing of the assembly's drive shaft";
    tick({"0"});
    answerNotice();
    pressOk();

    const QStringList names = {"DWG-3001.dwg", "DWG-3001-notes.txt", "DWG-3001.pdf", "DWG-3001-previous.pdf"};
    EXPECT_EQ(filesWritten().size(), names.size()) << filesWritten().join(' ').toStdString();
    const QString link = QStringLiteral("att-3001/7c1e2f3a4b5c6d7e8f9a0b1c2d3e4f50/");
    EXPECT_EQ(contentOf(inFolder("DWG-3001.dwg")), "Kelto recorded file " + link.toUtf8() + "DWG-3001.dwg\n");
    for (const QString& name : names)
        EXPECT_TRUE(contentOf(inFolder(name)).startsWith("Kelto recorded file ")) << name.toStdString();
    EXPECT_EQ(m_openRequests, QStringList{openRequest("DWG-3001.dwg")});
}

struct RuleCase {
    const char* name;
    PageKind kind;
    BOMInfo (DownloadPagesTest::*prepare)();  // the record the page opens
    QStringList sentRules;
    int firstChildren;
    int secondChildren;
};

const RuleCase kRuleCases[] = {
    {"DocumentPage", PageKind::Document, &DownloadPagesTest::releasedDrawingWithDraftRevision, {"lv", "lrv"}, 0, 1},
    {"MaterialPage", PageKind::Material, &DownloadPagesTest::releasedAssembly, {"latest", "publish"}, 2, 1},
};

class DownloadVersionRule : public DownloadPagesTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(DownloadVersionRule, SwitchingTheRuleAsksForItAndReplacesTheTree)
{
    openPage(GetParam().kind, (this->*GetParam().prepare)());
    EXPECT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(tree().topLevelItem(0)->childCount(), GetParam().firstChildren);
    tick({"0"});
    m_page->findChild<QComboBox*>("comboBox_VerRule")->setCurrentIndex(1);
    waitForTree(2);
    ASSERT_EQ(tree().topLevelItemCount(), 1) << "the tree is replaced, not added to";
    EXPECT_EQ(tree().topLevelItem(0)->childCount(), GetParam().secondChildren);
    EXPECT_EQ(tree().topLevelItem(0)->checkState(0), Qt::Unchecked) << "the ticks go with the tree";

    QStringList sent;
    for (const QJsonValue& request : treeRequests()) {
        const QJsonObject body = json(request["body"].toString());
        const QJsonObject item = body.contains("topdocs") ? body["topdocs"].toArray()[0].toObject()
                                                          : body["data"].toArray()[0].toObject();
        sent << item["loadVer"].toString();
        EXPECT_EQ(item["id"].toString(), GetParam().kind == PageKind::Document ? "d-3001" : "m-2001");
        EXPECT_EQ(item["depth"].toInt(), GetParam().kind == PageKind::Document ? 0 : -1);
    }
    EXPECT_EQ(sent, GetParam().sentRules);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadVersionRule, ::testing::ValuesIn(kRuleCases), CaseName());

struct RefusalCase {
    const char* name;
    PageKind kind;
    std::function<BOMInfo(DownloadPagesTest&)> prepare;
    QStringList ticked;
    QString message;
    int documentRequests;  // requests for the related documents
};

const RefusalCase kRefusalCases[] = {
    {"NoDownloadPermission", PageKind::Document,
     [](DownloadPagesTest&) {
         SessionStore::instance()->setFuncPermissions({{"imp_gds_doc", {"IMP_GDS_DOC_add", "IMP_GDS_DOC_edit"}}});
         return gearboxDrawing();
     },
     {"0"}, "No file download Permission,Please check!", 0},
    {"NothingTickedOnTheDocumentPage", PageKind::Document, [](DownloadPagesTest&) { return gearboxDrawing(); }, {},
     "No node checked, or no downloadable file exists!", 0},
    {"NothingTickedOnTheMaterialPage", PageKind::Material, [](DownloadPagesTest&) { return gearboxAssembly(); }, {},
     "No node checked!", 0},
    {"RelatedDocumentsWithoutFiles", PageKind::Material,
     [](DownloadPagesTest& test) {
         test.relate("m-1003", test.savedDocument("Cover plate notes", {}));
         return gearboxAssembly();
     },
     {"2.1"}, "No downloadable file exists!", 1},
};

class DownloadRefusal : public DownloadPagesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DownloadRefusal, ToldAndThePageStaysOpenWithNothingDownloaded)
{
    openPage(GetParam().kind, GetParam().prepare(*this));
    for (const QString& key : GetParam().ticked)
        tick({key.toLatin1().constData()});
    m_server.clearRequests();
    answerNotice();
    pressOk();

    EXPECT_EQ(notices(), "DlgMessageBox: " + GetParam().message.toStdString());
    EXPECT_TRUE(filesWritten().isEmpty());
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_EQ(m_page->result(), 0);
    EXPECT_TRUE(recordFile().contains("DownloadPath=" + m_folder.toUtf8()));
    EXPECT_EQ(requestsTo(kRelatedDocsPath).size(), GetParam().documentRequests);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadRefusal, ::testing::ValuesIn(kRefusalCases), CaseName());

TEST_F(DownloadPagesTest, AStorageFailureIsListedPerFile)
{
    const BOMInfo document = savedDocument("Bracket", kBracketFiles);
    const QString attachmentId = document.enumOf(PropKind_Doc)->group(1).value("attachmentId").getValue();
    ASSERT_TRUE(m_server.setFault(
        QStringLiteral(R"({"path": "/kelto-drawings/%1/*", "status": 500})").arg(attachmentId).toStdString()));
    const QStringList lines = listedOnDownload(document).filter(inFolder(QString()));
    EXPECT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QRegularExpression("^" + QRegularExpression::escape(m_folder) + "/[a-z]+\\.[a-z]+:.+")))
            << line.toStdString();
    EXPECT_TRUE(filesWritten().isEmpty());
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_TRUE(m_page->isVisible());
}

TEST_F(DownloadPagesTest, ServerNamesThatAreNoPlainFileNamesAreListedAndNotDownloaded)
{
    const BOMInfo document = savedDocument(
        "Bracket", {{"bracket.dwg", "drawing", "2"},
                    {"f1.txt", "one", "3", "a/b", "txt"},
                    {"f2.txt", "two", "3", "..\\x", "txt"},
                    {"f3.txt", "three", "3", "..", "txt"},
                    {"part..v2.txt", "dots inside", "3"},
                    {"notes", "without extension", "3", "notes", ""}});
    openPage(PageKind::Document, document);
    tick({"0"});
    answerList();
    answerNotice();
    pressOk();

    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_EQ(m_answers->records()[0].dialogClass, "DlgErrorTipTable") << "told before anything is queued";
    const QStringList refused = m_answers->records()[0].texts.filter("it is not downloaded");
    EXPECT_EQ(refused.size(), 3) << refused.join('\n').toStdString();
    for (const char* name : {"a/b.txt:", "..\\x.txt:", "...txt:"})
        EXPECT_EQ(refused.filter(QLatin1String(name)).size(), 1) << name;
    EXPECT_EQ(m_answers->records()[1].texts.last(), "File Download Success!");
    EXPECT_EQ(filesWritten(), QStringList({"out/bracket.dwg", "out/notes", "out/part..v2.txt"}))
        << "nothing outside the folder";
    EXPECT_EQ(contentOf(inFolder("notes")), "without extension");
    EXPECT_EQ(m_openRequests, QStringList{openRequest("bracket.dwg")});
    EXPECT_TRUE(m_page->isVisible()) << "not every file came";
    EXPECT_TRUE(recordFile().contains("DownloadPath=" + m_folder.toUtf8()));
}

TEST_F(DownloadPagesTest, TwoFilesForOneLocalPathClashAndNothingIsDownloaded)
{
    const BOMInfo document = savedDocument(
        "Bracket", {{"bracket.dwg", "drawing", "2"}, {"one/same.txt", "first", "3"}, {"two/same.txt", "second", "3"}});
    EXPECT_EQ(listedOnDownload(document).filter(inFolder("same.txt") + ":").size(), 1);
    EXPECT_TRUE(filesWritten().isEmpty());
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_TRUE(m_page->isVisible());
}

struct OpenCase {
    const char* name;
    QVector<SavedFile> files;
    const char* ticked;
    std::string shown;
    QStringList opened;  // names in the folder
};

const OpenCase kOpenCases[] = {
    {"RootTicked", kBracketFiles, "0", "DlgMessageBox: File Download Success!", {"bracket.dwg"}},
    {"RootNotTicked", kBracketFiles, "1", "DlgMessageBox: No node checked, or no downloadable file exists!", {}},
    {"NoMainFile", {{"notes.txt", "notes", "3"}}, "0", "DlgMessageBox: File Download Success!", {}},
};

class DownloadOpenRequest : public DownloadPagesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DownloadOpenRequest, NamesOnlyAMainFileDownloadedInThisRun)
{
    const BOMInfo document = savedDocument("Bracket", GetParam().files);
    // Related to the gearbox's drive shaft, the document has the shaft's
    // drawing below it.
    relate("m-2001", document);
    openPage(PageKind::Document, document);
    tick({GetParam().ticked});
    answerNotice();
    pressOk();

    EXPECT_EQ(notices(), GetParam().shown);
    QStringList expected;
    for (const QString& name : GetParam().opened)
        expected << openRequest(name);
    EXPECT_EQ(m_openRequests, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadOpenRequest, ::testing::ValuesIn(kOpenCases), CaseName());

TEST_F(DownloadPagesTest, TickedMaterialsBringTheirRelatedDocumentsOnceAndOpenTheFirstMainFile)
{
    const BOMInfo shaftModel = savedDocument("Shaft model", {{"shaft.sldprt", "shaft model", "2"}});
    const BOMInfo coverDrawing = savedDocument("Cover drawing", {{"cover.dwg", "cover", "2"}, {"cover.txt", "note", "3"}});
    relate("m-1001", shaftModel);
    relate("m-1003", coverDrawing);
    relate("m-1003", shaftModel);
    openPage(PageKind::Material, gearboxAssembly());
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(*m_page, QStringLiteral("download_material_page")));
    tick({"2.1", "1", "0"});
    answerNotice();
    pressOk();

    const QJsonArray asked = json(requestsTo(kRelatedDocsPath).at(0)["body"].toString())["data"].toArray();
    QStringList order;
    for (const QJsonValue& material : asked)
        order << material["code"].toString() + " " + material["version"].toString();
    EXPECT_EQ(order, QStringList({"A-2001 B", "P-1001 A", "P-1003 B"})) << "each node before its children";
    EXPECT_EQ(notices(), "DlgMessageBox: File Download Success!");
    EXPECT_EQ(filesWritten(), QStringList({"out/DWG-3001-notes.txt", "out/DWG-3001-previous.pdf", "out/DWG-3001.dwg",
                                           "out/DWG-3001.pdf", "out/DWG-3002.dwg", "out/MDL-4001.sldasm", "out/cover.dwg",
                                           "out/cover.txt", "out/shaft.sldprt"}));
    EXPECT_EQ(contentOf(inFolder("shaft.sldprt")), "shaft model");
    EXPECT_EQ(m_openRequests, QStringList{openRequest("DWG-3001.dwg")}) << "one main file, the first one";
    EXPECT_EQ(m_page->result(), QDialog::Accepted);
}

TEST_F(DownloadPagesTest, AMaterialTheServerCouldNotAnswerForIsListedAndNothingIsDownloaded)
{
    relate("m-1001", savedDocument("Shaft model", {{"shaft.sldprt", "shaft model", "2"}}));
    openPage(PageKind::Material, gearboxAssembly());
    tick({"1", "2"});
    // The second line, under an id the server does not know: plmsim lists it in "failed".
    BOMInfo unknown;
    ASSERT_TRUE(tree().getItemData(QStringLiteral("2"), unknown));
    unknown.setProperty(PropKind_Mat, QStringLiteral("id"), CBasePropertyUnit(QStringLiteral("m-gone")));
    ASSERT_TRUE(tree().setItemDataByKey(QStringLiteral("2"), unknown));
    answerList();
    pressOk();

    const QVector<ScriptedAnswerer::Record>& shown = m_answers->records();
    ASSERT_EQ(shown.size(), 1) << notices();
    EXPECT_EQ(shown[0].dialogClass, QStringLiteral("DlgErrorTipTable"));
    EXPECT_TRUE(shown[0].texts.join(" | ").contains(QStringLiteral("P-1002:no such material")))
        << shown[0].texts.join(" | ").toStdString();
    EXPECT_TRUE(filesWritten().isEmpty()) << "the files of the shaft are not the whole of what was asked";
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_EQ(m_page->result(), 0);
}

TEST_F(DownloadPagesTest, TheMenuTicksOrInvertsAWholeBranch)
{
    openPage(PageKind::Material, gearboxAssembly());
    QMenu* menu = m_page->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    const auto states = [this] {
        QString text;
        for (const char* key : {"0", "1", "2", "2.1"})
            text += tree().findItemByKey(QLatin1String(key))->checkState(0) == Qt::Checked ? 'x' : '.';
        return text;
    };
    tick({"1", "2.1"});
    tree().setCurrentItem(tree().findItemByKey("0"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(states(), "x.x.") << "a mixed branch: every tick inverted";
    tree().setCurrentItem(tree().findItemByKey("2"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(states(), "x.xx") << "select all ticks the branch";
    BOMInfoNode read;
    tree().getTreeData(read, true);
    EXPECT_EQ(read.child(1)->child(0)->record.type(), 2) << "the records carry the ticks";
}

class CancelGestureTest : public DownloadPagesTest,
                          public ::testing::WithParamInterface<ProgressCanceller::Gesture> {};

TEST_P(CancelGestureTest, ReachesADownloadWhileThePageRunsModally)
{
    const BOMInfo document = savedDocument("Bracket", kBracketFiles);
    // Two of the three files wait two minutes for their answer.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/*", "delayMs": 120000, "times": 2})"));
    openPage(PageKind::Document, document);
    tick({"0"});
    ProgressCanceller user(&ProgressCanceller::aFileIsThrough, GetParam());
    QElapsedTimer clock;
    clock.start();
    // The open-from-server dialog runs the page modally; the user presses OK in it.
    m_page->hide();
    QTimer::singleShot(0, m_page.get(), [this] {
        pressOk();
        m_page->reject();
    });
    m_page->QDialog::exec();  // as the built-in answerer runs it: shown, waiting for the user

    EXPECT_TRUE(user.clicked());
    EXPECT_LT(clock.elapsed(), 30000) << "the slow download was stopped, not waited out";
    EXPECT_TRUE(m_answers->records().isEmpty()) << "a cancel asked for is not reported";
    EXPECT_EQ(filesWritten().size(), 1) << "only the file that came before the cancel";
    EXPECT_TRUE(m_openRequests.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cancel, CancelGestureTest,
                         ::testing::Values(ProgressCanceller::Gesture::ClickCancel,
                                           ProgressCanceller::Gesture::CloseWindow),
                         [](const ::testing::TestParamInfo<ProgressCanceller::Gesture>& info) {
                             return std::string(info.param == ProgressCanceller::Gesture::ClickCancel
                                                    ? "ClickOnCancel"
                                                    : "WindowSystemClose");
                         });

TEST_F(DownloadPagesTest, ASecondOkDuringADownloadIsRefusedAndQueuesNothing)
{
    const BOMInfo document = savedDocument("Bracket", kBracketFiles);
    // Two of the three files wait two minutes for their answer.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/*", "delayMs": 120000, "times": 2})"));
    openPage(PageKind::Document, document);
    tick({"0"});
    const auto* transfer = m_page->findChild<CFunTransferFile*>();
    ASSERT_NE(transfer, nullptr);
    int queuedAfterSecondOk = -1;
    // Once a file is through, OK is pressed again; then the user stops the download.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<DlgProgressBar*>(window);
            if (!progress || !progress->isVisible() || !ProgressCanceller::aFileIsThrough(*progress))
                continue;
            user.stop();
            pressOk();
            queuedAfterSecondOk = transfer->downloadCount();
            progress->findChild<QPushButton*>("pushButton")->click();
            return;
        }
    });
    user.start(10);
    pressOk();

    EXPECT_FALSE(user.isActive()) << "OK was pressed again";
    EXPECT_EQ(queuedAfterSecondOk, 0);
    EXPECT_TRUE(m_answers->records().isEmpty()) << notices();
    EXPECT_EQ(filesWritten().size(), 1) << "only the file that came before the cancel";
    EXPECT_EQ(transfer->downloadCount(), 0) << "nothing waits for the next download";
    EXPECT_TRUE(m_page->isVisible());
}

TEST_F(DownloadPagesTest, ACancelledDownloadStopsAndWritesNoRecordFile)
{
    const BOMInfo document = savedDocument("Bracket", kBracketFiles);
    // Two of the three files wait two minutes for their answer.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/*", "delayMs": 120000, "times": 2})"));
    openPage(PageKind::Document, document);
    const QString chosen = workPath() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    m_page->findChild<QPushButton*>("pushButton_PathLine")->setText(chosen);
    tick({"0"});
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&user, &chosen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<DlgProgressBar*>(window);
            // The user cancels once the third file is through: its path is the status.
            if (progress && progress->isVisible() && progress->findChild<QLabel*>("label")->text().startsWith(chosen)) {
                user.stop();
                progress->findChild<QPushButton*>("pushButton")->click();
            }
        }
    });
    user.start(10);
    QElapsedTimer clock;
    clock.start();
    pressOk();

    EXPECT_FALSE(user.isActive()) << "the cancel was clicked";
    EXPECT_LT(clock.elapsed(), 30000) << "the slow download was stopped, not waited out";
    EXPECT_TRUE(m_answers->records().isEmpty()) << "a cancel asked for is not reported";
    EXPECT_EQ(filesWritten().size(), 1) << "only the file that came before the cancel";
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_TRUE(recordFile().contains("DownloadPath=" + m_folder.toUtf8()));
}

} // namespace
} // namespace workflows_tests
