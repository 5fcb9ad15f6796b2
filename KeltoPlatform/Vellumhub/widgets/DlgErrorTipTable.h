#pragma once
#include "foundation/TransResInfo.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QVector>

class CMyOnlyLableTitleBar;
class QStandardItemModel;

// A scrolling list of messages with OK (exec() returns 1, "go on") and Cancel
// or the title bar's close button (0). Rows are plain text, in the order given.
class DlgErrorTipTable : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    explicit DlgErrorTipTable(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Appends one row per message after the rows already shown.
    void setErrorList(const QStringList& messages);

    // Shows one row per line and waits for the user.
    static void showLines(const QStringList& lines);
    // Shows the failed files of a transfer batch, one row "local path:reason"
    // each, then the batch's error text when there is one, and waits for the
    // user.
    static void showTransferFailures(const QVector<TransResInfo>& results, const QString& error);

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    CMyOnlyLableTitleBar* m_titleBar;
    QStandardItemModel* m_model;
};
