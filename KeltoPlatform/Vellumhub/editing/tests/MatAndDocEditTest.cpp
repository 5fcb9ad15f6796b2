// The combined material and document editor against plmsim: what OK sends,
// in which order, and what every failing step leaves behind.
#include "editing/DlgSingleMatAndDocEdit.h"
#include "editing/ViewDocumentEdit.h"
#include "editing/ViewMaterialEdit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyAdaptiveWidget.h"

#include "Gallery.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "DocumentEditServerTest.h"
#include "MaterialEditServerTest.h"
#include "StorageConfig.h"

namespace editing_tests {

namespace {

const QString kRelationPath = QStringLiteral("/psdm-be/inter/relateM2D");
const QString kDocFilesPath = QStringLiteral("/gds-be/inter/submitDocFiles");
// Label for the dialog's write-back signal, which is no request and so is absent from the server's
// log; steps() inserts it.
const char kWriteBack[] = "write back 110";

// The context has to be the dialog's class name and the text its exact source string, or the
// lookup falls back to the untranslated text and may differ from what the dialog shows.
QString translated(const char* text)
{
    return QCoreApplication::translate("DlgSingleMatAndDocEdit", text);
}

// The step a logged request stands for; empty for requests the editor's
// sequence does not name (lookups, references, checks).
QString stepOf(const QJsonObject& request)
{
    const QString path = request.value(QStringLiteral("path")).toString();
    const QJsonObject body = QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
    const auto lockStep = [&body](const char* what) {
        // Reads only the first entry of `data`: {"data":[{"lock":true}]} on the material lock path
        // gives "lock material", and false or a missing flag gives "release material".
        const bool take = body.value("data").toArray().at(0).toObject().value("lock").toBool();
        return QString(take ? "lock " : "release ") + what;
    };
    const auto submitStep = [&body](const char* what) {
        // A submit counts as an add as soon as its `add` list has an entry; an empty or missing
        // list reads as an update.
        return QString(body.value("add").toArray().isEmpty() ? "update " : "add ") + what;
    };
    if (path == kLockPath)
        return lockStep("material");
    if (path == kDocLockPath)
        return lockStep("document");
    if (path == kSubmitPath)
        return submitStep("material");
    if (path == kDocSubmitPath)
        return submitStep("document");
    if (path == kRelationPath)
        return QStringLiteral("relate");
    if (path == kDocFilesPath)
        return QStringLiteral("relate files");
    return QString();
}

} // namespace

// Each test opens one dialog, edits it, presses OK once or twice and compares steps() with the
// expected sequence. The steps accumulate over the whole test, so a check after the second OK also
// lists what the first one sent.
class MatAndDocEditTest : public EditingServerTest {
protected:
    void SetUp() override
    {
        EditingServerTest::SetUp();
        loadTenantConfiguration();
        // Points uploads at storage served by the simulator, so it needs the base SetUp to have
        // run. SessionStore is a singleton that outlives the test, which is why TearDown puts an
        // empty configuration back.
        SessionStore::instance()->setFileServerConfig(foundation_tests::storageConfigOf(m_server, "t-002"));
        SessionStore::instance()->setCadType(QStringLiteral("SolidWorks"));
    }

    void TearDown() override
    {
        // The spies and the dialog go before the base TearDown, while the server and the session
        // they may still use exist.
        m_writeBacks.reset();
        m_finished.reset();
        m_dialog.reset();
        SessionStore::instance()->setFileServerConfig({});
        EditingServerTest::TearDown();
    }

    // A model's record: this material and document, the document with its
    // model file when `withFile`.
    BOMInfo model(const CBasePropertyEnum& material, const CDocPropertyEnum& document, bool withFile = true)
    {
        // Builds only the local record; nothing is sent to the server here.
        BOMInfo record;
        record.setEnum(PropKind_Mat, material);
        record.setEnum(PropKind_Doc, document);
        if (withFile) {
            // The file lies in m_files, a fixture member, so it is still there when a later OK
            // uploads it. The hash below is computed from the written file and therefore fits its
            // bytes.
            m_modelFile = QString::fromStdString(m_files.write("gearbox.sldasm", "the model's bytes"));
            record.document().addFile({{"IsLocalFile", "true"},
                                       {"fileType", "2"},
                                       {"url", m_modelFile},
                                       {"name", "gearbox"},
                                       {"format", "sldasm"},
                                       {"md5", SessionStore::fileMd5Hex(m_modelFile)},
                                       {"size", "1 KB"}});
        }
        return record;
    }

