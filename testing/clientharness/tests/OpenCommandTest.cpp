// The open command (4) through the shipped dialog: a document saved with its
// file on plmsim is found by its class, downloaded into the chosen folder and
// opened by the plug-in over the pipe.
#include "HarnessFixture.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/clientharness/HarnessLogin.h"
#include "widgets/ViewDownEditDocTreeWidget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace {

const QByteArray kDrawingBytes = "the bytes of the bracket drawing";

// Saves a new document of the class "Part drawings" with `file` as its main
// file through the client's own submission; returns its code.
QString saveDocumentWithFile(const QString& serverUrl, const QString& file)
{
    CFuncQHttps http(nullptr);
    QString reply;
    const QJsonObject add{{"name", "Bracket drawing"}, {"doc_classfiy_id", "dc-110"}};
    http.postJsonSync(serverUrl + QStringLiteral("/gds-be/inter/submitDocs"),
                      {{"add", QJsonArray{add}}, {"update", QJsonArray()}}, 20000, reply);
    const QJsonObject created
        = QJsonDocument::fromJson(reply.toUtf8()).object()["data"].toObject()["add"].toArray().at(0).toObject();
    BOMInfo document;
    for (const char* key : {"id", "code", "revision", "attachmentId"})
        document.setProperty(PropKind_Doc, QLatin1String(key), CBasePropertyUnit(created[QLatin1String(key)].toString()));
    for (const auto& [idKey, id] : QList<QPair<QString, QString>>{{"doc_classfiy_id", "dc-110"},
                                                                  {"lctemplate_id", "lct-doc-std"},
                                                                  {"lctemplate_attribute_id", "st-doc-draft"}}) {
        CBasePropertyUnit unit(id);
        unit.setAliases({{idKey, "id"}});
        unit.setSubValue("id", id);
        document.setProperty(PropKind_Doc, idKey + "_name", unit);
    }
    dynamic_cast<CDocPropertyEnum*>(document.enumOf(PropKind_Doc))
        ->addFile({{"IsLocalFile", "true"}, {"fileType", "2"}, {"url", file}, {"name", "bracket"}, {"format", "dwg"},
                   {"md5", QCryptographicHash::hash(kDrawingBytes, QCryptographicHash::Md5).toHex()},
                   {"size", "1 KB"}});
    EXPECT_EQ(CFuncCommon::instance()->submitDocsWithFiles({document}), CFuncCommon::FilesSubmission::Related);
    return created["code"].toString();
}

void clickAt(QAbstractItemView& view, const QModelIndex& index)
{
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// The user's part in the open dialog: on the document tab, clicks the class
// "Part drawings", the row of `code`, then "Download"; once the page has run,
// closes the dialog.
HarnessAnswerer::Action downloadFromClass(const QString* code)
{
    return [code](QDialog& dialog, HarnessAnswerer& user) {
        dialog.findChild<QTabWidget*>(QStringLiteral("m_TabWidget"))->setCurrentIndex(1);
        QWidget* documents = dialog.findChild<QTabWidget*>(QStringLiteral("m_TabWidget"))->currentWidget();
        auto* classes = documents->findChild<QTreeView*>(QStringLiteral("treeView"));
        const QModelIndexList found = classes->model()->match(classes->model()->index(0, 0), Qt::DisplayRole,
                                                              QStringLiteral("Part drawings"), 1,
                                                              Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            user.addFailure(QStringLiteral("no class \"Part drawings\""));
            dialog.reject();
            return;
        }
        clickAt(*classes, found.first());
        auto* rows = documents->findChild<QTableWidget*>();
        const QList<QTableWidgetItem*> cells = rows->findItems(*code, Qt::MatchExactly);
        if (cells.isEmpty()) {
            user.addFailure(QStringLiteral("the saved document is not listed"));
            dialog.reject();
            return;
        }
        clickAt(*rows, rows->model()->index(cells.first()->row(), 1));
        user.takePicture(dialog, QStringLiteral("open_command_documents"));
        user.click(dialog, QStringLiteral("pushButton_ok"));
        user.click(dialog, QStringLiteral("pushButton_cancel"));
    };
}

// The user's part in the download page: once the document's row holds its
// record (the tree fills its rows while events run), ticks it and presses OK.
HarnessAnswerer::Action tickAndDownload(const QString* code)
{
    return [code](QDialog& page, HarnessAnswerer& user) {
        auto* tree = page.findChild<ViewDownEditDocTreeWidget*>();
        const auto filled = [tree, code] {
            BOMInfo root;
            CBasePropertyUnit shown;
            return tree->getItemData(QStringLiteral("0"), root)
                   && root.getProperty(PropKind_Doc, QStringLiteral("code"), shown, 1) && shown.getValue() == *code
                   && !HarnessAnswerer::loadingShown();
        };
        user.whenReady(page, filled, [&page, &user, tree] {
            tree->setItemCheckState(tree->findItemByKey(QStringLiteral("0")), Qt::Checked);
            user.click(page, QStringLiteral("pushButton_ok"));
        });
    };
}

} // namespace

class OpenCommandTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        // The transfer library trusts the server's storage as the client trusts the server.
        qputenv("KELTO_FSTOW_CA_FILE", QByteArray::fromStdString(kelto::plmsim::PlmSimProcess::caFile()));
        ASSERT_TRUE(m_harness.startServer()) << m_harness.server().output();
        m_harness.useShippedDialogs();
    }

    // Saves the drawing once the user is logged in, before the open dialog's first step.
    HarnessAnswerer::Action afterSavingTheDrawing(HarnessAnswerer::Action act)
    {
        return [this, act](QDialog& dialog, HarnessAnswerer& user) {
            m_code = saveDocumentWithFile(m_harness.serverUrl(), m_drawing);
            act(dialog, user);
        };
    }

    QString m_drawing;
    QString m_code;
};

TEST_F(OpenCommandTest, AClassRowDownloadsIntoTheChosenFolderAndThePlugInOpensTheMainFile)
{
    m_drawing = m_harness.writeFile(QStringLiteral("sources/bracket.dwg"), kDrawingBytes);
    const QString folder = m_harness.workFolder() + QStringLiteral("/downloads");
    ASSERT_TRUE(QDir().mkpath(folder));
    m_harness.writeFile(QStringLiteral("Record.ini"), "[class%20DlgEditPage]\nDownloadPath=" + folder.toUtf8() + "\n");
    start("answer 112 Secuss\nregister AutoCAD\nsend 4\nserve\nclose\n");
    HarnessLogin{m_harness.serverUrl(), QStringLiteral("designer01"), QStringLiteral("Kelto#Draft2024"),
                 QStringLiteral("Kelto Engineering")}
        .expectIn(m_answers);
    m_answers.expect(QStringLiteral("DlgOpenFromCloud"), afterSavingTheDrawing(downloadFromClass(&m_code)));
    m_answers.expect(QStringLiteral("ViewEditDocPage"), tickAndDownload(&m_code));
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    EXPECT_FALSE(m_code.isEmpty());
    EXPECT_EQ(frameCodes(), (QVector<int>{PipeCmd_OpenFile, PipeCmd_Finish}));
    const QString opened = frameText(PipeCmd_OpenFile);
    EXPECT_EQ(QFileInfo(opened).absolutePath(), folder) << opened.toStdString();
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << opened.toStdString();
    EXPECT_EQ(file.readAll(), kDrawingBytes);
}
