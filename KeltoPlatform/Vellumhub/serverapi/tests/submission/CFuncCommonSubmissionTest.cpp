#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "testing/TempDir.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <httplib.h>

#include "CFuncQHttpsFixture.h"
#include "StorageConfig.h"

namespace {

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
        PlmServerTest::SetUp();
        logIn();
        SessionStore::instance()->setFileServerConfig(foundation_tests::storageConfigOf(m_server, "t-002"));
        SessionStore::instance()->setCadType("AutoCAD");
    }
    void TearDown() override
    {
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
        const QJsonObject created = json(reply)["data"].toObject()["add"].toArray().at(0).toObject();
        EXPECT_FALSE(created.value("id").toString().isEmpty()) << reply.toStdString();
        BOMInfo document;
        for (const char* key : {"id", "code", "revision", "attachmentId", "name"})
            document.setProperty(PropKind_Doc, key, CBasePropertyUnit(created.value(key).toString()));
        const QList<QPair<QString, QString>> references = {{"doc_classfiy_id", "dc-100"},
                                                           {"lctemplate_id", "lct-doc-std"},
                                                           {"lctemplate_attribute_id", "st-doc-draft"}};
        for (const auto& [idKey, id] : references) {
            CBasePropertyUnit unit("name of " + id);
            unit.setAliases({{idKey, "id"}});
            unit.setSubValue("id", id);
            document.setProperty(PropKind_Doc, idKey + "_name", unit);
        }
        return document;
    }

    static void addLocalFile(BOMInfo& document, const QString& path, const QString& fileType)
    {
        const QString name = SessionStore::getFileBaseName(path);
        dynamic_cast<CDocPropertyEnum*>(document.enumOf(PropKind_Doc))
            ->addFile({{"IsLocalFile", "true"}, {"fileType", fileType}, {"url", path}, {"name", name},
                       {"format", SessionStore::getFileSuffix(path)}, {"md5", SessionStore::fileMd5Hex(path)},
                       {"size", "1 KB"}});
    }

    // The documents plmsim keeps, by id.
    QMap<QString, QJsonObject> serverDocuments()
    {
        httplib::Client client(m_server.baseUrl());
        client.set_ca_cert_path(kelto::plmsim::PlmSimProcess::caFile());
        client.enable_server_certificate_verification(true);
        const auto result = client.Get("/plmsim/documents");
        QMap<QString, QJsonObject> documents;
        if (!result)
            return documents;
        for (const QJsonValue& document : json(QString::fromStdString(result->body))["documents"].toArray())
            documents.insert(document["id"].toString(), document.toObject());
        return documents;
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        return QString::fromStdString(m_files.write(name.toStdString(), content.toStdString()));
    }

    kelto::testing::TempDir m_files;
};

