#pragma once
#include "widgets/CMyRoundShadowBGDlg.h"

class CMyOnlyLableTitleBar;
class QLabel;

// An OK/Cancel confirmation with a title and one line of text; exec()
// returns 1 for OK and 0 for Cancel or the title bar's close button.
class DlgConfimTips : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    explicit DlgConfimTips(QWidget* parent = nullptr);

    void setTipText(const QString& title, const QString& text);

public slots:
    void slot_ok_clicked();
    void slot_cancel_clicked();

private:
    CMyOnlyLableTitleBar* m_titleBar;
    QLabel* m_label;
};
