#include "widgets/TransferProgressWindow.h"

#include "foundation/CFunTransferFile.h"
#include "widgets/DlgProgressBar.h"

TransferProgressWindow::TransferProgressWindow(CFunTransferFile* transfer)
    : m_dialog(new DlgProgressBar(tr("File Transfer")))
    , m_transfer(transfer)
{
    connect(m_dialog.data(), &DlgProgressBar::sig_Cancel, this, &TransferProgressWindow::cancel);
    m_dialog->setWindowModality(Qt::NonModal);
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
