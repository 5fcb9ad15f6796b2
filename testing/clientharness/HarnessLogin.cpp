/*
 * Queues the steps that log a user in, or leave the login, for the answerer to play when the
 * dialogs appear. expectIn adds two steps in the order the dialogs come, login then tenant, and
 * each waits with whenReady before it presses its button. Nothing is typed or clicked at the call
 * itself, so it has to precede the dialogs.
 */
#include "testing/clientharness/HarnessLogin.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

namespace {

const QString kLoginDialog = QStringLiteral("DlgLoginMain");
const QString kTenantDialog = QStringLiteral("DlgTenantChoose");

// "***" is masked and "ab*" is not; an empty text counts as masked, so an empty password does not
// hold up the login.
bool isMasked(const QString& shown)
{
    return std::all_of(shown.begin(), shown.end(), [](QChar c) { return c == QLatin1Char('*'); });
}

// The row of the tenant list that shows `name`; -1 when there is none.
int tenantRow(const QListView& list, const QString& name)
{
    // A list that has no model yet has no rows, so the caller goes on polling.
    const QAbstractItemModel* model = list.model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

} // namespace

void HarnessLogin::expectIn(HarnessAnswerer& answerer) const
{
    // The steps run after this call has returned, so they hold their own copy of the login.
    const HarnessLogin login = *this;
    answerer.expect(kLoginDialog, [login](QDialog& dialog, HarnessAnswerer& user) {
        user.typeText(dialog, QStringLiteral("lineEdit_URL"), login.serverUrl);
        user.typeText(dialog, QStringLiteral("comboBox_User"), login.userName);
        user.typeText(dialog, QStringLiteral("lineEdit_PW"), login.password);
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_PW"));
        // The field masks what was typed after a moment; the user presses "Login" then.
        user.whenReady(dialog, [password] { return !password || isMasked(password->text()); },
                       [&dialog, &user, login] {
                           if (login.pictures)
                               user.takePicture(dialog, QStringLiteral("login"));
                           user.click(dialog, QStringLiteral("pushButton_Ok"));
                       });
    });
    answerer.expect(kTenantDialog, [login](QDialog& dialog, HarnessAnswerer& user) {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        if (!list) {
            user.addFailure(QStringLiteral("the tenant dialog has no list"));
            return;
        }
        user.whenReady(dialog, [list, login] { return tenantRow(*list, login.tenantName) >= 0; },
                       [&dialog, &user, list, login] {
                           // The row is looked up again, because the list may have changed since
                           // it was found ready.
                           list->setCurrentIndex(list->model()->index(tenantRow(*list, login.tenantName), 0));
                           if (login.pictures)
                               user.takePicture(dialog, QStringLiteral("tenant"));
                           user.click(dialog, QStringLiteral("pushButton_ok"));
                       });
    });
}

void HarnessLogin::expectExit(HarnessAnswerer& answerer)
{
    answerer.expect(kLoginDialog, HarnessAnswerer::press(QStringLiteral("pushButton_Cancel")));
}
