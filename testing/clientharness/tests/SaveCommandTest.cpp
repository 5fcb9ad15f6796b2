// The save command (3) through the shipped wizard: the drawing read from the
// plug-in over the pipe, a material and a document edited in the wizard and
// written back into the drawing, against plmsim.
#include "HarnessFixture.h"

#include "editing/ViewDocumentEdit.h"
#include "editing/ViewMaterialEdit.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/clientharness/HarnessLogin.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/ViewDocsTreeWidget.h"
#include "widgets/ViewEbomTreeWidget.h"
#include "workflows/ViewSaveDocSubmit.h"
#include "workflows/ViewSaveEbomSubmit.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "TreeMenu.h"

namespace {

// The plug-in's answer to 104: the gearbox drawing in `folder`.
QByteArray drawingIn(const QString& folder)
{
    // KELTO_WORKFLOWS_TEST_DATA has to be a string literal, because it is joined with the file
    // name at compile time.
    QFile fixture(QStringLiteral(KELTO_WORKFLOWS_TEST_DATA "/gearbox-drawing.json"));
    // A fixture that cannot be opened gives an empty answer and no failure at this point; the
    // test's later expectations have to show it.
    if (!fixture.open(QIODevice::ReadOnly))
        return {};
    // Replaces every @DIR@, so that the file paths in the drawing point into the folder of this
    // run. The replacement works on decoded text and encodes it again, which keeps a folder name
    // with non-ASCII letters intact.
    return QString::fromUtf8(fixture.readAll()).replace(QStringLiteral("@DIR@"), folder).toUtf8();
}

// The user's part in the wizard: edits the assembly's material on the EBOM
// step, turns to the document step, edits the drawing's document there and
// closes the wizard.
void editBothAndClose(QDialog& wizard, HarnessAnswerer& user)
{
    // The step and its tree are found by type, so the object names in the form may change without
    // touching this test.
    auto* ebomStep = wizard.findChild<ViewSaveEbomSubmit*>();
    auto* ebomTree = ebomStep->findChild<ViewEbomTreeWidget*>();
    // The tree gets its rows while events run. Without this wait, topLevelItem(0) below could be
    // null.
    user.whenReady(wizard, [ebomTree] { return ebomTree->topLevelItemCount() > 0 && !HarnessAnswerer::loadingShown(); },
                   [&wizard, &user, ebomStep, ebomTree] {
                       user.takePicture(wizard, QStringLiteral("save_wizard_ebom_step"));
                       // Picking the menu entry brings up DlgMaterialEdit, which confirmMaterial
                       // answers. No wait stands between this and the next click, so the steps
                       // rely on that editor being finished when the pick returns.
                       workflows_tests::pickFromContextMenu(*ebomTree, *ebomStep->findChild<QMenu*>(),
                                                            *ebomTree->topLevelItem(0), 0);
                       // Turns the page before the document step's tree is used; its first row is
                       // then edited in the same way, with saveNewDocument answering the editor.
                       user.click(wizard, QStringLiteral("pushButton_next"));
                       auto* docStep = wizard.findChild<ViewSaveDocSubmit*>();
                       auto* docTree = docStep->findChild<ViewDocsTreeWidget*>();
                       user.takePicture(wizard, QStringLiteral("save_wizard_document_step"));
                       workflows_tests::pickFromContextMenu(*docTree, *docStep->findChild<QMenu*>(),
                                                            *docTree->topLevelItem(0), 0);
                       // The relation's reply ends the edit.
                       user.whenReady(wizard, [] { return !HarnessAnswerer::loadingShown(); },
                                      [&wizard, &user] { user.click(wizard, QStringLiteral("pushButton_close")); });
                   });
}

// Accepts the material as the editor shows it, without changing a field. The wait for the view's
// widget keeps OK from being pressed on an editor that is still being built.
void confirmMaterial(QDialog& editor, HarnessAnswerer& user)
{
    auto* view = editor.findChild<ViewMaterialEdit*>();
    user.whenReady(editor, [view] { return view->widget() && !HarnessAnswerer::loadingShown(); },
                   [&editor, &user] { user.click(editor, QStringLiteral("pushButton_ok")); });
}

// Gives the new document the class "Assembly drawings" and presses OK. The class is put into the
// field by code, so the test has no further dialog for choosing it to expect.
void saveNewDocument(QDialog& editor, HarnessAnswerer& user)
{
    auto* view = editor.findChild<ViewDocumentEdit*>();
    user.whenReady(editor, [view] { return view->isLoaded() && !HarnessAnswerer::loadingShown(); }, [&editor, &user, view] {
        // The unit holds the shown text and two sub-values. The aliases tie the record's keys to
        // them: doc_classfiy_id leads to "id", here dc-120, and doc_classfiy_id_name leads to
        // "name".
        CBasePropertyUnit picked(QStringLiteral("Assembly drawings"));
        picked.setSubValue(QStringLiteral("id"), QStringLiteral("dc-120"));
        picked.setSubValue(QStringLiteral("name"), QStringLiteral("Assembly drawings"));
        picked.setAliases({{QStringLiteral("doc_classfiy_id"), QStringLiteral("id")},
                           {QStringLiteral("doc_classfiy_id_name"), QStringLiteral("name")}});
        HarnessAnswerer::fieldOf(*view, "doc_classfiy_id_name")->setData(picked, true);
        user.click(editor, QStringLiteral("pushButton_ok"));
    });
}

} // namespace