TEST_F(SubmissionTest, DocumentWithFilesEndsOnTheServerWithItsFileRelation)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    const QString attachmentId = document.enumOf(PropKind_Doc)->group(1).value("attachmentId").getValue();
    const QByteArray drawing = "drawing bytes of the bracket";
    addLocalFile(document, writeFile("bracket.dwg", drawing), "2");
    addLocalFile(document, writeFile("bracket.pdf", "preview"), "0");
    addLocalFile(document, writeFile("notes.txt", "notes"), "3");
    const BOMInfo before = document;

    ScriptedAnswerer answers;
    ASSERT_TRUE(CFuncCommon::instance()->submitDocsWithFiles({document}));
    EXPECT_TRUE(answers.records().isEmpty()) << "nothing to report on success";
    EXPECT_EQ(dynamic_cast<const CDocPropertyEnum*>(document.enumOf(PropKind_Doc))->getFiles(),
              dynamic_cast<const CDocPropertyEnum*>(before.enumOf(PropKind_Doc))->getFiles())
        << "the caller's record is not changed";

    const QJsonObject stored = serverDocuments().value(id);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored["doc_classfiy_id"].toString(), "dc-100");
    EXPECT_EQ(stored["lctemplate_id"].toString(), "lct-doc-std");
    const QJsonArray files = stored["docFileList"].toArray();
    ASSERT_EQ(files.size(), 2);
    const QJsonObject notes = files[0].toObject();
    const QJsonObject main = files[1].toObject();
    EXPECT_EQ(notes["fileType"].toString(), "3");
    EXPECT_EQ(main["fileType"].toString(), "2");
    EXPECT_EQ(main["md5"].toString(), QCryptographicHash::hash(drawing, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(main["docCode"].toString(), document.enumOf(PropKind_Doc)->group(1).value("code").getValue());
    const QString linkCode = main["shadowLinkCode"].toString();
    EXPECT_EQ(linkCode.size(), 32);
    EXPECT_EQ(main["url"].toString(), QStringLiteral("https://kelto-drawings.127.0.0.1:%1/%2/%3/bracket.dwg")
                                          .arg(m_server.port())
                                          .arg(attachmentId, linkCode));
    const QJsonArray shadows = stored["shadow"].toArray();
    ASSERT_EQ(shadows.size(), 1);
    EXPECT_EQ(shadows[0]["shadowLinkCode"].toString(), linkCode) << "a shadow shares its main file's link code";
    EXPECT_NE(notes["shadowLinkCode"].toString(), linkCode);

    // The download page finds the stored main file by "<attachmentId>/<shadowLinkCode>/<name>.<format>".
    CFunTransferFile download(nullptr);
    ASSERT_TRUE(download.configServer(SessionStore::instance()->getFileServerConfig()));
    download.addDownload(attachmentId + "/" + linkCode + "/bracket.dwg", QString::fromStdString(m_files.file("copy.dwg")),
                         true);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(download.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(contentOf(QString::fromStdString(m_files.file("copy.dwg"))), drawing);
}

TEST_F(SubmissionTest, ResubmittedFileReplacesTheStoredOne)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    addLocalFile(document, writeFile("bracket.dwg", "first"), "2");
    ScriptedAnswerer answers;
    ASSERT_TRUE(CFuncCommon::instance()->submitDocsWithFiles({document}));
    const QJsonObject first = serverDocuments().value(id)["docFileList"].toArray().at(0).toObject();

    BOMInfo again = createdDocument();
    for (const char* key : {"id", "code", "attachmentId"})
        again.setProperty(PropKind_Doc, key, document.enumOf(PropKind_Doc)->group(1).value(key));
    addLocalFile(again, writeFile("second/bracket.dwg", "second"), "2");
    dynamic_cast<CDocPropertyEnum*>(again.enumOf(PropKind_Doc))
        ->addFile({{"IsLocalFile", "false"}, {"id", first["id"].toString()}, {"name", "bracket"}, {"format", "dwg"}});
    ASSERT_TRUE(CFuncCommon::instance()->submitDocsWithFiles({again}));
    const QJsonArray files = serverDocuments().value(id)["docFileList"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_NE(files[0]["id"].toString(), first["id"].toString());
    EXPECT_EQ(files[0]["md5"].toString(), QCryptographicHash::hash("second", QCryptographicHash::Md5).toHex());
}

TEST_F(SubmissionTest, FailedUploadIsListedAndNothingIsRelated)
{
    BOMInfo document = createdDocument();
    const QString id = document.enumOf(PropKind_Doc)->group(1).value("id").getValue();
    addLocalFile(document, writeFile("bracket.dwg", "bytes"), "2");
    const QString missing = QString::fromStdString(m_files.file("missing.pdf"));
    dynamic_cast<CDocPropertyEnum*>(document.enumOf(PropKind_Doc))
        ->addFile({{"IsLocalFile", "true"}, {"fileType", "0"}, {"url", missing}, {"name", "missing"}, {"format", "pdf"}});

    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_ok"));
    EXPECT_FALSE(CFuncCommon::instance()->submitDocsWithFiles({document}));
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records()[0].dialogClass, "DlgErrorTipTable");
    EXPECT_TRUE(answers.records()[0].texts.join('\n').contains(missing + ":")) << answers.records()[0].texts.join('\n').toStdString();
    EXPECT_TRUE(serverDocuments().value(id)["docFileList"].toArray().isEmpty());
}

TEST_F(SubmissionTest, DocumentUnknownToTheServerFailsTheRelation)
{
    BOMInfo document = createdDocument();
    document.setProperty(PropKind_Doc, "id", CBasePropertyUnit("doc-never-created"));
    addLocalFile(document, writeFile("bracket.dwg", "bytes"), "2");
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    EXPECT_FALSE(CFuncCommon::instance()->submitDocsWithFiles({document}));
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records()[0].texts.contains("Doc and File RelationShip Bulid Fail!"));
}

TEST_F(SubmissionTest, DocumentWithoutAttachmentIdQueuesNothing)
{
    BOMInfo document = createdDocument();
    document.setProperty(PropKind_Doc, "attachmentId", CBasePropertyUnit(""));
    addLocalFile(document, writeFile("bracket.dwg", "bytes"), "2");
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click("pushButton_ok"));
    EXPECT_FALSE(CFuncCommon::instance()->submitDocsWithFiles({document}));
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records()[0].dialogClass, "DlgErrorTipTable") << "an empty error list";
}

} // namespace
