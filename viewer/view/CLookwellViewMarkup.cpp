// The view's markup commands, markup files, signing, the choice of whose
// markup shows, and the open dialog.
#include "viewer/view/CLookwellView.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/app/PromptOpenFileName.h"
#include "viewer/markup/CapproveDlg.h"
#include "viewer/markup/MarkupFile.h"
#include "viewer/markup/MarkupLayers.h"
#include "viewer/titleblock/TitleBlockEditor.h"
#include "viewer/view/CLookwellDoc.h"

#include <QImageReader>

#include <glog/logging.h>

using kelto::drawkit::Database;

namespace {

// Descriptions and patterns alternate between single bars and a double bar ends the list. This is
// the MFC form of a filter, not the ";;" form of Qt's own file dialogs.
const QString markupFilter = QStringLiteral("MarkupFile(*.mkp)|*.mkp|All Files(*.*)|*.*||");
const QString drawingFilter =
    QStringLiteral("DWG files (*.dwg)|*.dwg|DXF files (*.dxf)|*.dxf|All Files (*.*)|*.*||");

// The signing date: the caller's "YYYYMMDD" as "YYYY.MM.DD", else today's;
// empty for a date text of another form.
// A picture Qt cannot decode would leave the field blank once the name in it
// had been cleared for the picture.
bool readablePicture(const QString& path)
{
    // canRead() judges by the start of the file, so a truncated picture could still pass it.
    // Decoding the whole image is what proves that it can be drawn.
    QImageReader reader(path);
    return reader.canRead() && !reader.read().isNull();
}

} // namespace

