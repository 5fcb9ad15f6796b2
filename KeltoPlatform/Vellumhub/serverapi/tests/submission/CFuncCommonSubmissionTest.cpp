/*
 * Submits documents with local files to the simulated server and checks what it holds afterwards.
 * A submission first uploads the files to storage and then relates them to their document in a
 * separate request, so the cases break either stage and check the returned outcome, the dialogs
 * shown and the server's records. Documents are created on the server first, because a submission
 * needs their id and attachment id. Server state is read back through a separate HTTP client,
 * independent of the code being tested.
 */
#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "testing/TempDir.h"
#include "testsupport/ScriptedAnswerer.h"
#include "widgets/DlgProgressBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <httplib.h>

#include "CFuncQHttpsFixture.h"
#include "StorageConfig.h"

namespace {

// A file that cannot be opened gives empty bytes, so a missing copy fails a comparison with
// non-empty content.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A logged-in session against plmsim whose file-server configuration points
// at plmsim's file storage, and a document created on the server.
class SubmissionTest : public transport_tests::PlmServerTest {
protected:
    void SetUp() override
    {
        // The order matters: the storage configuration is derived from the running server, and the
        // session is logged in before it is extended.
        PlmServerTest::SetUp();
        logIn();
        SessionStore::instance()->setFileServerConfig(foundation_tests::storageConfigOf(m_server, "t-002"));
        SessionStore::instance()->setCadType("AutoCAD");
    }
    void TearDown() override
    {
        // The session store is shared by the whole process, so the configuration is cleared before
        // the server goes away and cannot reach the next test.
        SessionStore::instance()->setFileServerConfig({});
        PlmServerTest::TearDown();
    }

    // Creates a document on the server and returns the record the save dialog
    // would hold for it: the server's fields plus class and lifecycle references.
    BOMInfo createdDocument()
    {
        CFuncQHttps http(nullptr);
        QString reply;
        const QJsonObject add{{"name", "Bracket"}, {"doc_classfiy_id", "dc-100"}, {"doc_classfiy_id_name", "Drawings"}};
        EXPECT_EQ(http.postJsonSync(url("/gds-be/inter/submitDocs"), {{"add", QJsonArray{add}}, {"update", QJsonArray()}},
                                    120000, reply),
                  200);
        // The reply lists created documents under data.add. Only one was sent, so the first entry
        // is the new document. If it is missing, the empty id fails the expectation above the
        // copying of fields.
        const QJsonObject created = json(reply)["data"].toObject()["add"].toArray().at(0).toObject();
        EXPECT_FALSE(created.value("id").toString().isEmpty()) << reply.toStdString();
        BOMInfo document;
        for (const char* key : {"id", "code", "revision", "attachmentId", "name"})
            document.setProperty(PropKind_Doc, key, CBasePropertyUnit(created.value(key).toString()));
        const QList<QPair<QString, QString>> references = {{"doc_classfiy_id", "dc-100"},
                                                           {"lctemplate_id", "lct-doc-std"},
                                                           {"lctemplate_attribute_id", "st-doc-draft"}};
        // The reference is stored under the display name's key, with its id as a sub-value and an
        // alias from the id key to it. For lctemplate_id, the property lctemplate_id_name shows
        // "name of lct-doc-std" and carries lct-doc-std, which the first test then finds on the
        // server as lctemplate_id.
        for (const auto& [idKey, id] : references) {
            CBasePropertyUnit unit("name of " + id);
            unit.setAliases({{idKey, "id"}});
            unit.setSubValue("id", id);
            document.setProperty(PropKind_Doc, idKey + "_name", unit);
        }
        return document;
    }

    // The file must already be written, because its MD5 is taken here. The size is a fixed text
    // and not measured.
    static void addLocalFile(BOMInfo& document, const QString& path, const QString& fileType)
    {
        const QString name = SessionStore::getFileBaseName(path);
        document.document().addFile({{"IsLocalFile", "true"},
                                     {"fileType", fileType},
                                     {"url", path},
                                     {"name", name},
                                     {"format", SessionStore::getFileSuffix(path)},
                                     {"md5", SessionStore::fileMd5Hex(path)},
                                     {"size", "1 KB"}});
    }

