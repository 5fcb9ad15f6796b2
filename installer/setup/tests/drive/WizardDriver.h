#pragma once
#include <QString>

#include <chrono>

class QPageComponent;
class QPageInstalling;
class QTreeWidget;
class QTreeWidgetItem;
class QtDlgSetwise;
class QWidget;

// Drives Setwise's wizard as its user does, through the pages' own widgets:
// QTest clicks on the buttons, clicks on the boxes of the component tree.
// Each step says whether it could be done.
class WizardDriver {
public:
    explicit WizardDriver(QtDlgSetwise& dialog) : m_dialog(dialog) {}

    // Shows the window on the page its start chooses; false when it prompted instead.
    bool open();
    // Clicks the button `name` on `page`; false when there is none or it is disabled.
    bool click(QWidget* page, const char* name);
    // Continue on the licence page; whether the component page follows.
    bool acceptLicense();
    // Chooses `radio` ("radioBtn_Add", "radioBtn_UnInstall") on the modify
    // page and continues; whether the component page follows.
    bool continueFromModifyPage(const char* radio);
    // The user's entry of the installation folder; whether the field holds it.
    bool setInstallFolder(const QString& folder);
    // The user's click on a component's box, leaving it in `state`; false
    // when the tree shows no such component.
    bool setChoice(const QString& component, int state);
    bool choose(const QString& component);
    // The component page's button; whether the installing page follows.
    bool startOperation();
    // Waits until the operation has ended with the status `final`.
    bool waitForStatus(const QString& final, std::chrono::milliseconds limit);
    // Both: the operation started and ended with `final`.
    bool runOperation(const QString& final, std::chrono::milliseconds limit);

    QString status() const;
    QPageComponent* componentPage() const;
    QPageInstalling* installingPage() const;
    QTreeWidget* tree() const;
    QTreeWidgetItem* item(const QString& component) const;

private:
    QtDlgSetwise& m_dialog;
};