    // Shows the editor on `record`, waits until the material tab has loaded
    // and clears the request log.
    DlgSingleMatAndDocEdit& open(const BOMInfo& record)
    {
        m_dialog = std::make_unique<DlgSingleMatAndDocEdit>();
        m_dialog->setData(record);
        // Both spies are attached before the dialog is shown, so an early end or write-back is
        // counted too.
        m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
        m_writeBacks = std::make_unique<QSignalSpy>(m_dialog.get(), &DlgSingleMatAndDocEdit::sig_WriteBack);
        // Where the write-back falls among the requests.
        QObject::connect(m_dialog.get(), &DlgSingleMatAndDocEdit::sig_WriteBack, [this](int code) {
            // The number of steps logged so far is the index at which the write-back belongs.
            // After two locks, two updates and "relate" it is 5, which places the label between
            // "relate" and "relate files".
            m_writeBackAt = static_cast<int>(loggedSteps().size());
            EXPECT_EQ(code, 110);
        });
        m_dialog->resize(1055, 720);
        m_dialog->show();
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this one
        // returns the dialog.
        EXPECT_TRUE(kelto::testing::waitUntil(
            [&] {
                auto* view = m_dialog->findChild<ViewMaterialEdit*>();
                return view && view->widget() && !overlayRunning();
            },
            kLimit));
        return *m_dialog;
    }

    // Shows the document tab and waits for its first show.
    void showDocumentTab()
    {
        // Switching the tab starts the document view's first show, and its controls can be relied
        // on only once that has ended.
        m_dialog->findChild<QTabWidget*>(QStringLiteral("m_TabWidget"))->setCurrentIndex(1);
        auto* view = m_dialog->findChild<ViewDocumentEdit*>();
        ASSERT_TRUE(kelto::testing::waitUntil([&] { return view->firstShowEnded() && !overlayRunning(); }, kLimit));
    }

    // Types a new name into the document form.
    void renameDocument(const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(showDocumentTab());
        auto* view = m_dialog->findChild<ViewDocumentEdit*>();
        // Searches below the document view only, since the material form may hold a field with the
        // same item name.
        for (auto* control : view->findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"))) {
            if (control->field().cItemName == QLatin1String("name")) {
                control->setData(CBasePropertyUnit(name), true);
                return;
            }
        }
        FAIL() << "no name field";
    }

    void clickOk()
    {
        click(*m_dialog, "pushButton_ok");
        // This waits for the queued answers and the overlay, not for the dialog to end. Tests that
        // expect an end call waitForEnd afterwards; the others check that m_finished is still 0.
        ASSERT_TRUE(settled());
    }

    QStringList loggedSteps()
    {
        QStringList steps;
        const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.requests())).array();
        for (const QJsonValue& request : all) {
            // Requests without a step name are skipped here, so positions count named steps only.
            // m_writeBackAt is measured with this same method and stays valid as an index into the
            // result.
            const QString step = stepOf(request.toObject());
            if (!step.isEmpty())
                steps << step;
        }
        return steps;
    }

    // The steps the server saw, with the write-back where it happened.
    QStringList steps()
    {
        QStringList all = loggedSteps();
        // A negative position means that no write-back came, and the list stays as logged.
        if (m_writeBackAt >= 0)
            all.insert(m_writeBackAt, QString::fromLatin1(kWriteBack));
        return all;
    }

    QString lockHolder(const char* kind, const QString& id)
    {
        // The two kinds store the lock holder under different names. QByteArray makes the
        // comparison one of contents, not of pointers.
        const char* member = QByteArray(kind) == "materials" ? "lockedby" : "lock_by";
        return storedRecord(kind, id).value(QLatin1String(member)).toString();
    }

    // The materials the server relates to document `documentId`.
    bool related(const QString& materialId, const QString& documentId)
    {
        // Asks the server itself instead of trusting the dialog's own view of the outcome. The
        // path has no step name, so this query does not disturb steps().
        CFuncQHttps http(nullptr);
        QString reply;
        EXPECT_EQ(http.postJsonSync(url("/psdm-be/inter/getMatsRelatedDocs"),
                                    {{"data", QJsonArray{QJsonObject{{"id", materialId}}}}}, 20000, reply),
                  200);
        // One material is asked for, so only the first entry matters. A failed or empty reply
        // yields empty arrays and ends in false.
        const QJsonArray entries = json(reply)["data"].toObject()["success"].toArray();
        for (const QJsonValue& document : entries.at(0).toObject()["docs"].toArray()) {
            if (document["id"].toString() == documentId)
                return true;
        }
        return false;
    }

    // The spy keeps its count, so this returns at once when the dialog ended during clickOk.
    bool waitForEnd() { return kelto::testing::waitUntil([&] { return m_finished->count() > 0; }, kLimit); }

    std::unique_ptr<DlgSingleMatAndDocEdit> m_dialog;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QSignalSpy> m_writeBacks;
    // Number of named steps logged when the write-back signal last came; -1 until then.
    int m_writeBackAt = -1;
    kelto::testing::TempDir m_files;
    QString m_modelFile;
};

