#include "widgets/TransferProgressWindow.h"

#include "foundation/CFunTransferFile.h"
#include "widgets/DlgProgressBar.h"
#include "widgets/DlgLoading_Gen.h"

#include <QApplication>

namespace {

// The dialog the transfer runs for: the modal one the user is in, which the
// window stays above. Not the loading overlay, which closes by itself and
// would take the window with it.
QWidget* runningDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    return qobject_cast<DlgLoading_Gen*>(modal) ? nullptr : modal;
}

} // namespace

TransferProgressWindow::TransferProgressWindow(CFunTransferFile* transfer)
    : m_dialog(new DlgProgressBar(tr("File Transfer"), runningDialog()))
    , m_transfer(transfer)
{
    connect(m_dialog.data(), &DlgProgressBar::sig_Cancel, this, &TransferProgressWindow::cancel);
    // Every caller runs inside a modal dialog, which blocks input to any
    // window that is not modal above it: without this, Cancel could not be
    // clicked, and the caller's own buttons could start a second transfer.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->show();
    m_dialog->setMaximum(100);
    m_dialog->setValue(1, tr("Start Prepare Data!"));
}

TransferProgressWindow::~TransferProgressWindow()
{
    close();
}

void TransferProgressWindow::startTransfer(int files)
{
    if (!m_dialog)
        return;
    m_dialog->setMaximum(files + 2);
    m_dialog->setValue(2, tr("Start Translate File!"));
}

void TransferProgressWindow::finishWith(int value, const QString& text)
{
    if (!m_dialog)
        return;
    m_dialog->setCancellable(false);
    m_dialog->setValue(value, text);
}

void TransferProgressWindow::close()
{
    if (!m_dialog)
        return;
    m_dialog->close();
    m_dialog->deleteLater();
    m_dialog.clear();
}

void TransferProgressWindow::slot_IncreaseValue(QString text)
{
    if (m_dialog)
        m_dialog->slot_IncreaseValue(text);
}

void TransferProgressWindow::cancel()
{
    m_cancelled = true;
    if (m_dialog)
        m_dialog->setCancellable(false);
    if (m_transfer)
        m_transfer->cancel();
}
