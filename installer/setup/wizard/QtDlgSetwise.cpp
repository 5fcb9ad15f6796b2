/*
 * Drives the installer wizard from start to exit. The component tree is examined first, and its
 * state decides whether the run ends with a prompt, starts at the licence or starts at the choice
 * between adding and removing. The first two pages both lead to the component page, which receives
 * the origin page, the tree and the mode; its install signal then starts the operation and brings
 * up the last page. The pages do not know each other: they emit signals, and this window turns
 * them into page switches.
 */
#include "installer/setup/wizard/QtDlgSetwise.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/wizard/SetwiseResources.h"
#include "shared/modal/ModalAnswerer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

QtDlgSetwise::QtDlgSetwise(QWidget* parent) : CMyRoundShadowBGDlg(parent)
{
    setupUi();
    setFixedSize(700, 650);
    setProperty("CanMove", true);
    loadStyleSheet(this, applicationPath(QStringLiteral("/Skins/Setwise/Setwise/QSS/Setwise.qss")));
    // The tree has to exist before checkPrecondition or a page signal uses it. The pages are
    // handed the raw pointer while ownership stays here.
    m_pComManager = std::make_unique<ComManager>();
    initPages();
}

// Defined here because the header only forward-declares ComManager, and unique_ptr needs the
// complete type to delete it.
QtDlgSetwise::~QtDlgSetwise() = default;

void QtDlgSetwise::setupUi()
{
    setObjectName(QStringLiteral("SetwiseClass"));
    setWindowTitle(QCoreApplication::translate("SetwiseClass", "Setwise"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("widget_Tittle"));
    title->setMaximumHeight(75);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    titleLayout->setSpacing(10);
    titleLayout->setContentsMargins(15, 0, 10, 0);
    auto* logo = new QLabel(title);
    logo->setObjectName(QStringLiteral("label_Log"));
    logo->setFixedSize(108, 75);
    auto* buttons = new QWidget(title);
    buttons->setObjectName(QStringLiteral("widget_2"));
    buttons->setFixedWidth(60);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 0, 0, 5);
    pushButton_Min = new QPushButton(buttons);
    pushButton_Min->setObjectName(QStringLiteral("pushButton_Min"));
    pushButton_Min->setFixedSize(24, 24);
    pushButton_Close = new QPushButton(buttons);
    pushButton_Close->setObjectName(QStringLiteral("pushButton_Close"));
    pushButton_Close->setFixedSize(24, 24);
    // Two buttons of 24 pixels without spacing take 48 of the holder's 60 pixels.
    buttonLayout->addWidget(pushButton_Min);
    buttonLayout->addWidget(pushButton_Close);
    titleLayout->addWidget(logo);
    titleLayout->addStretch();
    titleLayout->addWidget(buttons);
    auto* body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout"));
    body->setSpacing(0);
    body->setContentsMargins(40, 40, 40, 40);
    tabWidget_Main = new QTabWidget(this);
    tabWidget_Main->setObjectName(QStringLiteral("tabWidget_Main"));
    tabWidget_Main->setTabShape(QTabWidget::Rounded);
    body->addWidget(tabWidget_Main);
    layout->addWidget(title);
    layout->addLayout(body);
}

void QtDlgSetwise::initPages()
{
    // With the tab bar hidden the user cannot jump between steps; pages change only through
    // setCurrentIndex.
    tabWidget_Main->tabBar()->hide();
    // The enum values serve as tab indexes, so the pages must be inserted in enum order: an index
    // beyond the current count would merely append. insertTab also reparents the pages, although
    // they are members of this window. That causes no double deletion, because members are
    // destroyed before the base class deletes its children, and each page leaves its parent as it
    // goes.
    tabWidget_Main->insertTab(LicensePage, &m_pageLicense, QStringLiteral("Page_License"));
    tabWidget_Main->insertTab(ModifyPage, &m_pageModify, QStringLiteral("Page_Modify"));
    tabWidget_Main->insertTab(ComponentPage, &m_pageComponent, QStringLiteral("Page_Component"));
    tabWidget_Main->insertTab(InstallingPage, &m_pageInstalling, QStringLiteral("Pag_Installing"));
    tabWidget_Main->setCurrentIndex(LicensePage);
    // slotContinue has two overloads, so qOverload picks the one that fits the signal: the licence
    // page sends no mode, the modify page does.
    connect(&m_pageLicense, &QPageLicense::signalContinue, this, qOverload<int>(&QtDlgSetwise::slotContinue));
    connect(&m_pageModify, &QPageModify::signalContinue, this, qOverload<int, int>(&QtDlgSetwise::slotContinue));
    connect(&m_pageComponent, &QPageComponent::signalInstall, this, &QtDlgSetwise::slotInstall);
    connect(&m_pageComponent, &QPageComponent::signalPrevious, this, &QtDlgSetwise::slotPrevious);
    connect(pushButton_Min, &QPushButton::clicked, this, &QtDlgSetwise::slotBtnMinClicked);
    connect(pushButton_Close, &QPushButton::clicked, this, &QtDlgSetwise::slotBtnCloseClicked);
}