// The full sequence for two existing records: both locks come before the first update, the
// relation follows the two saves, the file relation follows the write-back, and the locks are
// given back last. The server's records are then checked as well, because the request order alone
// does not prove that the name was stored or the locks cleared.
TEST_F(MatAndDocEditTest, BothOnTheServerAndEditedAreSavedRelatedWrittenBackUploadedAndReleased)
{
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(*m_dialog, QStringLiteral("material_and_document_edit")));

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(steps(), (QStringList{"lock material", "lock document", "update material", "update document", "relate",
                                    kWriteBack, "relate files", "release material", "release document"}));
    EXPECT_TRUE(related(kFoundId, kFoundDocumentId));
    EXPECT_EQ(storedRecord("documents", kFoundDocumentId).value("name").toString(),
              QStringLiteral("Gearbox drawing, revised"));
    EXPECT_TRUE(lockHolder("materials", kFoundId).isEmpty());
    EXPECT_TRUE(lockHolder("documents", kFoundDocumentId).isEmpty());
}

// Two new records: the submits count as adds, and neither a lock nor a release may appear in the
// sequence.
TEST_F(MatAndDocEditTest, BothNewAreAddedRelatedAndUploadedWithoutLocks)
{
    CBasePropertyEnum material = editing_tests::material({{"name", "Axle"}});
    material.setProperty(QStringLiteral("partclassid_name"), pickedClass(QStringLiteral("mc-110"), QStringLiteral("Shafts")));
    open(model(material, newDocument(QStringLiteral("dc-110"))));
    ASSERT_NO_FATAL_FAILURE(showDocumentTab());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(steps(), (QStringList{"add material", "add document", "relate", kWriteBack, "relate files"}));
    // value(0) gives an empty object when no relation was sent, so the checks below fail instead
    // of reading out of range.
    const QJsonObject relation = bodies(kRelationPath).value(0).value("data").toArray().at(0).toObject();
    EXPECT_EQ(relation.value("devPart").toObject().value("code").toString(), QStringLiteral("SHAFTS-000001"));
    EXPECT_EQ(relation.value("doc").toObject().value("version").toString(), QStringLiteral("1"));
    // The ids are taken from the relation request because the test does not know those of the
    // records just added; the server is then asked whether it links that pair.
    EXPECT_TRUE(related(relation.value("devPart").toObject().value("id").toString(),
                        relation.value("doc").toObject().value("id").toString()));
}

// A refused material does not hold back the document's submit, but it does hold back the relation
// and everything after it.
TEST_F(MatAndDocEditTest, ARefusedMaterialIsNotRelatedAndTheNextOkSubmitsItAgain)
{
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    // The refusal sits inside a reply that is a success by HTTP status and by code: successCount
    // is 0 and listMessage carries the reason, which the notice appends to its own text.
    replyNext(kSubmitPath, 200,
              R"({"code":200,"message":"success","data":{"successCount":0,"add":[],"update":[],)"
              R"("listMessage":[{"reason":"code taken"}]}})");
    m_answers->push(closeNotice());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    EXPECT_EQ(m_finished->count(), 0);
    expectNotices({translated("Submit Material Fail! ") + QStringLiteral("code taken")});
    EXPECT_EQ(steps(), (QStringList{"lock material", "lock document", "update material", "update document"}));

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // The list holds both rounds: four steps from before, then six from the second OK. "update
    // material" appears twice and "update document" once, so the document already saved is not
    // submitted again, nor are the locks taken anew.
    EXPECT_EQ(steps(), (QStringList{"lock material", "lock document", "update material", "update document",
                                    "update material", "relate", kWriteBack, "relate files", "release material",
                                    "release document"}));
}

