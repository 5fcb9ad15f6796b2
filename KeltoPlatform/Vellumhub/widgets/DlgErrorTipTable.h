#pragma once
#include "widgets/CMyRoundShadowBGDlg.h"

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

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    CMyOnlyLableTitleBar* m_titleBar;
    QStandardItemModel* m_model;
};