int QtDlgSetwise::currentPage() const
{
    return tabWidget_Main->currentIndex();
}

void QtDlgSetwise::prompt(const QString& text)
{
    QMessageBox box(QMessageBox::Information, tr("Prompt"), text, QMessageBox::Yes, this);
    ModalAnswerer::exec(box);
}

int QtDlgSetwise::run()
{
    // Checked before the window is shown, so a refused start shows the prompt alone and the event
    // loop below is not entered.
    if (!checkPrecondition())
        return 0;
    // show() does not block as exec() would, so the end of the dialog has to be tied to the end of
    // the event loop. A refused close emits no finished signal and the loop goes on.
    connect(this, &QDialog::finished, qApp, &QCoreApplication::quit);
    show();
    return QApplication::exec();
}

bool QtDlgSetwise::checkPrecondition()
{
    ComManager& manager = *m_pComManager;
    // Comes first because it changes the tree: the questions about installed components below are
    // then asked of what is left.
    if (!manager.pruneNotApplicable()) {
        prompt(tr("There may be the following situations that cause the installation of Kelto:")
               + QStringLiteral("\n\n") + tr("1. The installation package file of Kelto is missing")
               + QLatin1Char('\n') + tr("2. There is no CAD software that matches Kelto installed in the system."));
        return false;
    }
    // Nothing installed means a first installation, so the space display starts from the default
    // folder and the modify page needs no set-up.
    if (!manager.isAnyInstalled()) {
        m_pageComponent.updateSpaceInfo(QPageComponent::kDefaultInstallDir);
        tabWidget_Main->setCurrentIndex(LicensePage);
        return true;
    }
    QString folder;
    manager.readInstallDir(folder);
    // "error" is what the registry reading gives for a missing value.
    if (folder.isEmpty() || folder.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0) {
        prompt(tr("Installation directory not found"));
        return false;
    }
    // An existing installation keeps its folder, so the space is worked out for that one and not
    // for the default.
    m_pageComponent.updateSpaceInfo(folder);
    tabWidget_Main->setCurrentIndex(ModifyPage);
    m_pageModify.initPage(&manager);
    return true;
}

void QtDlgSetwise::slotContinue(int nPage)
{
    // Coming from the licence page there is nothing to remove, so the mode is fixed to installing.
    slotContinue(nPage, ComManager::InstallMode);
}

void QtDlgSetwise::slotContinue(int nPage, int nFlag)
{
    // The component page is prepared before it becomes visible, so it does not appear with the
    // state of an earlier visit.
    m_pageComponent.setMode(nPage, m_pComManager.get(), nFlag);
    tabWidget_Main->setCurrentIndex(ComponentPage);
}

void QtDlgSetwise::slotInstall(int nFlag)
{
    m_pageInstalling.startOperation(nFlag, m_pComManager.get());
    tabWidget_Main->setCurrentIndex(InstallingPage);
}

void QtDlgSetwise::slotPrevious(int)
{
    tabWidget_Main->setCurrentIndex(ModifyPage);
}

void QtDlgSetwise::slotBtnMinClicked()
{
    showMinimized();
}

void QtDlgSetwise::slotBtnCloseClicked()
{
    // Goes through QDialog's close handling, which calls reject() for a visible dialog. The check
    // for a running operation therefore covers this button too.
    close();
}

void QtDlgSetwise::reject()
{
    // Returning without calling the base keeps the dialog visible, and QDialog then ignores the
    // close event. Calling the base here would emit finished and quit the event loop in the middle
    // of an operation.
    if (m_pageInstalling.isRunning()) {
        prompt(tr("Please wait until the operation has ended"));
        return;
    }
    CMyRoundShadowBGDlg::reject();
}
