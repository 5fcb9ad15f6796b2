#pragma once
#include "widgets/ViewBlankTitleBar.h"

class QLabel;
class QPushButton;

// A caption with a title, an optional sub-title and a close button whose
// click is reported as sig_close(); it loads its own style sheet.
class CMyOnlyLableTitleBar : public ViewBlankTitleBar {
    Q_OBJECT

public:
    explicit CMyOnlyLableTitleBar(QWidget* parent = nullptr);

    // An empty sub-title hides the sub-title label.
    void setTitle(const QString& title, const QString& subTitle);

signals:
    void sig_close();

public slots:
    void slot_clicked();

private:
    QLabel* mLabel;
    QLabel* mSubLabel;
    QPushButton* mBut;
};
