#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The licence-agreement page shown before a first installation: the
// agreement text and an agree box that enables Continue. It checks nothing.
class QPageLicense : public QWidget {
    Q_OBJECT
public:
    explicit QPageLicense(QWidget* parent = nullptr);

    void initPage();

signals:
    void signalContinue(int nPage);

private slots:
    void slotBtnContinueClicked();
    void slotCheckAgreeClicked();

private:
    void setupUi();

    QLabel* label_Tittle;
    QTextEdit* textEdit_LicensContent;
    QCheckBox* checkBox_Agree;
    QPushButton* pushButton_Continue;
};
