/*
 * Checks how remembered logins are written to Login.ini and read back, with neither dialog nor
 * server. Logins are saved through RememberedLogins and then read through it again, or through
 * plain QSettings where the stored keys themselves matter. The sandbox gives each test its own
 * current folder and its own key folder, so the file starts out absent and a password opens only
 * under the key it was saved with. Damage is done behind the class's back, in the file or by
 * switching the key folder.
 */
#include "LoginSandbox.h"

#include "shell/RememberedLogins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <vector>

namespace login_tests {
namespace {

using Login = RememberedLogins::Login;

const QString kPassword = QStringLiteral("Kelto#Draft2024");

// A login with both flags on, so that saving it keeps the password; tests that want less switch
// the flags off afterwards.
Login rememberedLogin(const QString& url)
{
    Login login;
    login.url = url;
    login.rememberPassword = true;
    login.autoLogin = true;
    login.password = kPassword;
    return login;
}

// Rewrites one value of the file as another program (or a user's editor) would.
void setStoredValue(const QString& path, const QString& key, const QString& value)
{
    // The settings object is local because its destructor writes the change out: the file is up to
    // date when the function returns.
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
}

class RememberedLoginsTest : public LoginSandbox {};

TEST_F(RememberedLoginsTest, NoFileMeansNoUsers)
{
    const RememberedLogins logins;
    EXPECT_TRUE(logins.users().isEmpty());
    EXPECT_TRUE(logins.lastUser().isEmpty());
    const Login login = logins.load(QStringLiteral("alice01"));
    EXPECT_TRUE(login.url.isEmpty());
    EXPECT_FALSE(login.rememberPassword);
    EXPECT_FALSE(login.autoLogin);
    EXPECT_TRUE(login.password.isEmpty());
    // Having no password stored is not the same as having lost one; passwordLost is kept for a
    // stored password that does not open.
    EXPECT_FALSE(login.passwordLost);
}

TEST_F(RememberedLoginsTest, RemembersALoginInTheCurrentFolderWithoutTheClearPassword)
{
    const RememberedLogins logins;
    EXPECT_EQ(logins.path(), loginIni());
    QString error;
    ASSERT_TRUE(logins.save(QStringLiteral("alice01"), rememberedLogin(QStringLiteral("https://plm.local")), &error))
        << error.toStdString();

    // Searches the raw bytes rather than single values, so the clear password would be found under
    // whatever key it had been written.
    EXPECT_FALSE(fileBytes(loginIni()).contains(kPassword.toUtf8()));
    // These keys and their spelling are the file format. Renaming one, "RemeberPasswd" included,
    // would leave the values in files already written unread.
    QSettings raw(loginIni(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("LastUser").toString(), "alice01");
    EXPECT_FALSE(raw.value("alice01/PW").toString().isEmpty());
    EXPECT_EQ(raw.value("alice01/IP").toString(), "");
    EXPECT_EQ(raw.value("alice01/Port").toInt(), 0);
    EXPECT_EQ(raw.value("alice01/URL").toString(), "https://plm.local");
    EXPECT_EQ(raw.value("alice01/RemeberPasswd").toString(), "true");
    EXPECT_EQ(raw.value("alice01/AutoLogin").toString(), "true");

    // Loaded through a new object, so the values must come from the file and not from anything the
    // first one kept.
    const Login loaded = RememberedLogins().load(QStringLiteral("alice01"));
    EXPECT_EQ(loaded.password, kPassword);
    EXPECT_FALSE(loaded.passwordLost);
    EXPECT_EQ(loaded.url, "https://plm.local");
    EXPECT_TRUE(loaded.rememberPassword);
    EXPECT_TRUE(loaded.autoLogin);
}

TEST_F(RememberedLoginsTest, KeepsNoPasswordUnlessAskedTo)
{
    // The password stays set in the login handed over; it is up to save to leave it out when the
    // flag is off.
    Login login = rememberedLogin(QStringLiteral("https://plm.local"));
    login.rememberPassword = false;
    login.autoLogin = false;
    ASSERT_TRUE(RememberedLogins().save(QStringLiteral("alice01"), login));

    QSettings raw(loginIni(), QSettings::IniFormat);
    // The key has to exist with an empty value. contains is asked first, because value() gives an
    // empty string for a missing key as well.
    EXPECT_TRUE(raw.contains("alice01/PW"));
    EXPECT_EQ(raw.value("alice01/PW").toString(), "");
    const Login loaded = RememberedLogins().load(QStringLiteral("alice01"));
    EXPECT_TRUE(loaded.password.isEmpty());
    EXPECT_FALSE(loaded.passwordLost);
    EXPECT_FALSE(loaded.rememberPassword);
}

TEST_F(RememberedLoginsTest, SavingOneUserLeavesTheOthersAsTheyWere)
{
    const RememberedLogins logins;
    ASSERT_TRUE(logins.save(QStringLiteral("alice01"), rememberedLogin(QStringLiteral("https://a.local"))));
    // Bob is first saved without a password and then again with one, so the second save has to
    // update his entry: users() still lists two names, not three.
    Login bob;
    bob.url = QStringLiteral("https://b.local");
    ASSERT_TRUE(logins.save(QStringLiteral("bob00001"), bob));
    Login again = rememberedLogin(QStringLiteral("https://b2.local"));
    again.password = QStringLiteral("Another#Pass1");
    ASSERT_TRUE(logins.save(QStringLiteral("bob00001"), again));

    EXPECT_EQ(logins.users(), QStringList({"alice01", "bob00001"}));
    EXPECT_EQ(logins.lastUser(), "bob00001");
    const Login alice = logins.load(QStringLiteral("alice01"));
    EXPECT_EQ(alice.url, "https://a.local");
    EXPECT_EQ(alice.password, kPassword);
    EXPECT_TRUE(alice.autoLogin);
    EXPECT_EQ(logins.load(QStringLiteral("bob00001")).password, "Another#Pass1");
}

// User names that the INI format reads as paths or as its own sections.
TEST_F(RememberedLoginsTest, EveryUserNameIsAGroupOfItsOwn)
{
    // "design/lead" would be a key inside the group "design", and "design%2Flead" is what simple
    // escaping would turn it into, so the escape sign needs escaping too. "General" is a section
    // the format treats specially, "Design" differs from "design" only in case, and the last name
    // holds a single backslash.
    const QStringList names = {"design", "design/lead", "design%2Flead", "General", "Design", "设计师01", "a\\b"};
    const RememberedLogins logins;
    for (const QString& name : names)
        ASSERT_TRUE(logins.save(name, rememberedLogin("https://" + name + ".local"))) << name.toStdString();

    QStringList listed = logins.users();
    // Both lists are sorted, since only the set of names matters here and not the order users()
    // gives.
    listed.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(listed, expected);
    // Reads start after the last save, so a name that overwrote an earlier one shows up as a wrong
    // address.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const Login login = logins.load(name);
        EXPECT_EQ(login.url, "https://" + name + ".local");
        EXPECT_EQ(login.password, kPassword);
    }
    EXPECT_EQ(logins.lastUser(), names.last());
}

TEST_F(RememberedLoginsTest, APasswordThatDoesNotOpenHereIsLost)
{
    const QString path = loginIni();
    // spoil runs between save and load. The first case leaves the file alone and changes the key,
    // the others keep the key and change the stored password.
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"another account's key", [this] { useKeyFolder(QStringLiteral("other-account-keys")); }},
        {"a changed byte",
         [path] {
             QSettings raw(path, QSettings::IniFormat);
             QByteArray blob = QByteArray::fromBase64(raw.value("alice01/PW").toByteArray());
             // XOR with a value other than zero is certain to change the byte, while the length
             // stays the same.
             blob[blob.size() / 2] = char(blob[blob.size() / 2] ^ 0x5a);
             raw.setValue("alice01/PW", QString::fromLatin1(blob.toBase64()));
         }},
        {"not Base64", [path] { setStoredValue(path, "alice01/PW", "@@not*base64@@"); }},
        {"cut short", [path] { setStoredValue(path, "alice01/PW", "S1BEMQ=="); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh: the file still holds the previous damage, and the first case
        // leaves another key folder in use.
        QFile::remove(path);
        useKeyFolder(QStringLiteral("keys"));
        ASSERT_TRUE(RememberedLogins().save(QStringLiteral("alice01"), rememberedLogin("https://plm.local")));
        c.spoil();

        const Login login = RememberedLogins().load(QStringLiteral("alice01"));
        EXPECT_TRUE(login.passwordLost);
        EXPECT_TRUE(login.password.isEmpty());
        // Only the password is lost. The address and the flag stay, so the user has just the
        // password to type again.
        EXPECT_EQ(login.url, "https://plm.local");
        EXPECT_TRUE(login.rememberPassword);
    }
}

TEST_F(RememberedLoginsTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A folder in the place of Login.ini cannot be opened as a file, on whatever account the test
    // runs. save has to report that and leave it where it is.
    ASSERT_TRUE(QDir().mkpath(loginIni()));
    QString error;
    EXPECT_FALSE(RememberedLogins().save(QStringLiteral("alice01"), rememberedLogin("https://plm.local"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(loginIni()).isDir());
}

TEST_F(RememberedLoginsTest, AnEmptyUserNameIsRefused)
{
    QString error;
    EXPECT_FALSE(RememberedLogins().save(QString(), rememberedLogin("https://plm.local"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The refusal comes before anything is written: the file is not even created.
    EXPECT_FALSE(QFile::exists(loginIni()));
}

} // namespace
} // namespace login_tests