    // The documents plmsim keeps, by id.
    QMap<QString, QJsonObject> serverDocuments()
    {
        // The client trusts the simulator's own CA file and keeps certificate verification on, so
        // the request fails without that file.
        httplib::Client client(m_server.baseUrl());
        client.set_ca_cert_path(kelto::plmsim::PlmSimProcess::caFile());
        client.enable_server_certificate_verification(true);
        const auto result = client.Get("/plmsim/documents");
        QMap<QString, QJsonObject> documents;
        // A failed request gives an empty map, and looking up an id in it gives an empty object.
        // Tests that need a stored document should check for that, as the first one does.
        if (!result)
            return documents;
        for (const QJsonValue& document : json(QString::fromStdString(result->body))["documents"].toArray())
            documents.insert(document["id"].toString(), document.toObject());
        return documents;
    }

    // The name may include a folder, as in "second/bracket.dwg", which lets two files share a base
    // name.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        return QString::fromStdString(m_files.write(name.toStdString(), content.toStdString()));
    }

    // Holds the local files of one test, including downloaded copies.
    kelto::testing::TempDir m_files;
};

TEST_F(SubmissionTest, DocumentWithFilesEndsOnTheServerWithItsFileRelation)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    const QString attachmentId = document.enumOf(PropKind_Doc)->group(1).value("attachmentId").getValue();
    const QByteArray drawing = "drawing bytes of the bracket";
    // The three types take different ways: "2" and "3" end up in docFileList, while "0" is stored
    // as a shadow of the main file.
    addLocalFile(document, writeFile("bracket.dwg", drawing), "2");
    addLocalFile(document, writeFile("bracket.pdf", "preview"), "0");
    addLocalFile(document, writeFile("notes.txt", "notes"), "3");
    // The copy is taken before submitting, so that changes made to the caller's file list would
    // show.
    const BOMInfo before = document;

    ScriptedAnswerer answers;
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related);
    EXPECT_TRUE(answers.records().isEmpty()) << "nothing to report on success";
    EXPECT_EQ(document.document().getFiles(), before.document().getFiles()) << "the caller's record is not changed";

    const QJsonObject stored = serverDocuments().value(id);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored["doc_classfiy_id"].toString(), "dc-100");
    EXPECT_EQ(stored["lctemplate_id"].toString(), "lct-doc-std");
    const QJsonArray files = stored["docFileList"].toArray();
    // Three files were submitted but two are listed here, as the preview is kept under "shadow".
    // The size is asserted because both entries are accessed by index below.
    ASSERT_EQ(files.size(), 2);
    // The main file comes last although it was added first, so the indexes follow the server's
    // order and not the record's.
    const QJsonObject notes = files[0].toObject();
    const QJsonObject main = files[1].toObject();
    EXPECT_EQ(notes["fileType"].toString(), "3");
    EXPECT_EQ(main["fileType"].toString(), "2");
    EXPECT_EQ(main["md5"].toString(), QCryptographicHash::hash(drawing, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(main["docCode"].toString(), document.enumOf(PropKind_Doc)->group(1).value("code").getValue());
    const QString linkCode = main["shadowLinkCode"].toString();
    EXPECT_EQ(linkCode.size(), 32);
    // The path after the host is attachment id, link code and file name. The same three parts,
    // without the host, form the key for the download below.
    EXPECT_EQ(main["url"].toString(), QStringLiteral("https://kelto-drawings.127.0.0.1:%1/%2/%3/bracket.dwg")
                                          .arg(m_server.port())
                                          .arg(attachmentId, linkCode));
    const QJsonArray shadows = stored["shadow"].toArray();
    ASSERT_EQ(shadows.size(), 1);
    EXPECT_EQ(shadows[0]["shadowLinkCode"].toString(), linkCode) << "a shadow shares its main file's link code";
    // The notes have a link code of their own, so only the main file and its shadow are tied
    // together.
    EXPECT_NE(notes["shadowLinkCode"].toString(), linkCode);

    // The download page finds the stored main file by "<attachmentId>/<shadowLinkCode>/<name>.<format>".
    CFunTransferFile download(nullptr);
    ASSERT_TRUE(download.configServer(SessionStore::instance()->getFileServerConfig()));
    download.addDownload(attachmentId + "/" + linkCode + "/bracket.dwg", QString::fromStdString(m_files.file("copy.dwg")),
                         true);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(download.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    // Comparing the bytes proves that the upload really reached the storage under that key, which
    // the document's record alone would not show.
    EXPECT_EQ(contentOf(QString::fromStdString(m_files.file("copy.dwg"))), drawing);
}

TEST_F(SubmissionTest, ResubmittedFileReplacesTheStoredOne)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    addLocalFile(document, writeFile("bracket.dwg", "first"), "2");
    ScriptedAnswerer answers;
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related);
    const QJsonObject first = serverDocuments().value(id)["docFileList"].toArray().at(0).toObject();

    // A second server document supplies a fresh record without local files. Its id, code and
    // attachment id are then replaced by those of the first, so the submission addresses the first
    // document.
    BOMInfo again = createdDocument();
    for (const char* key : {"id", "code", "attachmentId"})
        again.setProperty(PropKind_Doc, key, document.enumOf(PropKind_Doc)->group(1).value(key));
    // A separate folder keeps the file name the same while the content differs, so the replacement
    // can be told from the original by its MD5.
    addLocalFile(again, writeFile("second/bracket.dwg", "second"), "2");
    // The record also lists the file already stored, marked as not local and carrying its server
    // id, as it would after being loaded from the server.
    again.document().addFile(
        {{"IsLocalFile", "false"}, {"id", first["id"].toString()}, {"name", "bracket"}, {"format", "dwg"}});
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles({again}), CFuncCommon::FilesSubmission::Related);
    const QJsonArray files = serverDocuments().value(id)["docFileList"].toArray();
    ASSERT_EQ(files.size(), 1);
    // A new id together with the new MD5 shows that the old entry was replaced and not merely
    // kept.
    EXPECT_NE(files[0]["id"].toString(), first["id"].toString());
    EXPECT_EQ(files[0]["md5"].toString(), QCryptographicHash::hash("second", QCryptographicHash::Md5).toHex());
}

