#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class CFunTransferFile;
class DlgProgressBar;

// The progress window of one transfer batch, "File Transfer", shown modal
// from construction at "Start Prepare Data!", above the modal dialog the
// transfer runs for, so that its Cancel stays within the user's reach. Once the files are
// queued it counts one step per finished file after "Start Translate File!".
// Its Cancel (or its title bar's close) stops the batch, and from then on the
// window offers no cancel. The window closes when this object goes, or
// earlier through close().
class TransferProgressWindow : public QObject {
    Q_OBJECT

public:
    explicit TransferProgressWindow(CFunTransferFile* transfer);
    ~TransferProgressWindow() override;

    // The batch of `files` files is queued; the count starts here.
    void startTransfer(int files);
    // A last step that cannot be stopped: the window offers no cancel.
    void finishWith(int value, const QString& text);
    void close();
    // The user stopped the batch.
    bool cancelled() const { return m_cancelled; }

public slots:
    // One more file is done; `text` (its local path) becomes the status line.
    void slot_IncreaseValue(QString text);

private:
    void cancel();

    QPointer<DlgProgressBar> m_dialog;
    QPointer<CFunTransferFile> m_transfer;
    bool m_cancelled = false;
};