// The relation needs the document's version. When it is empty, a notice appears, no relation
// request leaves the client, nothing is written back and the dialog stays open.
TEST_F(MatAndDocEditTest, ADocumentWithoutVersionIsNotRelated)
{
    // Empties the version on the server before the dialog opens, so that the editor loads the
    // document in that state.
    m_server.editRecord("documents", kFoundDocumentId.toStdString(), "reviewer02", R"({"version":""})");
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    m_answers->push(closeNotice());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    expectNotices({translated("Mat Or Doc Info Incomplete! Build Relation Fail!")});
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(requestsTo(kRelationPath).isEmpty());
    EXPECT_EQ(m_writeBacks->count(), 0);
}

// A reply with code 200 that counts a failed relation is only reported: the sequence goes on and
// the dialog still ends as accepted. A reply with another code, as in the next test, halts it.
TEST_F(MatAndDocEditTest, ARelationWithFailuresIsReportedAndTheWriteBackAndUploadFollow)
{
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    replyNext(kRelationPath, 200, R"({"code":200,"message":"success","data":{"success":{"successCount":0,"failedCount":1},"failed":[]}})");
    m_answers->push(closeNotice());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    // Has to equal the dialog's source string letter for letter, trailing blanks included, since
    // it is both the translation key and the expected text.
    expectNotices({translated("Mat and Doc RelationShip Bulid Fail!  ")});
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // mid(4) skips the two locks and two updates that open the sequence, leaving the part under
    // test.
    EXPECT_EQ(steps().mid(4), (QStringList{"relate", kWriteBack, "relate files", "release material",
                                           "release document"}));
}

// When the relation request fails as a whole, the write-back and the upload wait for it. The next
// OK resumes at the relation and then runs everything that was held back.
TEST_F(MatAndDocEditTest, ARelationThatFailedIsSentByTheNextOkWithTheWriteBackAndTheUpload)
{
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    // HTTP status 200 with code 500 in the body: the failure shows only in the body's code.
    replyNext(kRelationPath, 200, R"({"code":500,"message":"relations are offline"})");
    m_answers->push(closeNotice());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_EQ(m_writeBacks->count(), 0);
    EXPECT_EQ(steps().mid(4), QStringList{"relate"});

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted) << "not closed as a cancel";
    EXPECT_EQ(m_writeBacks->count(), 1);
    // The first "relate" is the failed one and the second its retry. No lock or update stands
    // between them, so the saved records were not submitted again.
    EXPECT_EQ(steps().mid(4), (QStringList{"relate", "relate", kWriteBack, "relate files", "release material",
                                           "release document"}));
    EXPECT_TRUE(related(kFoundId, kFoundDocumentId));
}

// The upload comes after the relation and the write-back, so its failure leaves those two done.
// The next OK must upload and relate the files without repeating either.
TEST_F(MatAndDocEditTest, AnUploadThatFailedIsDoneByTheNextOkWithoutRelatingAgain)
{
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    // The wildcard covers any object below that storage path, and the fault is used up by the
    // first matching request.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/*", "status": 500, "times": 1})"));
    // Failed transfers are listed in a DlgErrorTipTable, not a message box, so the answer presses
    // its OK button instead of using closeNotice.
    m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_ok")));  // the transfer's failures

    ASSERT_NO_FATAL_FAILURE(clickOk());

    EXPECT_EQ(m_finished->count(), 0);
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_EQ(m_answers->records().at(0).dialogClass, QStringLiteral("DlgErrorTipTable"));
    // "relate files" is missing, since the files are related only after they have been uploaded.
    EXPECT_EQ(steps().mid(4), (QStringList{"relate", kWriteBack}));

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted) << "not closed as a cancel";
    EXPECT_EQ(m_writeBacks->count(), 1);
    // One "relate" and one write-back over both rounds show that the second OK resumed at the
    // upload.
    EXPECT_EQ(steps().mid(4),
              (QStringList{"relate", kWriteBack, "relate files", "release material", "release document"}));
}

// Without a local file the first OK does everything up to the upload, then shows a notice and
// stays open. The second OK finds nothing left to do and closes.
TEST_F(MatAndDocEditTest, WithoutALocalFileTheNextOkEndsTheDialogAndReleasesBothOnce)
{
    open(model(foundMaterial(), foundDocument(), false));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    m_answers->push(closeNotice());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    expectNotices({QCoreApplication::translate("CFuncCommon", "There is no valid upload file")});
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_EQ(m_writeBacks->count(), 1);
    EXPECT_EQ(steps().mid(4), (QStringList{"relate", kWriteBack}));
    // The dialog is still open, so both locks must still be held by the logged-in user.
    EXPECT_EQ(lockHolder("materials", kFoundId), QStringLiteral("u-1001"));
    EXPECT_EQ(lockHolder("documents", kFoundDocumentId), QStringLiteral("u-1001"));

    // No answer is queued for this round, because no further notice is expected; the record count
    // below stays at 1.
    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd()) << "related and written back, nothing is left to do";
    EXPECT_EQ(m_answers->records().size(), 1) << "the notice is not repeated";
    EXPECT_EQ(m_writeBacks->count(), 1);
    // Each release appears once, and there is no "relate files" because no file was uploaded.
    EXPECT_EQ(steps().mid(4), (QStringList{"relate", kWriteBack, "release material", "release document"}));
    EXPECT_TRUE(lockHolder("materials", kFoundId).isEmpty());
    EXPECT_TRUE(lockHolder("documents", kFoundDocumentId).isEmpty());
}