TEST_F(SubmissionTest, TheSubmissionAfterALostRelationReplacesWhatTheFirstStored)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    addLocalFile(document, writeFile("bracket.dwg", "drawing"), "2");
    addLocalFile(document, writeFile("notes.txt", "notes"), "3");
    // plmsim relates the files, then answers 500.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/gds-be/inter/submitDocFiles", "status": 500, "times": 1})"));
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));  // the request error
    // The server has already related the files at this point, but the caller sees only the error,
    // so the outcome is Failed.
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Failed);
    EXPECT_EQ(answers.records().size(), 1);

    // The caller tries again with the record it had.
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related);
    // Name and format are joined and sorted because the server's order is of no interest here. A
    // duplicate from the first attempt would make the list longer than two and fail the
    // comparison.
    QStringList names;
    for (const QJsonValue& file : serverDocuments().value(id)["docFileList"].toArray())
        names << file["name"].toString() + "." + file["format"].toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"bracket.dwg", "notes.txt"})) << "one entry per file name and format";
}

TEST_F(SubmissionTest, FailedUploadIsListedAndNothingIsRelated)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    addLocalFile(document, writeFile("bracket.dwg", "bytes"), "2");
    // This only builds a path in the temporary folder and nothing is written there, so the upload
    // of this file has to fail.
    const QString missing = QString::fromStdString(m_files.file("missing.pdf"));
    document.document().addFile(
        {{"IsLocalFile", "true"}, {"fileType", "0"}, {"url", missing}, {"name", "missing"}, {"format", "pdf"}});

    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_ok"));
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Failed);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records()[0].dialogClass, "DlgErrorTipTable");
    // The error table must name the full local path, so the user can tell which file failed.
    EXPECT_TRUE(answers.records()[0].texts.join('\n').contains(missing + ":")) << answers.records()[0].texts.join('\n').toStdString();
    // The drawing exists and could be uploaded by itself, yet it is not related either: one failed
    // file holds back the relation for the document.
    EXPECT_TRUE(serverDocuments().value(id)["docFileList"].toArray().isEmpty());
}

