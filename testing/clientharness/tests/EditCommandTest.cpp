// The edit command (7) through the shipped editor: the model read from the
// plug-in over the pipe, saved on plmsim, related, written back and uploaded.
#include "HarnessFixture.h"

#include "editing/ViewDocumentEdit.h"
#include "editing/ViewMaterialEdit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shell/Vellumhub.h"
#include "testing/clientharness/HarnessLogin.h"
#include "tools/plmsim/ObjectStore.h"
#include "widgets/CMyAdaptiveWidget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <QUrl>

#include "StorageConfig.h"

namespace {

// The document code the plug-in's model carries as DocNo. The test finds the saved document and
// the relation by this same code.
const char kModelCode[] = "KP-MDL-77";

// Text that does not parse as a JSON array gives an empty array, so a caller counting records sees
// 0.
QJsonArray listOf(kelto::plmsim::PlmSimProcess& server, const char* kind)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(server.records(kind))).array();
}

// The user's part in the editor: waits for both tabs to load, lets `edit`
// change the document, presses OK.
HarnessAnswerer::Action editAndSave(std::function<void(ViewDocumentEdit&)> edit, QString picture = QString())
{
    // The edit and the picture name are captured by value because the action runs long after
    // editAndSave has returned.
    return [edit, picture](QDialog& dialog, HarnessAnswerer& user) {
        auto* material = dialog.findChild<ViewMaterialEdit*>();
        auto* document = dialog.findChild<ViewDocumentEdit*>();
        // Two waits are nested, one per tab. The second is set up only once the material widget
        // exists and the tab has been switched, so the document is never edited or saved while a
        // loading sign is up.
        user.whenReady(dialog, [material] { return material->widget() && !HarnessAnswerer::loadingShown(); },
                       [&dialog, &user, document, edit, picture] {
                           dialog.findChild<QTabWidget*>(QStringLiteral("m_TabWidget"))->setCurrentIndex(1);
                           const auto loaded = [document] {
                               return document->isLoaded() && !HarnessAnswerer::loadingShown();
                           };
                           user.whenReady(dialog, loaded,
                                          [&dialog, &user, document, edit, picture] {
                                              edit(*document);
                                              // Taken between the edit and the OK click, so the
                                              // picture shows the changed document while the
                                              // dialog is still open. An empty name skips it.
                                              if (!picture.isEmpty())
                                                  user.takePicture(dialog, picture);
                                              user.click(dialog, QStringLiteral("pushButton_ok"));
                                          });
                       });
    };
}

void pickDocumentClass(ViewDocumentEdit& document)
{
    CBasePropertyUnit picked(QStringLiteral("Part drawings"));
    picked.setSubValue(QStringLiteral("id"), QStringLiteral("dc-110"));
    picked.setSubValue(QStringLiteral("name"), QStringLiteral("Part drawings"));
    // Each pair puts the document's field name first and the picked unit's own key second:
    // doc_classfiy_id goes with id, here dc-110, and doc_classfiy_id_name with name, here Part
    // drawings.
    picked.setAliases({{QStringLiteral("doc_classfiy_id"), QStringLiteral("id")},
                       {QStringLiteral("doc_classfiy_id_name"), QStringLiteral("name")}});
    HarnessAnswerer::fieldOf(document, "doc_classfiy_id_name")->setData(picked, true);
}

// The test compares the stored name with this same text, so change both together.
void renameDocument(ViewDocumentEdit& document)
{
    const CBasePropertyUnit name(QStringLiteral("Gearbox housing, second issue"));
    HarnessAnswerer::fieldOf(document, "name")->setData(name, true);
}

} // namespace

class EditCommandTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a server.
        ASSERT_TRUE(m_harness.startServer()) << m_harness.server().output();
        m_harness.useShippedDialogs();
    }

    // `act`, once the session uses plmsim's own storage service in place of
    // the tenant's configured one.
    HarnessAnswerer::Action withServerStorage(HarnessAnswerer::Action act)
    {
        // The body runs when the dialog is answered, not when the answer is queued, so the tenant
        // id comes from the session as it is then. The configuration is replaced before `act`,
        // since `act` leads to the OK click that saves.
        return [this, act](QDialog& dialog, HarnessAnswerer& user) {
            SessionStore::instance()->setFileServerConfig(
                foundation_tests::storageConfigOf(m_harness.server(), SessionStore::instance()->getTenant().tenantId));
            act(dialog, user);
        };
    }

    // The materials plmsim relates to `materialId`, by document code.
    QStringList relatedCodes(const QString& materialId)
    {
        // Asks the server directly instead of reading the editor's state. One id is sent, so only
        // the first entry of "success" is read. A failed request or a missing key falls through as
        // empty JSON values and ends as an empty list.
        CFuncQHttps http(nullptr);
        QString reply;
        http.postJsonSync(m_harness.serverUrl() + QStringLiteral("/psdm-be/inter/getMatsRelatedDocs"),
                          {{"data", QJsonArray{QJsonObject{{"id", materialId}}}}}, 20000, reply);
        QStringList codes;
        const QJsonObject data = QJsonDocument::fromJson(reply.toUtf8()).object().value("data").toObject();
        for (const QJsonValue& document : data.value("success").toArray().at(0).toObject().value("docs").toArray())
            codes << document.toObject().value("code").toString();
        return codes;
    }
};

