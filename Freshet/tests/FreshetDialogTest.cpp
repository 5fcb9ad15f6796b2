// The administrator's window offscreen: the server field checks, the port's
// range, "生成", the about entry and the hidden upload button.
#include "Freshet/dialogs/CFreshetDlg.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using kelto::testing::readFile;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

namespace {

// An answer that reads nothing from the dialog and just returns the given button.
ScriptedAnswerer::Answer press(QMessageBox::StandardButton button)
{
    return [button](QDialog&) { return int(button); };
}

// A dialog on an install tree whose updater's folder has a configuration
// naming one installed file.
class FreshetDialogTest : public ::testing::Test {
protected:
    // The dialog is built before this body writes the configuration and the file, so neither
    // exists during its construction. m_tree has to stay the first member, because the dialog's
    // paths are made from it.
    FreshetDialogTest()
        : m_dialog(UpdaterFiles(QString::fromStdString(m_tree.file("common/Update"))), QString::fromStdString(m_tree.file("common/Update/Updater")))
    {
        // The group's path names the folder of the file written next, so generating a manifest has
        // one item to find.
        m_tree.write("common/Update/UpdateConfig.xml",
                     "<root><groups><group name=\"GlobalCommon\"><path>$(%InstallDir%)common\\shared\\</path></group>"
                     "</groups><ftp><rootfolder>/plm</rootfolder></ftp></root>");
        m_tree.write("common/shared/a.lsp", "(princ)");
    }

    void fill(const char* address, const char* port, const char* user, const char* password)
    {
        // The widgets are found by object name: 1000 is the address, 1001 the port, 1002 the user
        // and 1003 the password. Renaming one in the dialog makes findChild return null here.
        m_dialog.findChild<QLineEdit*>("1000")->setText(QString::fromUtf8(address));
        m_dialog.findChild<QLineEdit*>("1001")->setText(QString::fromUtf8(port));
        m_dialog.findChild<QLineEdit*>("1002")->setText(QString::fromUtf8(user));
        m_dialog.findChild<QLineEdit*>("1003")->setText(QString::fromUtf8(password));
    }
    // The button's handler runs inside this call, so the answers to its message boxes have to be
    // queued beforehand.
    void click(const char* id) { m_dialog.findChild<QPushButton*>(id)->click(); }
    // One entry per box shown, in order, so comparing the list checks the number of boxes as well
    // as their texts.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ScriptedAnswerer::Record& record : m_answers.records())
            texts << record.texts.join(QLatin1Char('|'));
        return texts;
    }
    std::string manifest() const { return m_tree.file("common/Update/settings.ini"); }

    TempDir m_tree;
    ScriptedAnswerer m_answers;
    CFreshetDlg m_dialog;
};

struct InputRow {
    const char* name;
    const char* address;
    const char* user;
    const char* password;
    const char* message;   // "" when the texts pass
};

class ServerInputs : public FreshetDialogTest, public ::testing::WithParamInterface<InputRow> {};

// Addresses that pass are not asked for: the connection test would leave loopback.
TEST_P(ServerInputs, AreCheckedInOrderWithOneMessage)
{
    // The port is valid in each row, which leaves the address, user and password to decide.
    const InputRow& row = GetParam();
    fill(row.address, "21", row.user, row.password);
    // An answer is queued just for the rows that expect a message; the others must pass without a
    // box.
    if (*row.message)
        m_answers.push(press(QMessageBox::Ok));
    EXPECT_EQ(m_dialog.checkInputTexts(), !*row.message);
    EXPECT_EQ(shownTexts(), *row.message ? QStringList{QString::fromUtf8(row.message)} : QStringList());
}

// "AllEmpty" shows the order: three fields are empty, but the address alone is reported. "NoUser"
// likewise lacks the password too and reports the user. "10.0.1" is refused for having three
// numbers instead of four.
INSTANTIATE_TEST_SUITE_P(
    Texts, ServerInputs,
    ::testing::Values(InputRow{"FourNumbers", "192.168.1.1", "u", "p", ""},
                      InputRow{"HostName", "a.b.c.d", "u", "p", "IP地址错误！"},
                      InputRow{"DigitsBetweenLetters", "1a2b3c4", "u", "p", ""},
                      InputRow{"SevenDigits", "1234567", "u", "p", ""},
                      InputRow{"TooFewNumbers", "10.0.1", "u", "p", "IP地址错误！"},
                      InputRow{"AllEmpty", "", "", "", "IP地址不能为空！"},
                      InputRow{"NoUser", "10.0.0.1", "", "", "用户名不能为空！"},
                      InputRow{"NoPassword", "10.0.0.1", "u", "", "密码不能为空！"}),
    kelto::testing::CaseName());

struct PortRow {
    const char* name;
    const char* port;
    const char* message;
};

class PortField : public FreshetDialogTest, public ::testing::WithParamInterface<PortRow> {};

// The other fields are valid, so the port is what stops the click. Exactly one message may appear,
// which shows that the handler did not carry on after it.
TEST_P(PortField, OutsideTheRangeStopsWithItsMessageAlone)
{
    fill("127.0.0.1", GetParam().port, "u", "p");
    m_answers.push(press(QMessageBox::Ok));
    click("1005");
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(GetParam().message)});
}