TEST_F(SubmissionTest, ADocumentWithOnlyStoredFilesHasNothingToUpload)
{
    BOMInfo document = createdDocument();
    // The file is marked as not local, so it is no candidate for upload even though it has a type,
    // a name and a URL.
    document.document().addFile({{"IsLocalFile", "false"},
                                 {"fileType", "2"},
                                 {"url", "https://storage.example/a/b/bracket.dwg"},
                                 {"name", "bracket"},
                                 {"format", "dwg"}});

    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    // This outcome is distinct from Failed, although the user gets a message in both cases.
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::NothingToUpload);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records()[0].dialogClass, "DlgMessageBox");
    EXPECT_TRUE(answers.records()[0].texts.contains("There is no valid upload file"));
}

TEST_F(SubmissionTest, DocumentUnknownToTheServerFailsTheRelation)
{
    BOMInfo document = createdDocument();
    // Only the id is replaced. The attachment id stays as the server issued it, so the files still
    // have a place in storage and it is the relation that fails.
    document.setProperty(PropKind_Doc, "id", CBasePropertyUnit("doc-never-created"));
    addLocalFile(document, writeFile("bracket.dwg", "bytes"), "2");
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Failed);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records()[0].texts.contains("Doc and File RelationShip Bulid Fail!"));
}

TEST_F(SubmissionTest, TwoDocumentsNamingOneLocalFileEachGetTheirOwnObject)
{
    // Both records name the same path, so an upload keyed by local path alone would leave one
    // document without its own object.
    const QString shared = writeFile("shared/bracket.dwg", "one drawing for two documents");
    QVector<BOMInfo> documents = {createdDocument(), createdDocument()};
    for (BOMInfo& document : documents)
        addLocalFile(document, shared, "2");

    // Objects are counted by the .json files in the storage folder, one for each stored object.
    // The count is taken before and after, and only the difference matters: it must be 2.
    const auto storedObjects = [this] {
        return QDir(QString::fromStdString(m_server.storageDir())).entryList({"*.json"}, QDir::Files).size();
    };
    // The storage holds the recorded documents' files from its start.
    const int before = storedObjects();
    ScriptedAnswerer answers;
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles(documents), CFuncCommon::FilesSubmission::Related);
    const QMap<QString, QJsonObject> stored = serverDocuments();
    QStringList urls;
    for (const BOMInfo& document : documents) {
        const CBasePropertyEnum* properties = document.enumOf(PropKind_Doc);
        const QString attachmentId = properties->group(1).value("attachmentId").getValue();
        const QJsonArray files = stored.value(properties->group(1).value("id").getValue())["docFileList"].toArray();
        ASSERT_EQ(files.size(), 1);
        const QString url = files[0]["url"].toString();
        // The attachment id is part of the object's path, so finding it between slashes ties the
        // URL to this document and not to the other one.
        EXPECT_TRUE(url.contains("/" + attachmentId + "/")) << "each document points at its own upload: "
                                                            << url.toStdString();
        urls << url;
    }
    EXPECT_NE(urls[0], urls[1]);
    EXPECT_EQ(storedObjects() - before, 2) << "plmsim stores one object per document";
}

