// The whole save of a drawing through the shipped wizard: the plug-in's
// drawing read over the pipe, the EBOM and the new documents saved on
// plmsim, their files uploaded and related, the server's values written
// back into the drawing; then the same drawing saved again.
#include "HarnessFixture.h"

#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "foundation/TransResInfo.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/clientharness/HarnessLogin.h"
#include "widgets/ViewEbomTreeWidget.h"
#include "workflows/ViewSaveEbomSubmit.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The digest as lower-case hex text, so that a failed comparison prints something readable.
QByteArray md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// A file that cannot be opened counts as empty. Its digest then differs from those of the two
// drawings, which both have content, so a missing download fails the comparison.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text that is not a JSON array gives an empty array, so a broken reply shows up as a wrong count.
QJsonArray jsonArray(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).array();
}

// A frame without a "Property" object gives an empty object. Lookups in it return empty strings,
// so the expectations fail with a readable difference.
QJsonObject propertiesOf(const QString& frameText)
{
    return QJsonDocument::fromJson(frameText.toUtf8()).object().value("Property").toObject();
}

// The user turns to the document step and presses Submit there.
void submitFromDocumentStep(QDialog& wizard, HarnessAnswerer& user)
{
    // Only the EBOM tree is waited for, since its rows are the sign that the drawing has been
    // read. Nothing is edited, so the values submitted are those the wizard took from the drawing.
    auto* ebomTree = wizard.findChild<ViewSaveEbomSubmit*>()->findChild<ViewEbomTreeWidget*>();
    user.whenReady(wizard, [ebomTree] { return ebomTree->topLevelItemCount() > 0 && !HarnessAnswerer::loadingShown(); },
                   [&wizard, &user] {
                       user.click(wizard, QStringLiteral("pushButton_next"));
                       user.click(wizard, QStringLiteral("pushButton_submit"));
                   });
}

} // namespace

