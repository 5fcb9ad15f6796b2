#pragma once
#include "widgets/ViewBlankTitleBar.h"

class QLabel;
class QPushButton;

// The save wizard's title bar: its title and the tenant, the two step
// buttons and the close button. The current step's button carries the
// dynamic property "current", which the wizard's style sheet shows; the
// buttons only report clicks, the wizard moves the mark with setStep.
class ViewSaveTitleBar : public ViewBlankTitleBar {
    Q_OBJECT

public:
    explicit ViewSaveTitleBar(QWidget* parent = nullptr);

    // An empty text hides the subtitle.
    void setSubTitle(const QString& text);
    // 1 marks the document step, anything else the EBOM step.
    void setStep(int step);

signals:
    void signal_EbomClicked();
    void signal_DocClicked();
    void signal_CloseClicked();

public slots:
    void on_pushButton_Ebom_clicked();
    void on_pushButton_Doc_clicked();
    void on_pushButton_close_clicked();

private:
    static void markCurrent(QPushButton* button, bool current);

    QLabel* m_subTitle;
    QPushButton* m_ebomStep;
    QPushButton* m_docStep;
};