// Numbers on either side of the range share one message, while "2a" is not a number at all and
// gets the other.
INSTANTIATE_TEST_SUITE_P(
    Values, PortField,
    ::testing::Values(PortRow{"AboveTheRange", "70000", "请输入介于 0 和 65535 之间的整数。"},
                      PortRow{"Negative", "-1", "请输入介于 0 和 65535 之间的整数。"},
                      PortRow{"NotANumber", "2a", "请输入一个整数。"}),
    kelto::testing::CaseName());

// Both ends belong to the range. takeValues is called directly, not through button 1005, as this
// is about the fields and not about a download.
TEST_F(FreshetDialogTest, PortsAtTheRangeEndsAreTaken)
{
    for (const char* port : {"0", "65535"}) {
        fill("127.0.0.1", port, "u", "p");
        EXPECT_TRUE(m_dialog.takeValues()) << port;
    }
    EXPECT_TRUE(m_answers.records().isEmpty());
}

TEST_F(FreshetDialogTest, GenerateWritesTheManifest)
{
    // One answer is enough: there is no manifest yet, so the question about replacing it does not
    // come up.
    m_answers.push(press(QMessageBox::Ok));
    click("1006");
    EXPECT_EQ(shownTexts(), QStringList{"生成更新配置文件成功！"});
    // The item's path starts below the install folder, with backslashes, whatever the temporary
    // folder is called.
    EXPECT_NE(readFile(manifest()).find("GlobalCommon_File_001=\\common\\shared\\a.lsp"), std::string::npos);
}

struct ReplaceRow {
    const char* name;
    QMessageBox::StandardButton answer;
    QStringList shown;
    bool replaced;
};

class GenerateOverExisting : public FreshetDialogTest, public ::testing::WithParamInterface<ReplaceRow> {};

TEST_P(GenerateOverExisting, ReplacesOnlyWhenAgreed)
{
    m_tree.write("common/Update/settings.ini", "old");
    // Three answers are queued because "No" leads to three boxes. "Yes" leads to two and leaves
    // the last answer unused.
    for (const QMessageBox::StandardButton button : {GetParam().answer, QMessageBox::Ok, QMessageBox::Ok})
        m_answers.push(press(button));
    click("1006");
    EXPECT_EQ(shownTexts(), GetParam().shown);
    // Looks at the content, as a file exists in both cases.
    EXPECT_EQ(readFile(manifest()) != "old", GetParam().replaced);
}

// Declining is followed by two more messages, one that nothing was carried out and one that
// generating failed.
INSTANTIATE_TEST_SUITE_P(
    Answers, GenerateOverExisting,
    ::testing::Values(ReplaceRow{"Yes", QMessageBox::Yes, {"更新配置文件已经存在，是否替换？", "生成更新配置文件成功！"}, true},
                      ReplaceRow{"No",
                                 QMessageBox::No,
                                 {"更新配置文件已经存在，是否替换？", "生成操作未执行！", "生成更新配置文件失败！"},
                                 false}),
    kelto::testing::CaseName());

TEST_F(FreshetDialogTest, ShowsItsControlsWithTheirTexts)
{
    // isVisible is false for any child of a window that is not shown. Without this call the check
    // on 1005 would fail, and the one on 1004 would hold without proving that the button is
    // hidden.
    m_dialog.show();
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("PLM集成更新"));
    EXPECT_EQ(m_dialog.findChild<QLineEdit*>("1008")->text(), QString::fromStdString(m_tree.file("common/Update")));
    EXPECT_TRUE(m_dialog.findChild<QLineEdit*>("1008")->isReadOnly());
    EXPECT_EQ(m_dialog.findChild<QLineEdit*>("1001")->text(), QStringLiteral("21"));
    EXPECT_EQ(m_dialog.findChild<QLineEdit*>("1003")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_dialog.findChild<QPushButton*>("1005")->text(), QStringLiteral("服务器 --> 本地"));
    EXPECT_TRUE(m_dialog.findChild<QPushButton*>("1005")->isVisible());
    EXPECT_FALSE(m_dialog.findChild<QPushButton*>("1004")->isVisible());
}

// The hidden button still runs its handler: its checks speak first.
TEST_F(FreshetDialogTest, HiddenUploadButtonAnswersItsClick)
{
    // The empty address stops the handler at its first check, so the click does not get as far as
    // a connection.
    fill("", "21", "", "");
    m_answers.push(press(QMessageBox::Ok));
    click("1004");
    EXPECT_EQ(shownTexts(), QStringList{"IP地址不能为空！"});
}

TEST_F(FreshetDialogTest, ContextMenuEntryOpensTheAboutBox)
{
    auto* about = m_dialog.findChild<QAction*>("16");
    // An ASSERT, as the lines below use the pointer.
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("关于 Freshet(&A)..."));
    // Qt builds this kind of context menu from the widget's own actions, so the entry appears only
    // if the action is added to the dialog and the policy is set; the two checks belong together.
    EXPECT_TRUE(m_dialog.actions().contains(about));
    EXPECT_EQ(m_dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    // Has to be queued before the trigger, which opens the box and returns after it is closed.
    m_answers.push(ScriptedAnswerer::click(QStringLiteral("1")));
    about->trigger();
    ASSERT_EQ(m_answers.records().size(), 1);
    EXPECT_TRUE(m_answers.records().at(0).texts.contains(QStringLiteral("Freshet 1.0 版")));
}

} // namespace