// The client cannot tell a lost answer from a failed request, so it sends the file relation again.
// The test checks that the repeat leaves a single entry on the document.
TEST_F(MatAndDocEditTest, AFileRelationWhoseAnswerWasLostIsNotMadeTwiceByTheNextOk)
{
    open(model(foundMaterial(), foundDocument()));
    ASSERT_NO_FATAL_FAILURE(renameDocument(QStringLiteral("Gearbox drawing, revised")));
    // plmsim relates the files, then answers 500.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/gds-be/inter/submitDocFiles", "status": 500, "times": 1})"));
    m_answers->push(closeNotice());  // the request error

    ASSERT_NO_FATAL_FAILURE(clickOk());
    EXPECT_EQ(m_finished->count(), 0);
    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // Two "relate files" requests did reach the server, so the single stored entry checked below
    // does not come from a retry left out.
    EXPECT_EQ(steps().mid(4), (QStringList{"relate", kWriteBack, "relate files", "relate files", "release material",
                                           "release document"}));
    QStringList stored;
    for (const QJsonValue& file : storedRecord("documents", kFoundDocumentId).value("docFileList").toArray())
        stored << file.toObject().value("name").toString() + "." + file.toObject().value("format").toString();
    // Entries are compared as name, dot and format, here "gearbox.sldasm"; the stored list is
    // printed on failure to show the duplicates.
    EXPECT_EQ(stored.count("gearbox.sldasm"), 1) << "one entry per file name and format: "
                                                 << stored.join(", ").toStdString();
}

// The dialog may release only locks it obtained itself: the material's goes back on cancel, while
// the document's stays with the other user.
TEST_F(MatAndDocEditTest, ADocumentLockedByAnotherUserStopsOkAndCancelReleasesOnlyTheMaterial)
{
    // Locked before the dialog opens, so that the editor's own attempt on the document is refused.
    ASSERT_TRUE(m_server.lockRecord("documents", kFoundDocumentId.toStdString(), "reviewer02"));
    open(model(foundMaterial(), foundDocument()));
    // Two notices are answered in this run. Only the second, which refuses the save, has its text
    // checked below.
    m_answers->push(closeNotice());
    m_answers->push(closeNotice());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    EXPECT_EQ(m_finished->count(), 0);
    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_TRUE(m_answers->records().at(1).texts.contains(
        QCoreApplication::translate("ViewDocumentEdit", "The document is not locked for you, so it cannot be saved here.")));
    EXPECT_FALSE(steps().contains("update document"));

    // A plain click, because clickOk would press OK; the wait for the end follows separately.
    click(*m_dialog, "pushButton_cancel");

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // filter keeps the entries containing "release", so the exact list also proves that no release
    // of the document was sent.
    EXPECT_EQ(steps().filter("release"), (QStringList{"release material"}));
    EXPECT_TRUE(lockHolder("materials", kFoundId).isEmpty());
    EXPECT_EQ(lockHolder("documents", kFoundDocumentId), QStringLiteral("u-1002"));
}

// Pressing OK with nothing to submit ends as a rejection, with no update, relation, write-back or
// upload. The locks are still taken and must be given back.
TEST_F(MatAndDocEditTest, NothingToSubmitReleasesBothAndRejects)
{
    open(model(foundMaterial(), foundDocument()));
    auto* material = m_dialog->findChild<ViewMaterialEdit*>();
    CBasePropertyEnum values;
    // getEnum fills a local object, so the changed values reach the form only through setEnum.
    material->getEnum(values);
    values.resetGroup2();
    material->setEnum(values);
    ASSERT_NO_FATAL_FAILURE(showDocumentTab());

    ASSERT_NO_FATAL_FAILURE(clickOk());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // The releases follow the locks directly, with no step between them.
    EXPECT_EQ(steps(), (QStringList{"lock material", "lock document", "release material", "release document"}));
}

} // namespace editing_tests
