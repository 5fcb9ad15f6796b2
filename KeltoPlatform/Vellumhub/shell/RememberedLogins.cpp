/*
 * Gives the login dialog its stored entries through short-lived QSettings objects: users(),
 * lastUser(), load() and save() each open the file anew, so nothing is cached between calls and
 * the path is the only state. User names pass through groupOf() on the way into the file and
 * userOf() on the way out, so the two must stay exact inverses. Passwords pass through protect()
 * and unprotect(), which add a Base64 layer because the protected blob is binary and the file
 * holds text.
 */
#include "shell/RememberedLogins.h"

#include "platform/win/DataProtector.h"

#include <QDir>
#include <QSettings>

#include <glog/logging.h>

namespace {

const QString kLastUser = QStringLiteral("LastUser");
const QString kPassword = QStringLiteral("PW");
const QString kIp = QStringLiteral("IP");
const QString kPort = QStringLiteral("Port");
const QString kUrl = QStringLiteral("URL");
const QString kRememberPassword = QStringLiteral("RemeberPasswd");
const QString kAutoLogin = QStringLiteral("AutoLogin");

QString settingsStatusText(QSettings::Status status)
{
    return status == QSettings::FormatError ? QStringLiteral("the file is not in INI format")
                                            : QStringLiteral("the file cannot be read or written");
}

} // namespace

QString RememberedLogins::defaultPath()
{
    return QDir::current().filePath(QStringLiteral("Login.ini"));
}

RememberedLogins::RememberedLogins(QString path)
    : m_path(std::move(path))
{
}

std::unique_ptr<QSettings> RememberedLogins::open() const
{
    auto settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    // The codec must be set before the first key is read or written, because QSettings decodes and
    // encodes the file's text with it.
    settings->setIniCodec("GBK");
    // A crash or a full disk while saving must leave the previous file whole.
    settings->setAtomicSyncRequired(true);
    return settings;
}

// "/" separates groups in QSettings and "%" starts the escapes used here;
// both are escaped so that every user name is one group of its own.
QString RememberedLogins::groupOf(const QString& user)
{
    QString group = user;
    // The percent sign goes first. "a/b" becomes "a%2Fb", while a user really named "a%2Fb"
    // becomes "a%252Fb", so the two keep separate groups. In the other order the "%" of a fresh
    // "%2F" would be escaped again.
    group.replace(QLatin1Char('%'), QLatin1String("%25"));
    group.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return group;
}

QString RememberedLogins::userOf(const QString& group)
{
    QString user = group;
    // Undoes groupOf() in reverse order. "a%252Fb" holds no "%2F" yet, so it ends as "a%2Fb";
    // decoding "%25" first would turn it into "a/b", another user's name.
    user.replace(QLatin1String("%2F"), QLatin1String("/"));
    user.replace(QLatin1String("%25"), QLatin1String("%"));
    return user;
}

QStringList RememberedLogins::users() const
{
    QStringList users;
    // childGroups() lists groups only, so the top-level "LastUser" key is not taken for a user. It
    // returns a list by value, which outlives the temporary settings object.
    for (const QString& group : open()->childGroups())
        users.append(userOf(group));
    return users;
}

QString RememberedLogins::lastUser() const
{
    return open()->value(kLastUser).toString();
}

RememberedLogins::Login RememberedLogins::load(const QString& user) const
{
    const auto settings = open();
    settings->beginGroup(groupOf(user));
    Login login;
    login.url = settings->value(kUrl).toString();
    login.rememberPassword = settings->value(kRememberPassword, false).toBool();
    login.autoLogin = settings->value(kAutoLogin, false).toBool();
    const QString stored = settings->value(kPassword).toString();
    // An empty "PW" means that none was remembered and is no loss. On failure unprotect() leaves
    // login.password untouched, hence empty, and the other fields are still returned.
    if (!stored.isEmpty() && !unprotect(stored, login.password)) {
        login.passwordLost = true;
        LOG(WARNING) << "The remembered password in " << m_path.toStdString()
                     << " cannot be opened for this user; it has to be typed again";
    }
    return login;
}

bool RememberedLogins::save(const QString& user, const Login& login, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (user.isEmpty())
        return fail(QStringLiteral("a login needs a user name"));
    QString storedPassword;
    if (login.rememberPassword && !login.password.isEmpty()) {
        // Protection comes before the file is opened, so a failure here changes nothing on disk.
        // protect() has then already filled in the reason.
        storedPassword = protect(login.password, error);
        if (storedPassword.isEmpty())
            return false;
    }
    const auto settings = open();
    // An unreadable file would be replaced by one holding this login alone.
    if (settings->status() != QSettings::NoError)
        return fail(settingsStatusText(settings->status()));
    // Written before beginGroup(), otherwise the key would land inside the user's group.
    settings->setValue(kLastUser, user);
    settings->beginGroup(groupOf(user));
    // Written even when empty, so that saving without "remember password" erases one stored
    // earlier.
    settings->setValue(kPassword, storedPassword);
    settings->setValue(kIp, QString());
    settings->setValue(kPort, 0);
    settings->setValue(kUrl, login.url);
    settings->setValue(kRememberPassword, login.rememberPassword);
    settings->setValue(kAutoLogin, login.autoLogin);
    settings->endGroup();
    // Forces the write now; left to the destructor, it would come too late for its status to be
    // reported.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return fail(settingsStatusText(settings->status()));
    return true;
}

QString RememberedLogins::protect(const QString& password, QString* error)
{
    std::string reason;
    const std::optional<std::string> blob = kelto::win::DataProtector().protect(password.toStdString(), &reason);
    if (!blob) {
        if (error)
            *error = QStringLiteral("the password cannot be protected: ") + QString::fromStdString(reason);
        return QString();
    }
    return QString::fromLatin1(QByteArray::fromStdString(*blob).toBase64());
}

bool RememberedLogins::unprotect(const QString& stored, QString& password)
{
    // Strict decoding refuses a damaged text as a whole instead of skipping the bad characters and
    // passing a different blob on.
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const std::optional<std::string> plain = kelto::win::DataProtector().unprotect(decoded.decoded.toStdString());
    if (!plain)
        return false;
    password = QString::fromStdString(*plain);
    return true;
}
