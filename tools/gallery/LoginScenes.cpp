/*
 * Photographs the login dialog and then the tenant dialog, feeding canned JSON replies straight
 * into their reply slots so that no server is needed. Message boxes raised by a refusal are caught
 * by an answerer created just before the reply is delivered. A guard object moves the current
 * folder and the key folder to a temporary place around both parts.
 */
#include "LoginScenes.h"

#include "Gallery.h"
#include "GalleryAnswerer.h"

#include "foundation/CfunLanguageManager.h"
#include "shell/DlgLoginMain.h"
#include "shell/DlgTenantChoose.h"
#include "shell/RememberedLogins.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString refusal(const QString& message)
{
    // The scenes pass 200 next to this body, so it is the code 500 inside that marks the refusal.
    return compact({{"code", 500}, {"message", message}, {"data", QJsonValue()}});
}

QJsonObject tenant(const QString& id, const QString& name)
{
    return {{"tenantId", id}, {"tenantName", name}, {"tenantFullname", name}};
}

// The dialogs read "Login.ini" from the current folder and protect passwords
// with the user's key: both live in a folder of their own while the scenes run.
class SceneFolder {
public:
    // The old folder and variable are read in the initialiser list, before the body replaces them.
    SceneFolder()
        : m_savedCurrent(QDir::currentPath())
        , m_savedKeyFolder(qgetenv("KELTO_PROTECT_KEY_DIR"))
    {
        QDir::setCurrent(m_folder.path());
        qputenv("KELTO_PROTECT_KEY_DIR", m_folder.filePath(QStringLiteral("keys")).toUtf8());
    }
    ~SceneFolder()
    {
        // Leaves the temporary folder first: the members are destroyed after this body, and some
        // systems refuse to remove a folder that is still current.
        QDir::setCurrent(m_savedCurrent);
        qputenv("KELTO_PROTECT_KEY_DIR", m_savedKeyFolder);
    }

private:
    QTemporaryDir m_folder;
    QString m_savedCurrent;
    QByteArray m_savedKeyFolder;
};

void shootLogin(Gallery& gallery)
{
    {
        // Runs before any login is saved in the fresh folder, and is gone before the remembered
        // one is written.
        DlgLoginMain empty;
        gallery.shoot(empty, QStringLiteral("login_first_start"));
    }

    RememberedLogins::Login remembered;
    remembered.url = QStringLiteral("https://plm.kelto.example:8443");
    remembered.rememberPassword = true;
    remembered.password = QStringLiteral("Kelto#Draft2024");
    // Saved before the next dialog is built, so that the dialog can find the login when it starts.
    RememberedLogins().save(QStringLiteral("designer01"), remembered);
    DlgLoginMain dialog;
    gallery.shoot(dialog, QStringLiteral("login_remembered_user"));

    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButton_More")), Qt::LeftButton);
    gallery.shoot(dialog, QStringLiteral("login_address_folded"));

    // Created only now, because the earlier pictures are taken directly and need no answerer. The
    // name is queued before the reply that brings up the message.
    GalleryAnswerer answers(gallery);
    answers.expect(QStringLiteral("login_refused_message"));
    dialog.slot_LoginRes(200, refusal(QStringLiteral("wrong user name or password")));
}

void shootTenantChoice(Gallery& gallery)
{
    DlgTenantChoose dialog(QStringLiteral("t-002"), nullptr);
    // The list comes from the reply below instead of a server.
    QObject::disconnect(&dialog, &DlgTenantChoose::signal_FirstShow, &dialog, &DlgTenantChoose::slot_FirstShow);
    // Comes after the disconnect, since the first show would otherwise start the request.
    dialog.show();
    const QJsonArray tenants{tenant("t-001", QStringLiteral("Kelto Engineering")),
                             tenant("t-002", QStringLiteral("Ostrel Tooling")),
                             tenant("t-003", QStringLiteral("Kelto Foundry")),
                             tenant("t-004", QStringLiteral("研发中心"))};
    dialog.slot_RequestRes(200, compact({{"code", 200}, {"message", "ok"}, {"data", tenants}}));
    gallery.shoot(dialog, QStringLiteral("tenant_list"));

    auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    QTest::keyClicks(search, QStringLiteral("Kelto"));
    gallery.shoot(dialog, QStringLiteral("tenant_search"));
    // The filter has to go before the click below, which counts rows. In the full list, in the
    // order of the reply, row 1 is "Ostrel Tooling"; with "Kelto" still typed, the second match
    // would be "Kelto Foundry".
    search->clear();
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    // An item view takes mouse events on its viewport, and visualRect() is in viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());

    GalleryAnswerer answers(gallery);
    answers.expect(QStringLiteral("tenant_refused_message"));
    dialog.slot_ChangeRes(200, refusal(QStringLiteral("tenant is being moved")));
    gallery.shoot(dialog, QStringLiteral("tenant_refused"));
}

} // namespace

void shootLoginScenes(Gallery& gallery)
{
    // The language box offers what the staged setting offers.
    CfunLanguageManager::instance()->loadSetting();
    // The guard needs a name to live until both parts are done; a temporary would restore
    // everything at once. The setting above is loaded while the caller's current folder still
    // applies.
    const SceneFolder folder;
    shootLogin(gallery);
    shootTenantChoice(gallery);
}
