#include "MarkupScenes.h"

#include "Gallery.h"
#include "GalleryViewer.h"
#include "platform/drawkit/db/Database.h"
#include "shared/modal/ModalAnswerer.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/markup/CMarkupText.h"
#include "viewer/markup/CQoxEdit.h"
#include "viewer/markup/CapproveDlg.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>
#include <string>

namespace {

// Answers the modal dialogs a scene runs, for as long as it lives.
class SceneAnswerer : public ModalAnswerer {
public:
    explicit SceneAnswerer(std::function<int(QDialog&)> answer)
        : m_answer(std::move(answer)), m_previous(ModalAnswerer::install(this))
    {
    }
    ~SceneAnswerer() override { ModalAnswerer::install(m_previous); }

protected:
    int answer(QDialog& dialog) override { return m_answer(dialog); }

private:
    std::function<int(QDialog&)> m_answer;
    ModalAnswerer* m_previous;
};

const char* const kNote = "此处孔位与装配图不符，\n请核对尺寸 Ø16。";

void shootNote(Gallery& gallery)
{
    CMarkupText dialog;
    dialog.setText(QString::fromUtf8(kNote));
    gallery.shoot(dialog, QStringLiteral("viewer_markup_note"));
}

struct Reviewer {
    const char* name;
    int colorIndex;
    QColor color;
    // Lines and circles, as the markup commands take them typed.
    const char* marks;
    const char* noteAt;
    const char* note;
};

// The reviewer's layer made current, then marks drawn by the markup
// commands themselves in the reviewer's colour; the note's dialog is
// answered with its text.
void markUp(GalleryViewer& viewer, const Reviewer& reviewer)
{
    CLookwellView& view = *viewer.frame().activeView();
    CLookwellDoc& document = viewer.frame().document();
    viewer.state().setReviewer(QString::fromUtf8(reviewer.name));
    view.setMarkupVisible(true);
    document.database()->setHeaderValue("$CECOLOR", 62, std::to_string(reviewer.colorIndex));
    viewer.state().setMarkupColor(reviewer.color);
    for (const QString& command : QString::fromUtf8(reviewer.marks).split(QLatin1Char(';')))
        document.ExecuteCommand(command, true);
    const SceneAnswerer answers([&reviewer](QDialog& dialog) {
        auto* note = qobject_cast<CMarkupText*>(&dialog);
        if (!note)
            return int(QDialog::Rejected);
        note->edit().setPlainText(QString::fromUtf8(reviewer.note));
        note->OnOK();
        return int(QDialog::Accepted);
    });
    document.ExecuteCommand(QStringLiteral("ExMText %1 ").arg(QString::fromUtf8(reviewer.noteAt)), true);
}

// The sheet's part with the marks of two reviewers, then the approval
// dialog that lists them.
void shootTwoReviewers(Gallery& gallery)
{
    GalleryViewer viewer;
    if (!viewer.open(QStringLiteral("gallery_sheet.dxf")))
        return;
    viewer.proxy().EnablePrint(1);
    markUp(viewer, {"张三", 1, QColor(255, 0, 0), "ExLine 60,135 160,135 ;ExCircle 175,95 14 ;ExCircle 25,25 14 ",
                    "185,165", "孔位有误"});
    markUp(viewer, {"李四", 5, QColor(0, 96, 255), "ExLine -10,-15 210,-15 ;ExCircle 100,60 36 ",
                    "20,180", "倒角 C1"});
    viewer.frame().document().ExecuteCommand(QStringLiteral("zoom e "), true);
    gallery.shoot(viewer.frame(), QStringLiteral("viewer_two_reviewers"));

    CapproveDlg approval(*viewer.frame().document().database(), &viewer.frame());
    gallery.shoot(approval, QStringLiteral("viewer_approval"));
}

// Lets the dialog's file list read its folder, for a while at most.
void waitForFiles(QFileDialog& files)
{
    auto* model = files.findChild<QFileSystemModel*>();
    QElapsedTimer waited;
    waited.start();
    while (model && model->rowCount(model->index(files.directory().absolutePath())) == 0 && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The file list's columns and the places beside it as wide as their texts.
void showWhole(QFileDialog& files)
{
    if (auto* list = files.findChild<QTreeView*>())
        list->header()->resizeSections(QHeaderView::ResizeToContents);
    if (auto* places = files.findChild<QSplitter*>())
        places->setSizes({150, places->width() - 150});
}

// The view's open dialog in a folder of drawings, one of them previewed; it
// is shown for the picture and then cancelled.
void shootOpenDialog(Gallery& gallery)
{
    GalleryViewer viewer;
    viewer.open(QStringLiteral("title_blocks.dxf"));
    QTemporaryDir folder;
    for (const char* name : {"gallery_sheet.dxf", "title_blocks.dxf", "writeback.dxf", "view_layouts.dxf"})
        QFile::copy(GalleryViewer::fixture(QString::fromLatin1(name)), folder.filePath(QString::fromLatin1(name)));
    const QString previewed = folder.filePath(QStringLiteral("gallery_sheet.dxf"));
    const SceneAnswerer answers([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->resize(1080, 520);
        files->setDirectory(folder.path());
        files->selectNameFilter(QStringLiteral("DXF files (*.dxf)"));
        files->selectFile(previewed);
        emit files->currentChanged(previewed);
        waitForFiles(*files);
        showWhole(*files);
        gallery.shoot(*files, QStringLiteral("viewer_open_preview"));
        return int(QDialog::Rejected);
    });
    viewer.frame().activeView()->OnFileOpen();
}

} // namespace

void shootMarkupScenes(Gallery& gallery)
{
    shootNote(gallery);
    shootTwoReviewers(gallery);
    shootOpenDialog(gallery);
}
