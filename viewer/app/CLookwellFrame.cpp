/*
 * Holds the viewer's window together: it owns the document, shows the view on it, and links the
 * toolbar and status bar to the view and the host services. Closing is its main logic:
 * closeEvent() first has a running command ended, then has changes saved or given up, and only
 * then calls the close handler. An unattended close takes the same path but closes modal windows
 * and asks nothing.
 */
#include "viewer/app/CLookwellFrame.h"

#include "shared/modal/ModalBox.h"
#include "viewer/app/CLookwellBar.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QStatusBar>

CLookwellFrame::CLookwellFrame(LookwellAppState& state, QWidget* parent)
    : QMainWindow(parent),
      m_state(state),
      m_document(std::make_unique<CLookwellDoc>()),
      m_view(new CLookwellView(*m_document, state, this)),
      m_bar(new CLookwellBar(this))
{
    setCentralWidget(m_view);
    setWindowTitle(QStringLiteral("Sheetglass"));
    resize(1024, 768);
    m_bar->setAllowedAreas(Qt::AllToolBarAreas);
    m_bar->setButtonVisible(CLookwellBar::OpenButton, false);
    addToolBar(Qt::TopToolBarArea, m_bar);
    CLookwellView* view = m_view;
    m_bar->setTarget([view](int id) { return view->isCommandEnabled(id); }, [view](int id) { view->runCommand(id); });
    connect(m_view, &CLookwellView::commandStatesChanged, m_bar, &CMyToolBar::refreshStates);
    showProgressInStatusBar();
}

// The view goes with the window's children, before the document it shows.
CLookwellFrame::~CLookwellFrame()
{
    // The display holds a pointer to this window's status bar, and the host services belong to the
    // shared state, so it is removed before the bar goes.
    m_state.hostServices().setProgressDisplay({});
    // The base class would delete the view only after m_document is destroyed, while the view
    // still refers to it. Qt takes a deleted child off its parent, so it is not deleted twice.
    delete m_view;
}

// A read holds the window's thread, so the bar is painted at once rather
// than when the read is over.
void CLookwellFrame::showProgressInStatusBar()
{
    QStatusBar* bar = statusBar();
    m_state.hostServices().setProgressDisplay([bar](const QString& text) {
        bar->showMessage(text);
        bar->repaint();
    });
}

void CLookwellFrame::EnablePrintButtons(std::uint32_t flag)
{
    m_printButtonsShown = flag;
    for (const int place : {CLookwellBar::PrintButton, CLookwellBar::PrintPreviewButton, CLookwellBar::PageSetupButton})
        m_bar->setButtonVisible(place, flag != 0);
    if (flag == 0)
        m_bar->setButtonVisible(CLookwellBar::PrintSeparator, false);
}

void CLookwellFrame::closeUnattended()
{
    // Must come first, since close() runs closeEvent() before it returns.
    setUnattended();
    close();
}

void CLookwellFrame::closeEvent(QCloseEvent* event)
{
    // Ignored at the start, so that each early return leaves the window open.
    event->ignore();
    // A command ends once its input loop returns, one in a dialog of its own
    // with that dialog (which only an unattended close ends): the close comes
    // back after it.
    const bool retryAfterCommand = m_document->commandRunning()
        && (m_unattended || m_view->commandInput().state() != ViewCommandInput::NoRequest);
    // For a command waiting for a point, mayClose() cancels the request and answers false, and the
    // queued close() tries again once control is back in an event loop. A Cancel in the save
    // question is not retried, because that question comes only when no command runs.
    if (!mayClose()) {
        if (retryAfterCommand)
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    event->accept();
    if (m_closeHandler)
        m_closeHandler();
}

bool CLookwellFrame::mayClose()
{
    return commandEnded() && saveModified();
}

bool CLookwellFrame::commandEnded()
{
    if (m_unattended)
        rejectModalWindows();
    if (!m_document->commandRunning())
        return true;
    if (m_view->commandInput().state() != ViewCommandInput::NoRequest)
        m_view->cancelCommand();
    // False even after cancelling: the command is still on the call stack and ends only when its
    // input loop returns.
    return false;
}

bool CLookwellFrame::saveModified()
{
    if (!m_document->IsModified() || m_unattended)
        return true;
    const QString name = QFileInfo(m_view->drawingPath()).fileName();
    switch (ModalBox::show(
        this, QString(), QStringLiteral("Save changes to %1?").arg(name.isEmpty() ? QStringLiteral("Untitled") : name),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning)) {
    case QMessageBox::Yes:
        // Saving the drawing is tried only when the markup step answers true; if either fails, the
        // window stays open.
        return m_view->offerToSaveMarkup() && m_view->SaveDrawing();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void CLookwellFrame::rejectModalWindows()
{
    // Closing one modal window can uncover another, so the topmost is asked for each time. One
    // that refuses to close ends the loop, which would otherwise never finish.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (!modal->close())
            break;
    }
}