TEST_F(SubmissionTest, CancelDuringASlowUploadEndsFailedWithNothingRelated)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    const QString attachmentId = document.enumOf(PropKind_Doc)->group(1).value("attachmentId").getValue();
    addLocalFile(document, writeFile("bracket.dwg", "drawing"), "2");
    addLocalFile(document, writeFile("notes.txt", "notes"), "3");
    // The first of the two uploads to arrive waits two minutes for its answer.
    ASSERT_TRUE(m_server.setFault(
        QStringLiteral(R"({"path": "/kelto-drawings/%1/*", "delayMs": 120000, "times": 1})").arg(attachmentId).toStdString()));

    // The user cancels once the other file is through.
    QTimer user;
    // The submission blocks this function but keeps handling events, so the timer can act as the
    // user while it runs. It has to be started before the submission.
    QObject::connect(&user, &QTimer::timeout, [&user] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<DlgProgressBar*>(window);
            if (progress && progress->findChild<QProgressBar*>("progressBar")->value() >= 3) {
                // Stopping the timer before the click prevents a second click and also records
                // that the click took place, which the isActive check below relies on.
                user.stop();
                progress->findChild<QPushButton*>("pushButton")->click();
            }
        }
    });
    user.start(10);
    ScriptedAnswerer answers;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Failed);
    EXPECT_FALSE(user.isActive()) << "the cancel was clicked";
    // The limit of 30 seconds lies well below the delay of 120 seconds, so waiting for the slow
    // answer would fail the test even on a slow machine.
    EXPECT_LT(clock.elapsed(), 30000) << "the slow upload was stopped, not waited out";
    EXPECT_TRUE(answers.records().isEmpty()) << "a cancel asked for is not reported as a failure";
    EXPECT_TRUE(serverDocuments().value(id)["docFileList"].toArray().isEmpty()) << "nothing is related";

    // The faults are removed before the second attempt, which uses the same unchanged record. It
    // shows that the cancel leaves nothing behind that blocks or stops a later submission.
    ASSERT_TRUE(m_server.clearFaults());
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related) << "the next submission runs as usual";
    EXPECT_EQ(serverDocuments().value(id)["docFileList"].toArray().size(), 2);
}

TEST_F(SubmissionTest, RelationRequestCannotBeCancelled)
{
    BOMInfo document = createdDocument();
    addLocalFile(document, writeFile("bracket.dwg", "drawing"), "2");
    // Half a second of delay keeps the relation step on screen long enough for a timer that looks
    // every 10 ms.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/gds-be/inter/submitDocFiles", "delayMs": 500})"));
    QStringList seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<DlgProgressBar*>(window);
            // The label text identifies the relation step. During the upload the same dialog shows
            // other text and is passed over.
            if (progress && progress->findChild<QLabel*>("label")->text() == "Building Docs and Files RelationShip!") {
                // The timer stops at the first sighting, so the list receives exactly one entry
                // for each button.
                watcher.stop();
                for (const char* button : {"pushButton", "mBut"})
                    seen << QStringLiteral("%1 %2").arg(button).arg(
                        progress->findChild<QPushButton*>(button)->isVisible() ? "shown" : "hidden");
            }
        }
    });
    watcher.start(10);
    ScriptedAnswerer answers;
    ASSERT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related);
    // The comparison also fails when the relation step was never seen, because the list would then
    // be empty.
    EXPECT_EQ(seen, QStringList({"pushButton hidden", "mBut hidden"}));
}

TEST_F(SubmissionTest, DocumentWithoutAttachmentIdQueuesNothing)
{
    BOMInfo document = createdDocument();
    // The attachment id is part of the storage path, so without it the existing local file cannot
    // be queued and the result is the same as having no file to upload.
    document.setProperty(PropKind_Doc, "attachmentId", CBasePropertyUnit(""));
    addLocalFile(document, writeFile("bracket.dwg", "bytes"), "2");
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::NothingToUpload);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records()[0].texts.contains("There is no valid upload file"));
}

} // namespace