// Runs command 7 twice in one client session. The first run must create the document and the
// second must find it again by its code, so the checks at the end look at the state after both.
TEST_F(EditCommandTest, TheModelIsSavedRelatedWrittenBackAndUploadedAndASecondRunUpdates)
{
    const QByteArray modelBytes = "the bytes of the housing model";
    const QString modelFile = m_harness.writeFile(QStringLiteral("housing.sldprt"), modelBytes);
    // Written after the model file because its path goes into CAD_fullpath. Both placeholders are
    // filled by one arg call, so a percent sign in the path is not taken for a placeholder.
    m_harness.writeFile(QStringLiteral("model.json"),
                        QStringLiteral(R"({"CAD_name":"Gearbox housing","CAD_fullpath":"%1",)"
                                       R"("Property":{"PartNo":"P-1003","Revision":"B","DocNo":"%2","DocRev":"A"}})")
                            .arg(modelFile, QLatin1String(kModelCode))
                            .toUtf8());
    // Counted before the client starts, so the later checks do not depend on how many records the
    // server begins with.
    const int materialsBefore = listOf(m_harness.server(), "materials").size();
    const int documentsBefore = listOf(m_harness.server(), "documents").size();
    start("answer 105 @model.json\nregister solidworks\nsend 7\nserve\nsend 7\nserve\nclose\n");
    HarnessLogin{m_harness.serverUrl(), QStringLiteral("designer01"), QStringLiteral("Kelto#Draft2024"),
                 QStringLiteral("Kelto Engineering")}
        .expectIn(m_answers);
    // The first answer picks a class for the new document, the second changes only the name. There
    // is one answer for each "send 7" in the script.
    m_answers.expect(QStringLiteral("DlgSingleMatAndDocEdit"), withServerStorage(editAndSave(pickDocumentClass)));
    m_answers.expect(QStringLiteral("DlgSingleMatAndDocEdit"), withServerStorage(editAndSave(renameDocument)));

    expectPeerDoneAndDialogsAnswered();

    // Both runs must give 105, 110 and 1 in this order; a missing, extra or swapped frame fails
    // the comparison.
    EXPECT_EQ(frameCodes(), (QVector<int>{105, 110, 1, 105, 110, 1}));
    // frameText returns the first match, so this is the write-back of the first run.
    const QString written = frameText(110);
    EXPECT_TRUE(written.contains(QStringLiteral(R"("DocNo":"%1")").arg(QLatin1String(kModelCode)))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral(R"("DocRev":"A")"))) << written.toStdString();

    // The model's part has to be matched to a material the server already holds, so neither run
    // may add one.
    EXPECT_EQ(listOf(m_harness.server(), "materials").size(), materialsBefore);
    const QJsonArray documents = listOf(m_harness.server(), "documents");
    // Two saves but one more document: a second run that created instead of updating would give
    // two.
    ASSERT_EQ(documents.size(), documentsBefore + 1);
    QJsonObject saved;
    // Without a match `saved` stays empty and the name check below fails.
    for (const QJsonValue& document : documents) {
        if (document.toObject().value("code").toString() == QLatin1String(kModelCode))
            saved = document.toObject();
    }
    EXPECT_EQ(saved.value("name").toString(), QStringLiteral("Gearbox housing, second issue"));
    EXPECT_EQ(relatedCodes(QStringLiteral("m-1003")), QStringList{kModelCode});

    const QJsonArray files = saved.value("docFileList").toArray();
    // Fatal because the next line reads element 0. Saving twice must still leave one file on the
    // document.
    ASSERT_EQ(files.size(), 1);
    // The URL's path starts with a slash that the object name lacks: /a/b.sldprt becomes
    // a/b.sldprt.
    const QString objectName = QUrl(files.at(0).toObject().value("url").toString()).path().mid(1);
    kelto::plmsim::ObjectStore storage(m_harness.server().storageDir());
    kelto::plmsim::ObjectStore::Object object;
    ASSERT_EQ(storage.get(objectName.toStdString(), object), kelto::plmsim::ObjectStore::ReadResult::Found)
        << objectName.toStdString();
    // toHex gives lower-case digits, so the stored digest must be lower case too.
    EXPECT_EQ(QString::fromStdString(object.md5Hex),
              QCryptographicHash::hash(modelBytes, QCryptographicHash::Md5).toHex());
    expectClientExit(0);
}
