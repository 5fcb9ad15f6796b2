/*
 * Lets the user choose between adding and removing components. The choice is kept as a ComManager
 * mode in m_nFlag, which is set by initPage from what is installed, updated on each click of a
 * radio button and sent along when Continue is pressed. The owner has to call initPage before the
 * page is used, since construction alone does not set a mode.
 */
#include "installer/setup/wizard/QPageModify.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/wizard/SetwiseResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QPageModify::QPageModify(QWidget* parent) : QWidget(parent)
{
    setupUi();
    loadStyleSheet(this, applicationPath(QStringLiteral("/Skins/Setwise/PagModify/QSS/PagModify.qss")));
    // This only sets the look: setChecked emits toggled, not clicked, so m_nFlag keeps its initial
    // 0 until initPage or a click assigns it.
    radioBtn_Add->setChecked(true);
    connect(pushButton_Continue, &QPushButton::clicked, this, &QPageModify::slotBtnContinueClicked);
    connect(radioBtn_Add, &QRadioButton::clicked, this, &QPageModify::slotRadioBtnClicked);
    connect(radioBtn_UnInstall, &QRadioButton::clicked, this, &QPageModify::slotRadioBtnClicked);
}

void QPageModify::setupUi()
{
    setObjectName(QStringLiteral("QPageModify"));
    resize(679, 547);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel(tr("Please select some of the installation or uninstall operations"), this);
    title->setObjectName(QStringLiteral("label_Title"));
    auto* gap = new QWidget(this);
    gap->setObjectName(QStringLiteral("widget"));
    gap->setMinimumHeight(40);
    // Both radio buttons have the page as parent, which makes them exclusive in Qt: checking one
    // unchecks the other.
    radioBtn_Add = new QRadioButton(tr("Add/Install"), this);
    radioBtn_Add->setObjectName(QStringLiteral("radioBtn_Add"));
    radioBtn_UnInstall = new QRadioButton(tr("UnInstall"), this);
    radioBtn_UnInstall->setObjectName(QStringLiteral("radioBtn_UnInstall"));
    pushButton_Continue = new QPushButton(tr("Continue"), this);
    pushButton_Continue->setObjectName(QStringLiteral("pushButton_Continue"));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(0);
    buttons->addStretch();
    buttons->addWidget(pushButton_Continue);
    layout->addWidget(title);
    layout->addWidget(gap);
    layout->addWidget(radioBtn_Add);
    layout->addWidget(radioBtn_UnInstall);
    layout->addStretch();
    layout->addLayout(buttons);
}

void QPageModify::initPage(ComManager* manager)
{
    const bool everythingInstalled = manager->isAllInstalled();
    // A hidden Add button must not stay selected, so the check moves to the removal when
    // everything is installed. With anything left to install, Add is shown and preselected.
    radioBtn_Add->setVisible(!everythingInstalled);
    (everythingInstalled ? radioBtn_UnInstall : radioBtn_Add)->setChecked(true);
    // Set by hand because the check above triggers no clicked signal; without this, Continue could
    // send a mode that differs from the button shown as selected.
    m_nFlag = everythingInstalled ? ComManager::UninstallMode : ComManager::InstallMode;
}

void QPageModify::slotRadioBtnClicked()
{
    if (radioBtn_UnInstall->isChecked())
        m_nFlag = ComManager::UninstallMode;
    else if (radioBtn_Add->isChecked())
        m_nFlag = ComManager::InstallMode;
}

void QPageModify::slotBtnContinueClicked()
{
    // The 1 equals QtDlgSetwise::ModifyPage, the page the user came from.
    emit signalContinue(1, m_nFlag);
}
