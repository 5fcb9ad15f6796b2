/*
 * Opens the about box over a temporary installation and compares its labels and agreement text
 * with a table of plugin data. The fixture redirects the program folder, writes the agreement file
 * where a row asks for it, and then has the language manager settle the path, all before the
 * dialog is built. A separate test without that fixture checks the frame and runs the dialog
 * modally, closed by a scripted click.
 */
#include "foundation/CfunLanguageManager.h"
#include "foundation/SessionStore.h"
#include "platform/win/VersionInfo.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testsupport/ScriptedAnswerer.h"
#include "widgets/DlgAbout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

// Starts with the three-byte UTF-8 byte order mark. The literal is split after it because the D of
// "Draxel" is a hex digit and would otherwise be read as part of the last escape.
const char* const agreement = "\xEF\xBB\xBF" "Draxel 软件许可协议\n\n1. 许可授予\n";

// `info` is handed to the dialog; `pluginName` and `pluginVersion` are the complete label texts
// expected, with their captions.
struct AboutCase {
    const char* name;
    QMap<QString, QString> info;
    bool agreementPresent;
    const char* pluginName;
    const char* pluginVersion;
};

// The about box over a temporary installed tree whose agreement text the
// process's language manager points at.
class AboutBox : public testing::TestWithParam<AboutCase> {
protected:
    void SetUp() override
    {
        m_previousAppDir = SessionStore::instance()->getAppDir();
        // The program folder lies two levels below "common", so the agreement in "common/corp" is
        // reached from it as "../../corp".
        SessionStore::instance()->setAppDir(QString::fromStdString(m_tree.file("common/platform/bin")));
        if (GetParam().agreementPresent)
            m_tree.write("common/corp/Licence_Draxel-zh_CN.txt", agreement);
        // Comes last, when the temporary folder and the file are in place.
        CfunLanguageManager::instance()->updateAgreementPath("zh_CN");
    }

    void TearDown() override { SessionStore::instance()->setAppDir(m_previousAppDir); }

    // A label that does not exist yields "<missing>", so the comparison fails with a readable text
    // instead of a null access.
    static QString textOf(const DlgAbout& dialog, const char* label)
    {
        const auto* widget = dialog.findChild<QLabel*>(label);
        return widget ? widget->text() : QStringLiteral("<missing>");
    }

    TempDir m_tree;
    QString m_previousAppDir;
};

TEST_P(AboutBox, ShowsClientPluginAndAgreement)
{
    DlgAbout dialog(GetParam().info);
    EXPECT_EQ(textOf(dialog, "Lab_PlatformName"), "Platform Name:" + QCoreApplication::applicationName());
    EXPECT_EQ(textOf(dialog, "Lab_PlatformVersion"), "Platform Version:" + QString::fromStdString(kelto::win::programVersion().version));
    EXPECT_EQ(textOf(dialog, "Lab_PluginName"), QString::fromUtf8(GetParam().pluginName));
    EXPECT_EQ(textOf(dialog, "Lab_PluginVersion"), QString::fromUtf8(GetParam().pluginVersion));
    const auto* description = dialog.findChild<QTextEdit*>("Text_Description");
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isReadOnly());
    // `agreement + 3` skips the byte order mark: the box must show the text without it. With no
    // file the box stays empty rather than showing an error text.
    EXPECT_EQ(description->toPlainText(),
              GetParam().agreementPresent ? QString::fromUtf8(agreement + 3) : QString());
    // pluginInfo carries SOFT_Company, so the rows that use it would expose a label that prints
    // the value.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("Merrow")) << "the company is not shown";
    // The loop above also passes on an empty list; this shows that there were labels to look at.
    EXPECT_TRUE(dialog.findChildren<QLabel*>().size() >= 5);
}

// Used with and without an agreement file, so those two rows differ in the agreement alone.
const QMap<QString, QString> pluginInfo{
    {"SOFT_Name", "Draftlink2018"}, {"SOFT_Version", "2.3.1"}, {"SOFT_Company", "Merrow Kelto"}};

// A key absent from the map leaves the bare caption: an empty map gives "Plugin Name:" and "Plugin
// Version:".
INSTANTIATE_TEST_SUITE_P(
    Widgets, AboutBox,
    testing::Values(
        AboutCase{"FullMap", pluginInfo, true, "Plugin Name:Draftlink2018", "Plugin Version:2.3.1"},
        AboutCase{"NoPluginName", {{"SOFT_Version", "2.3.1"}}, true, "Plugin Name:", "Plugin Version:2.3.1"},
        AboutCase{"EmptyMap", {}, true, "Plugin Name:", "Plugin Version:"},
        AboutCase{"MarkupShownAsText", {{"SOFT_Name", "<b>Bold</b>"}}, true, "Plugin Name:<b>Bold</b>", "Plugin Version:"},
        AboutCase{"MissingAgreement", pluginInfo, false, "Plugin Name:Draftlink2018", "Plugin Version:2.3.1"}),
    CaseName());

TEST(AboutBoxFrame, FramelessTitledAndClosedByItsButton)
{
    DlgAbout dialog({});
    EXPECT_EQ(dialog.objectName(), "DlgAbout");
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    const auto* titleBar = dialog.findChild<QWidget*>("TittieBar");
    ASSERT_NE(titleBar, nullptr);
    // The title may sit in whichever label of the bar carries it, so one match among them is
    // enough.
    bool titled = false;
    for (const QLabel* label : titleBar->findChildren<QLabel*>())
        titled = titled || label->text() == "About Draxel";
    EXPECT_TRUE(titled);
    const auto* close = dialog.findChild<QPushButton*>("pushButton_cancel");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");

    ScriptedAnswerer answers;
    // Queued before exec(), which blocks until the dialog closes. Nothing pending afterwards
    // proves that the scripted click was used, and the Close button has to end the dialog as
    // Rejected.
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(answers.pending(), 0);
}

} // namespace