// Starts plmsim, prepares two drawing files and the plug-in's answer, and offers helpers that ask
// the server what it has stored. The tests thus compare the server's own records and files with
// the local ones, not only what the client reports.
class SaveRoadTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_harness.startServer()) << m_harness.server().output();
        m_harness.useShippedDialogs();
        // The transfer library trusts the server's storage as the client trusts the server.
        qputenv("KELTO_FSTOW_CA_FILE", QByteArray::fromStdString(kelto::plmsim::PlmSimProcess::caFile()));
        // The two files differ in content, one with an ENTITIES section and one with a HEADER
        // section, so their digests differ and a file attached to the wrong document is noticed.
        m_gearbox = m_harness.writeFile(QStringLiteral("gearbox.dwg"), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
        m_shaft = m_harness.writeFile(QStringLiteral("shaft.dwg"), "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
        // Checked here with an assertion, so that a missing fixture stops the test before the
        // client starts.
        QFile fixture(QStringLiteral(KELTO_WORKFLOWS_TEST_DATA "/gearbox-save.json"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        m_harness.writeFile(QStringLiteral("drawing.json"),
                            QString::fromUtf8(fixture.readAll()).replace("@DIR@", m_harness.workFolder()).toUtf8());
    }

    // Every saved document of plmsim, by code.
    QMap<QString, QJsonObject> storedDocuments()
    {
        QMap<QString, QJsonObject> documents;
        for (const QJsonValue& document : jsonArray(m_harness.server().records("documents")))
            documents.insert(document.toObject().value("code").toString(), document.toObject());
        return documents;
    }

    // The bodies plmsim received on `path`, oldest first.
    QVector<QJsonObject> bodies(const QString& path)
    {
        // The request log holds each body as text, so the body is parsed a second time after the
        // log itself. The order of the log is kept, which lets a test tell the first save from the
        // second by index.
        QVector<QJsonObject> found;
        for (const QJsonValue& request : jsonArray(m_harness.server().requests())) {
            if (request.toObject().value("path").toString() == path)
                found << QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        }
        return found;
    }

    // The material ids of the assembly's links on plmsim.
    QStringList linkedMaterials()
    {
        // Asks the server directly, past the wizard, so the result shows what was stored and not
        // what a dialog displays.
        CFuncQHttps http(nullptr);
        QString reply;
        const QJsonObject item{{"id", "m-2001"}, {"depth", 1}, {"loadVer", "latest"}};
        http.postJsonSync(m_harness.serverUrl() + "/psdm-be/inter/getEBomList", {{"data", QJsonArray{item}}}, 20000,
                          reply);
        QStringList linked;
        // The links are in data[0].children. If a level is missing, the chain falls through to an
        // empty array, and the caller sees an empty list instead of a crash.
        const QJsonArray children = QJsonDocument::fromJson(reply.toUtf8())
                                        .object()
                                        .value("data")
                                        .toArray()
                                        .at(0)
                                        .toObject()
                                        .value("children")
                                        .toArray();
        for (const QJsonValue& child : children)
            linked << child.toObject().value("toPartId").toString();
        // Sorted so that the comparison does not depend on the order of the reply. Duplicates stay
        // in the list, so a link stored twice would show.
        linked.sort();
        return linked;
    }

    // Downloads the document's files from the file storage; their MD5s by name.
    QMap<QString, QByteArray> storedFileDigests(const QJsonObject& document)
    {
        // The storage settings come from the session, so this works only after the client has
        // logged in and while the session still holds them.
        CFunTransferFile transfer(nullptr);
        EXPECT_TRUE(transfer.configServer(SessionStore::instance()->getFileServerConfig()));
        QMap<QString, QString> localPaths;
        for (const QJsonValue& value : document.value("docFileList").toArray()) {
            const QJsonObject file = value.toObject();
            const QString fileName = file.value("name").toString() + "." + file.value("format").toString();
            const QString local = m_harness.workFolder() + "/fetched-" + fileName;
            // The remote path is attachmentId, shadowLinkCode and file name. A file with the name
            // "gearbox" and the format "dwg" becomes gearbox.dwg and is stored locally as
            // fetched-gearbox.dwg. The prefix keeps the download apart from the drawing of the
            // same name, which would otherwise be compared with itself.
            transfer.addDownload(document.value("attachmentId").toString() + "/" + file.value("shadowLinkCode").toString()
                                     + "/" + fileName,
                                 local, true);
            localPaths.insert(fileName, local);
        }
        QString error;
        QVector<TransResInfo> results;
        // The loop above only collects the downloads; this call carries them out, so the digests
        // can be taken only after it.
        EXPECT_TRUE(transfer.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
        QMap<QString, QByteArray> digests;
        for (auto file = localPaths.cbegin(); file != localPaths.cend(); ++file)
            digests.insert(file.key(), md5Of(contentOf(file.value())));
        return digests;
    }

    // Local paths of the drawings, kept so that the test can compare their content with what the
    // storage returns.
    QString m_gearbox;
    QString m_shaft;
};

// Saves the same drawing twice in one run. The first save has to create the documents and the
// second has to update them, without new materials, links or documents.
TEST_F(SaveRoadTest, ADrawingIsSavedWithItsDocumentsAndFilesAndSavingItAgainUpdatesThem)
{
    // Command 3 is sent twice over one connection. The login is expected only once, because the
    // second save runs in the same session.
    start("answer 104 @drawing.json\nregister AutoCAD\nsend 3\nserve\nsend 3\nserve\nclose\n");
    HarnessLogin{m_harness.serverUrl(), QStringLiteral("designer01"), QStringLiteral("Kelto#Draft2024"),
                 QStringLiteral("Kelto Engineering")}
        .expectIn(m_answers);
    // Each save shows the wizard and then one message box, so the pair is queued twice, after the
    // login's dialogs.
    for (int save = 0; save < 2; ++save) {
        m_answers.expect(QStringLiteral("DlgSaveToCloud"), submitFromDocumentStep);
        m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());  // "Submit Sucess!"
    }
    // Both counts are taken before the run below, so they hold what plmsim has without the saves
    // and serve as the baseline.
    const int materials = jsonArray(m_harness.server().records("materials")).size();
    const int documentsBefore = jsonArray(m_harness.server().records("documents")).size();

    expectPeerDoneAndDialogsAnswered();

    // The first save gives five frames: the reading, the EBOM, two documents and the finish. The
    // second gives three, as no document is written back again.
    EXPECT_EQ(frameCodes(), (QVector<int>{PipeCmd_ReadDrawing, PipeCmd_WriteEbom, PipeCmd_WriteDocument,
                                          PipeCmd_WriteDocument, PipeCmd_Finish, PipeCmd_ReadDrawing, PipeCmd_WriteEbom,
                                          PipeCmd_Finish}));
    // frameText returns only the first frame of a code, so the two document frames are collected
    // by hand, in the order they arrived.
    QStringList written;
    for (const ClientHarness::PeerFrame& frame : m_harness.peerFrames()) {
        if (frame.code == PipeCmd_WriteDocument)
            written << frame.text;
    }
    // An assertion, because at(0) and at(1) below need both entries.
    ASSERT_EQ(written.size(), 2);
    // The assembly's document comes first and writes to the QOX-TITLE keys; the shaft's document
    // comes second and writes to a QOX-BOM key.
    const QJsonObject drawing = propertiesOf(written.at(0));
    EXPECT_EQ(drawing.value("QOX-TITLE:DOCNO").toString(), "DWG-2001");
    EXPECT_EQ(drawing.value("QOX-TITLE:DOCVER").toString(), "1") << "the version the server gave";
    EXPECT_EQ(drawing.value("QOX-TITLE:DOCCLASS").toString(), "Assembly drawings");
    EXPECT_EQ(propertiesOf(written.at(1)).value("QOX-BOM:DOCNO").toString(), "DWG-1001");
    // The document step's tree: the drawings, not the cover plate without one.
    for (const char* code : {"A-2001", "P-1001", "DWG-2001", "DWG-1001"})
        EXPECT_TRUE(frameText(PipeCmd_WriteEbom).contains(code)) << code;

    const QMap<QString, QJsonObject> documents = storedDocuments();
    EXPECT_EQ(documents.size(), documentsBefore + 2) << "the two saved, once each";
    // Stops here if a document is missing, since the lookups below would otherwise insert empty
    // records and report misleading differences.
    ASSERT_TRUE(documents.contains("DWG-2001") && documents.contains("DWG-1001"));
    EXPECT_EQ(documents["DWG-2001"].value("doc_classfiy_id").toString(), "dc-120");
    EXPECT_EQ(documents["DWG-1001"].value("doc_classfiy_id").toString(), "dc-110");
    // Comparing whole maps checks the names and the content together: exactly one file under each
    // document, with the same bytes as the local drawing.
    EXPECT_EQ(storedFileDigests(documents["DWG-2001"]), (QMap<QString, QByteArray>{{"gearbox.dwg", md5Of(contentOf(m_gearbox))}}));
    EXPECT_EQ(storedFileDigests(documents["DWG-1001"]), (QMap<QString, QByteArray>{{"shaft.dwg", md5Of(contentOf(m_shaft))}}));
    // Neither save adds a material; the lines of the EBOM refer to records the server already had.
    EXPECT_EQ(jsonArray(m_harness.server().records("materials")).size(), materials);
    // Two links remain after two saves, so the second save did not link the parts again.
    EXPECT_EQ(linkedMaterials(), (QStringList{"m-1001", "m-1003"}));

    const QVector<QJsonObject> ebomBodies = bodies("/psdm-be/inter/submitEBom");
    ASSERT_EQ(ebomBodies.size(), 2);
    QStringList secondActions;
    // Only the second save is looked at. Both of its lines have to carry "update", which shows
    // that the client recognised the links made before.
    for (const QJsonValue& line : ebomBodies.at(1).value("data").toArray().at(0).toObject().value("children").toArray())
        secondActions << line.toObject().value("action").toString();
    EXPECT_EQ(secondActions, (QStringList{"update", "update"}));
    QStringList documentActions;
    // Flattens the requests into "action code" pairs, such as "add DWG-2001". Within one body the
    // additions come before the updates, so the list reads the same whether a save sends its
    // documents together or one by one.
    for (const QJsonObject& body : bodies("/gds-be/inter/submitDocs")) {
        for (const char* action : {"add", "update"}) {
            for (const QJsonValue& object : body.value(action).toArray())
                documentActions << QString::fromLatin1(action) + " " + object.toObject().value("code").toString();
        }
    }
    // The order matters too: the assembly's drawing goes before the shaft's in both saves.
    EXPECT_EQ(documentActions,
              (QStringList{"add DWG-2001", "add DWG-1001", "update DWG-2001", "update DWG-1001"}));
}
