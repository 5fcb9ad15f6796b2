#pragma once
#include <QWidget>

class ComManager;
class QPushButton;
class QRadioButton;

// Offered when components are installed: add (install more) or remove.
class QPageModify : public QWidget {
    Q_OBJECT
public:
    explicit QPageModify(QWidget* parent = nullptr);

    // Offers only the removal when everything is installed.
    void initPage(ComManager* manager);
    int flag() const { return m_nFlag; }

signals:
    void signalContinue(int nPage, int nFlag);

private slots:
    void slotBtnContinueClicked();
    void slotRadioBtnClicked();

private:
    void setupUi();

    QRadioButton* radioBtn_Add;
    QRadioButton* radioBtn_UnInstall;
    QPushButton* pushButton_Continue;
    int m_nFlag = 0;
};
