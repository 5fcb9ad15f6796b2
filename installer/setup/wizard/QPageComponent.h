#pragma once
#include <QString>
#include <QWidget>

class ComManager;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The components to install or remove as a tri-state tree, the installation
// folder and the disk space. Checking anything for installation brings the
// platform along.
class QPageComponent : public QWidget {
    Q_OBJECT
public:
    explicit QPageComponent(QWidget* parent = nullptr);

    // Sets the page up for `nFlag` (0 install, 2 uninstall), reached from the
    // licence page (`nPage` 0, with the folder tab) or the modify page (with
    // Previous): the tree refilled, every choice cleared.
    void setMode(int nPage, ComManager* manager, int nFlag);
    void updateSpaceInfo(const QString& path);

    // The folder a first installation proposes (the Windows build's
    // "C:/Program Files/Merrow/Kelto/").
    static const QString kDefaultInstallDir;

signals:
    void signalInstall(int nFlag);
    void signalPrevious(int nFlag);

private slots:
    void slotBtnInstallClicked();
    void slotBtnPreviousClicked();
    void slotBtnBrowseClicked();
    void slotTextChanged(const QString& text);
    void slotTreeCheckChanged(QTreeWidgetItem* item, int column);

private:
    void setupUi();
    QWidget* makeChoiceTab();
    QWidget* makePathTab();
    void addSpaceRow(QLayout* layout, const char* labelName, const char* text, QLabel*& value, const char* valueName);
    void clearChoices();
    void prompt(const QString& text);

    QTabWidget* tabWidget;
    QWidget* tab_InstallPath;
    QLabel* label_ChoseTitle;
    QTreeWidget* treeWidget_Chose;
    QGroupBox* groupBox_Descrip;
    QLineEdit* lineEdit_Path;
    QPushButton* PushBtn_Browse;
    QLabel* label_LocalSpace;
    QLabel* label_TotalDriveSpace;
    QLabel* label_AvailDriveSpace;
    QPushButton* PushBtn_Previous;
    QPushButton* PushBtn_Install;

    QTreeWidgetItem* m_pRootItem = nullptr;
    QTreeWidgetItem* m_pPlatformItem = nullptr;
    ComManager* m_pComManager = nullptr;
    int m_nFlag = -1;
};
