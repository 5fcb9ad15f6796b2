// The view's markup commands, markup files, signing, the choice of whose
// markup shows, and the open dialog.
#include "viewer/CLookwellView.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "viewer/CLookwellDoc.h"
#include "viewer/CapproveDlg.h"
#include "viewer/LookwellAppState.h"
#include "viewer/MarkupFile.h"
#include "viewer/MarkupLayers.h"
#include "viewer/PromptOpenFileName.h"
#include "viewer/ViewerBox.h"

#include <QDate>
#include <QRegularExpression>

using kelto::drawkit::Database;

namespace {

// Each filter is a list of pairs, shown text and pattern, split by '|' and closed by '||'.
const QString markupFilter = QStringLiteral("MarkupFile(*.mkp)|*.mkp|All Files(*.*)|*.*||");
const QString drawingFilter =
    QStringLiteral("DWG files (*.dwg)|*.dwg|DXF files (*.dxf)|*.dxf|All Files (*.*)|*.*||");

// The signing date: the caller's "YYYYMMDD" as "YYYY.MM.DD", else today's;
// empty for a date text of another form.
QString signingDate(const QString& dateText)
{
    if (dateText.isEmpty())
        return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(dateText).hasMatch())
        return {};
    // Only the digits are checked, not the calendar: "12345678" splits into "1234", "56" and "78"
    // and gives "1234.56.78".
    return dateText.left(4) + QLatin1Char('.') + dateText.mid(4, 2) + QLatin1Char('.') + dateText.right(2);
}

} // namespace

void CLookwellView::OnSaveMarkup()
{
    if (refusedWhileInput())
        return;
    const Database* database = m_document.database();
    if (!database)
        return;
    // The default path is taken only while no path is set; OnLoadMarkup sets this member to the
    // file it merged, so a later save goes back to that file.
    if (m_markupSavePath.isEmpty())
        m_markupSavePath = MarkupFile::defaultPath(m_drawingPath);
    const QString target = MarkupFile::withExtension(m_markupSavePath);
    QString error;
    if (!MarkupFile::save(*database, m_state.reviewer(), target, &error)) {
        ViewerBox::show(error, {}, QMessageBox::Critical, QMessageBox::Ok, this);
        return;
    }
    // Reached only once the file is written, so a failed save leaves both members as they were.
    // The path set here lets OnLoadMarkup and OnShowApprovalInfo go on without asking for a file
    // or refusing.
    m_markupSaved = true;
    m_markupFilePath = target;
}

void CLookwellView::OnLoadMarkup()
{
    if (!m_document.database())
        return;
    // A known markup file is merged without asking; a cancelled prompt leaves the path empty and
    // ends the command.
    if (m_markupFilePath.isEmpty())
        m_markupFilePath = promptOpenFileName(this, markupFilter);
    if (m_markupFilePath.isEmpty())
        return;
    bool unreadable = false;
    const QString failure = mergeMarkup(m_markupFilePath, &unreadable);
    if (!failure.isEmpty()) {
        ViewerBox::show(failure, {}, QMessageBox::Critical, QMessageBox::Ok, this);
        return;
    }
    m_markupSavePath = m_markupFilePath;
    refreshDisplay();
}

void CLookwellView::OnSignature()
{
    if (refusedWhileInput())
        return;
    const QString date = signingDate(m_dateText);
    const QString& person = m_markupPerson;
    const QString& node = m_markupNode;
    bool saved = true;
    if (person.isEmpty() || node.isEmpty() || date.isEmpty()) {
        ViewerBox::show(QStringLiteral("No signature information"), {}, QMessageBox::NoIcon, QMessageBox::Ok, this);
    } else {
        // Cleared before the two passes, because signTitleBlock sets the status when the node is
        // missing or nothing was written; clearing it afterwards would lose that result.
        m_state.setResultStatus(0);
        // The blank first pass makes sure the second one finds a field to change.
        if (signTitleBlock(node, QStringLiteral(" "), date))
            saved = SaveDrawing() && saved;
        // SaveDrawing() stands before saved in the expression, so this pass is still written after
        // a failed first save, while one failure is enough to keep saved false.
        if (signTitleBlock(node, person, date))
            saved = SaveDrawing() && saved;
        resetMarkupFlags();
    }
    // A save that failed keeps the flag, so that closing still asks.
    if (saved)
        m_document.SetModifiedFlag(false);
}

void CLookwellView::OnShowApprovalInfo()
{
    Database* database = m_document.database();
    if (!database)
        return;
    if (m_markupFilePath.isEmpty()) {
        ViewerBox::show(QStringLiteral("No approval information"), {}, QMessageBox::NoIcon, QMessageBox::Ok, this);
        return;
    }
    CapproveDlg dialog(*database, this);
    if (dialog.exec() == QDialog::Accepted) {
        // An answer "A$B" gives the entries "A" and "B". The list is searched for whole entries,
        // so choosing "AB" does not switch on the layer of reviewer "A".
        const QStringList chosen = dialog.result().split(QLatin1Char('$'));
        const QString own = m_state.reviewer();
        for (const auto layer : database->tableRecords("LAYER")) {
            const QString name = QString::fromStdString(database->recordName(layer));
            // Layers that carry no markup keep their state; markup layers of reviewers outside the
            // answer are switched off.
            if (!MarkupLayers::isMarkupLayer(name.toStdString()))
                continue;
            const QString reviewer = CapproveDlg::reviewerOf(name);
            MarkupLayers::setLayerOn(*database, layer, chosen.contains(reviewer));
            if (reviewer == own && !dialog.result().contains(QLatin1Char('$')))
                m_markupActive = false;
        }
    }
    m_document.ExecuteCommand(QStringLiteral("zoom 1x "), true);
    refreshDisplay();
}

void CLookwellView::OnFileOpen()
{
    // The path is asked for before the drawing is taken down, so a cancelled prompt leaves the
    // open drawing alone. Once a path is chosen the former drawing is gone, even when the new one
    // fails to load.
    const QString path = promptOpenFileName(this, drawingFilter);
    if (path.isEmpty())
        return;
    takeDrawingDown();
    if (loadDrawing(path) != Loaded::Yes)
        return;
    finishOpen(QString(), true);
}
