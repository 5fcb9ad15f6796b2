/*
 * Operates the wizard through its widgets, finding them by type and object name and reporting each
 * step as a bool. Clicks are delivered synchronously, so a step can check the resulting page right
 * away. The usual path is open(), then the licence or modify page, then folder and choices on the
 * component page, and finally runOperation(), which polls the installing page until its status and
 * running state both fit.
 */
#include "installer/setup/tests/drive/WizardDriver.h"

#include "installer/setup/wizard/QtDlgSetwise.h"
#include "testing/WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

bool WizardDriver::open()
{
    m_dialog.show();
    return m_dialog.checkPrecondition();
}

// `page` must not be null. isVisible() also requires visible parents, so a button on a page that
// is not showing, or in a window not yet opened, is refused.
bool WizardDriver::click(QWidget* page, const char* name)
{
    auto* button = page->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The order of the conditions matters: the click happens only on the licence page, and the last
// check reads the page the click led to.
bool WizardDriver::acceptLicense()
{
    return m_dialog.currentPage() == QtDlgSetwise::LicensePage
        && click(m_dialog.findChild<QPageLicense*>(), "pushButton_Continue")
        && m_dialog.currentPage() == QtDlgSetwise::ComponentPage;
}

bool WizardDriver::continueFromModifyPage(const char* radio)
{
    QWidget* modify = m_dialog.findChild<QPageModify*>();
    auto* button = modify->findChild<QRadioButton*>(QString::fromLatin1(radio));
    if (m_dialog.currentPage() != QtDlgSetwise::ModifyPage || !button || !button->isVisible())
        return false;
    // On the indicator: a radio button takes clicks on its indicator and text only.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    // isChecked() confirms that the click hit the indicator before Continue is pressed with the
    // wrong choice.
    return button->isChecked() && click(modify, "pushButton_Continue")
        && m_dialog.currentPage() == QtDlgSetwise::ComponentPage;
}

// Typed text cannot carry every character (QTest's key clicks stop at the
// first one outside Latin-1), so the text is set as an input method would.
bool WizardDriver::setInstallFolder(const QString& folder)
{
    auto* path = componentPage()->findChild<QLineEdit*>(QStringLiteral("lineEdit_Path"));
    if (!path || !path->isEnabled())
        return false;
    // insert() replaces the selected text and passes through the field's validator and length
    // limit, so the text is compared afterwards to see whether the whole folder was taken.
    path->selectAll();
    path->insert(folder);
    return path->text() == folder;
}

bool WizardDriver::setChoice(const QString& component, int state)
{
    QTreeWidgetItem* found = item(component);
    if (!found)
        return false;
    found->setCheckState(0, static_cast<Qt::CheckState>(state));
    // Setting the check state does not emit itemClicked(), so the signal is sent by hand for the
    // slots that react to a user's click. It follows the state change because a real click also
    // alters the box first.
    emit tree()->itemClicked(found, 0);
    return true;
}

bool WizardDriver::choose(const QString& component)
{
    return setChoice(component, Qt::Checked);
}

bool WizardDriver::startOperation()
{
    return click(componentPage(), "PushBtn_Install") && m_dialog.currentPage() == QtDlgSetwise::InstallingPage;
}

// The text alone is not enough: the page must also have stopped running. An operation that ends
// with another status is waited for until the limit and then gives false.
bool WizardDriver::waitForStatus(const QString& final, std::chrono::milliseconds limit)
{
    return kelto::testing::waitUntil([&] { return status() == final && !installingPage()->isRunning(); }, limit);
}

bool WizardDriver::runOperation(const QString& final, std::chrono::milliseconds limit)
{
    return startOperation() && waitForStatus(final, limit);
}

QString WizardDriver::status() const
{
    return installingPage()->findChild<QLabel*>(QStringLiteral("label_Content"))->text();
}

QPageComponent* WizardDriver::componentPage() const
{
    return m_dialog.findChild<QPageComponent*>();
}

QPageInstalling* WizardDriver::installingPage() const
{
    return m_dialog.findChild<QPageInstalling*>();
}

QTreeWidget* WizardDriver::tree() const
{
    return componentPage()->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Chose"));
}

// The recursive match is needed because components sit below the root item. With equal names the
// first match is used.
QTreeWidgetItem* WizardDriver::item(const QString& component) const
{
    const auto items = tree()->findItems(component, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}
