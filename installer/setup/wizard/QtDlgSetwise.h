#pragma once
#include "installer/setup/wizard/CMyRoundShadowBGDlg.h"
#include "installer/setup/wizard/QPageComponent.h"
#include "installer/setup/wizard/QPageInstalling.h"
#include "installer/setup/wizard/QPageLicense.h"
#include "installer/setup/wizard/QPageModify.h"

#include <memory>

class ComManager;
class QPushButton;
class QTabWidget;

// Setwise's main window: a fixed-size card holding the four pages as the
// steps of a wizard (a tab widget without its tab bar), switched on the
// pages' signals. It owns the component tree. While an operation runs it
// cannot be closed.
class QtDlgSetwise : public CMyRoundShadowBGDlg {
    Q_OBJECT
public:
    enum Page { LicensePage = 0, ModifyPage = 1, ComponentPage = 2, InstallingPage = 3 };

    explicit QtDlgSetwise(QWidget* parent = nullptr);
    ~QtDlgSetwise() override;

    // Shows the window on its first page and runs the event loop; 0 at once
    // when there is nothing to offer.
    int run();
    // Chooses the first page: the licence page for a first installation, the
    // modify page when something is installed; false (after a prompt) when
    // nothing applies or the installation folder is not found.
    bool checkPrecondition();
    void initPages();

    ComManager* comManager() const { return m_pComManager.get(); }
    int currentPage() const;

public slots:
    void slotContinue(int nPage);
    void slotContinue(int nPage, int nFlag);
    void slotInstall(int nFlag);
    void slotPrevious(int nFlag);
    void slotBtnMinClicked();
    void slotBtnCloseClicked();

protected:
    // Closing (the close button, the window's close, Escape) is refused while
    // an operation runs: its workers would be left running.
    void reject() override;

private:
    void setupUi();
    void prompt(const QString& text);

    QPageComponent m_pageComponent;
    QPageLicense m_pageLicense;
    QPageModify m_pageModify;
    QPageInstalling m_pageInstalling;
    QTabWidget* tabWidget_Main;
    QPushButton* pushButton_Min;
    QPushButton* pushButton_Close;
    std::unique_ptr<ComManager> m_pComManager;
};
