#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// The logins the login dialog remembers, in "Login.ini" (Qt's INI format,
// GBK): the last user under "LastUser" and one group per user with the
// server address ("URL"), the two check boxes ("RemeberPasswd", "AutoLogin"),
// the unused "IP" and "Port", and "PW", the password protected for the
// current user (kelto::win::DataProtector) as Base64, or empty. No password
// is ever written in clear text.
//
// A save rewrites the file atomically and changes only "LastUser" and the
// saved user's own group. Any user name is a group of its own: names that the
// INI format would read as a path ("a/b") are stored escaped, so they never
// share or nest into another user's group.
class RememberedLogins {
public:
    struct Login {
        QString url;
        bool rememberPassword = false;
        bool autoLogin = false;
        // In clear, in memory only; empty when none was remembered.
        QString password;
        // A password was remembered but does not open for this user here
        // (another account or machine, or a changed file): it has to be typed again.
        bool passwordLost = false;
    };

    // "Login.ini" in the process's current folder.
    static QString defaultPath();

    explicit RememberedLogins(QString path = defaultPath());

    const QString& path() const { return m_path; }
    // The remembered users in the file's group order.
    QStringList users() const;
    // Empty when absent.
    QString lastUser() const;
    // Missing keys read as empty texts and false; a user without a group reads
    // as an empty login.
    Login load(const QString& user) const;
    // Makes `user` the last user and replaces its group with `login`; the
    // password is kept (protected) only when login.rememberPassword is set.
    // False with a reason when nothing could be saved; the file is then as it was.
    bool save(const QString& user, const Login& login, QString* error = nullptr) const;

private:
    std::unique_ptr<QSettings> open() const;
    static QString groupOf(const QString& user);
    static QString userOf(const QString& group);
    static QString protect(const QString& password, QString* error);
    static bool unprotect(const QString& stored, QString& password);

    QString m_path;
};