void CLookwellView::OnSaveMarkup()
{
    if (refusedWhileInput())
        return;
    const Database* database = m_document.database();
    if (!database)
        return;
    // The default is worked out only once; later saves go to the same file, or to the one that was
    // last loaded.
    if (m_markupSavePath.isEmpty())
        m_markupSavePath = MarkupFile::defaultPath(m_drawingPath);
    const QString target = MarkupFile::withExtension(m_markupSavePath);
    QString error;
    if (!MarkupFile::save(*database, m_state.reviewer(), target, &error)) {
        ModalBox::show(this, QString(), error, QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    // Both are set only after a successful write. After a failure the markup stays unsaved, which
    // offerToSaveMarkup() relies on.
    m_markupFilePath = target;
    setMarkupSaved(true);
}

void CLookwellView::OnLoadMarkup()
{
    if (!m_document.database())
        return;
    // A path left by an earlier save or load is used again without asking. If it is still empty
    // after the prompt, the user cancelled and nothing is loaded.
    if (m_markupFilePath.isEmpty())
        m_markupFilePath = promptOpenFileName(this, markupFilter);
    if (m_markupFilePath.isEmpty())
        return;
    bool unreadable = false;
    const QString failure = mergeMarkup(m_markupFilePath, &unreadable);
    if (!failure.isEmpty()) {
        ModalBox::show(this, QString(), failure, QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    // From here on OnSaveMarkup() writes back to the file that was loaded.
    m_markupSavePath = m_markupFilePath;
    refreshDisplay();
}

// The date and the picture are checked before the drawing is touched, so these two failures need
// no rollback. The title block is then written inside a transaction, and the file is saved only
// once that has been committed.
CLookwellView::SignOutcome CLookwellView::signAndSave(const QString& node, const QString& person,
                                                      const QString& date)
{
    bool validDate = false;
    const QString dateText = TitleBlockEditor::signatureDate(date, &validDate);
    if (!validDate) {
        LOG(ERROR) << "the date \"" << date.toStdString() << "\" is not eight digits (year, month, day); nothing is signed";
        return SignOutcome::InvalidDate;
    }
    if (TitleBlockEditor::namesPicture(person) && !readablePicture(person)) {
        LOG(ERROR) << "the signature picture " << person.toStdString() << " cannot be read; nothing is signed";
        return SignOutcome::PictureUnreadable;
    }
    Database* database = m_document.database();
    if (!database)
        return SignOutcome::NodeNotFound;
    // The blank first makes the second write change the field even when it
    // already held this person's name; one transaction holds both, so a
    // failed second write takes the blank back too.
    database->startTransaction();
    // The result of this write is ignored; only the second one decides between commit and abort.
    signTitleBlock(node, QStringLiteral(" "), dateText);
    const bool signedNode = signTitleBlock(node, person, dateText);
    if (signedNode)
        database->endTransaction();
    else
        database->abortTransaction();
    resetMarkupFlags();
    if (!signedNode) {
        return m_state.resultStatus() == TitleBlockEditor::NothingWritten ? SignOutcome::NothingWritten
                                                                         : SignOutcome::NodeNotFound;
    }
    return SaveDrawing() ? SignOutcome::Signed : SignOutcome::SaveFailed;
}

// True lets the caller go on, false stops it. There is nothing to ask without a drawing, without
// an active markup or when the markup is already saved.
bool CLookwellView::offerToSaveMarkup()
{
    const Database* database = m_document.database();
    if (!database || !m_markupActive || m_markupSaved)
        return true;
    // The unsaved flag alone is not enough, since it also goes up after a markup command that drew
    // nothing. Only marks on the reviewer's own layer bring up the question.
    if (MarkupLayers::marksOn(*database, MarkupLayers::layerName(m_state.reviewer()).toStdString()).empty())
        return true;
    switch (ModalBox::show(this, QString(),
                           QStringLiteral("Your markup is not saved and the drawing is saved without it. "
                                          "Save the markup first?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning)) {
    case QMessageBox::Yes:
        OnSaveMarkup();
        // OnSaveMarkup() returns nothing, so the flag tells how it went: a refused or failed save
        // stops the caller just as Cancel does.
        return m_markupSaved;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void CLookwellView::OnSignature()
{
    if (refusedWhileInput())
        return;
    if (m_markupPerson.isEmpty() || m_markupNode.isEmpty()) {
        ModalBox::show(this, QString(), QStringLiteral("No signature information"), QMessageBox::Ok);
        m_document.SetModifiedFlag(false);
        return;
    }
    // Cleared first because signAndSave() reads this status to tell two failures apart; a value
    // left from an earlier signing would give the wrong outcome.
    m_state.setResultStatus(0);
    switch (signAndSave(m_markupNode, m_markupPerson, m_dateText)) {
    case SignOutcome::InvalidDate:
        m_state.setResultStatus(TitleBlockEditor::NothingWritten);
        ModalBox::show(this, QString(), QStringLiteral("No signature information"), QMessageBox::Ok);
        break;
    case SignOutcome::PictureUnreadable:
        m_state.setResultStatus(TitleBlockEditor::NothingWritten);
        ModalBox::show(this, QString(), QStringLiteral("The signature picture cannot be read: ") + m_markupPerson,
                       QMessageBox::Ok, QMessageBox::Critical);
        return;
    case SignOutcome::SaveFailed:
        m_state.setResultStatus(TitleBlockEditor::NothingWritten);
        // The flag stays, so that closing still asks.
        return;
    case SignOutcome::Signed:
    case SignOutcome::NodeNotFound:
    case SignOutcome::NothingWritten:
        break;
    }
    m_document.SetModifiedFlag(false);
}

void CLookwellView::OnShowApprovalInfo()
{
    Database* database = m_document.database();
    if (!database)
        return;
    if (m_markupFilePath.isEmpty()) {
        ModalBox::show(this, QString(), QStringLiteral("No approval information"), QMessageBox::Ok);
        return;
    }
    CapproveDlg dialog(*database, this);
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog returns reviewers separated by '$'. "A$B$" splits into "A", "B" and an empty
        // entry, so the markup layers of A and B are turned on and those of other reviewers off.
        const QStringList chosen = dialog.result().split(QLatin1Char('$'));
        const QString own = m_state.reviewer();
        for (const auto layer : database->tableRecords("LAYER")) {
            const QString name = QString::fromStdString(database->recordName(layer));
            // The drawing's own layers keep their state; only markup layers follow the choice.
            if (!MarkupLayers::isMarkupLayer(name.toStdString()))
                continue;
            const QString reviewer = CapproveDlg::reviewerOf(name);
            MarkupLayers::setLayerOn(*database, layer, chosen.contains(reviewer));
            // A result without any '$' also ends the active markup when the loop meets the
            // reviewer's own layer, and the markup commands are then disabled by their rules.
            if (reviewer == own && !dialog.result().contains(QLatin1Char('$')))
                m_markupActive = false;
        }
    }
    m_document.ExecuteCommand(QStringLiteral("zoom 1x "), true);
    refreshDisplay();
}

void CLookwellView::OnFileOpen()
{
    const QString path = promptOpenFileName(this, drawingFilter);
    if (path.isEmpty())
        return;
    // Only done once a path has been chosen, so cancelling the dialog keeps the current drawing.
    // If the load then fails, the previous drawing is already down.
    takeDrawingDown();
    if (loadDrawing(path) != Loaded::Yes)
        return;
    finishOpen(QString(), true);
}