// Runs the save command with the shipped dialogs against a plmsim started anew for each test.
class SaveCommandTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps GoogleTest from running the test body, so no test goes
        // on without a server.
        ASSERT_TRUE(m_harness.startServer()) << m_harness.server().output();
        m_harness.useShippedDialogs();
    }
};

// Edits one material and one document and then closes the wizard without Submit, so what reaches
// the drawing comes from the two editors alone.
TEST_F(SaveCommandTest, TheWizardEditsWriteBackIntoTheDrawingAndClosingEndsTheCommand)
{
    // Written before the start, so that the script's @drawing.json refers to a file that exists.
    m_harness.writeFile(QStringLiteral("drawing.json"), drawingIn(m_harness.workFolder()));
    start("answer 104 @drawing.json\nregister AutoCAD\nsend 3\nserve\nclose\n");
    HarnessLogin{m_harness.serverUrl(), QStringLiteral("designer01"), QStringLiteral("Kelto#Draft2024"),
                 QStringLiteral("Kelto Engineering")}
        .expectIn(m_answers);
    // The wizard is expected before the two editors although it closes last, because both editors
    // open while it is still up.
    m_answers.expect(QStringLiteral("DlgSaveToCloud"), editBothAndClose);
    m_answers.expect(QStringLiteral("DlgMaterialEdit"), confirmMaterial);
    m_answers.expect(QStringLiteral("DlgDocumentEdit"), saveNewDocument);

    expectPeerDoneAndDialogsAnswered();

    // The drawing is read once, each edit writes back once, and the finish frame comes last, after
    // the wizard has closed.
    EXPECT_EQ(frameCodes(), (QVector<int>{PipeCmd_ReadDrawing, PipeCmd_WriteMaterial, PipeCmd_WriteDocument,
                                          PipeCmd_Finish}));
    const QJsonObject material = QJsonDocument::fromJson(frameText(PipeCmd_WriteMaterial).toUtf8()).object();
    EXPECT_TRUE(material.contains("Mat")) << frameText(PipeCmd_WriteMaterial).toStdString();
    EXPECT_TRUE(material.value("Parents").isArray());
    EXPECT_TRUE(frameText(PipeCmd_WriteDocument).contains("DWG-2001")) << frameText(PipeCmd_WriteDocument).toStdString();
}
