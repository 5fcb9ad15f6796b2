#include "workflows/DlgEditPage.h"

#include "foundation/CFunTransferFile.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgMessageBox.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace workflows_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// A page as the download pages build on it: counts the version-rule changes
// and lets the test reach the transfer object.
class Page : public DlgEditPage {
public:
    explicit Page(QWidget* parent = nullptr) : DlgEditPage(BOMInfo(), parent) {}

    void slot_proxyChange(int index) override { ruleChanges.append(index); }
    CFunTransferFile* transferObject() const { return transfer(); }

    QList<int> ruleChanges;
};

// Runs each case in a fresh current folder, where "Record.ini" lies, with the
// repository's skins as the program folder and a file server that the
// transfer object takes.
class DownloadPageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_folder.path())));
        SessionStore* session = SessionStore::instance();
        m_previousAppDir = session->getAppDir();
        m_previousFileServer = session->getFileServerConfig();
        session->setAppDir(programFolder());
        session->setFileServerConfig(
            {{"type", "PRV_CEPH"}, {"surl", "https://127.0.0.1:9"}, {"sbuck", "b"}, {"dkey", "key"}});
    }

    void TearDown() override
    {
        SessionStore* session = SessionStore::instance();
        session->setFileServerConfig(m_previousFileServer);
        session->setAppDir(m_previousAppDir);
        QDir::setCurrent(m_previousDir);
    }

    static QString programFolder() { return QStringLiteral(KELTO_CLIENT_SOURCE_DIR); }

    void writeRecordFile(const QByteArray& content) const
    {
        QFile file(recordPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray recordFileContent() const
    {
        QFile file(recordPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QString recordPath() const { return QString::fromStdString(m_folder.file("Record.ini")); }
    QString subfolder(const char* name) const
    {
        const QString path = QString::fromStdString(m_folder.file(name));
        QDir().mkpath(path);
        return path;
    }

    static QPushButton* button(const QWidget& page, const char* name)
    {
        return page.findChild<QPushButton*>(QLatin1String(name));
    }

    ScriptedAnswerer m_answers;

private:
    kelto::testing::TempDir m_folder;
    QString m_previousDir;
    QString m_previousAppDir;
    QMap<QString, QString> m_previousFileServer;
};

QByteArray gbk(const QString& text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

const QString kChineseFolder = QStringLiteral("/data/\u56fe\u7eb8");

struct StoredFolderCase {
    const char* name;
    std::function<QByteArray()> recordFile;  // null: no "Record.ini"
    QString shown;                           // empty: the program's folder
};

const StoredFolderCase kStoredFolderCases[] = {
    {"FirstRunWithoutRecordFile", nullptr, {}},
    {"RememberedFolder", [] { return QByteArray("[class%20DlgEditPage]\nDownloadPath=/data/cad\n"); }, "/data/cad"},
    {"GroupWithEmptyFolder", [] { return QByteArray("[class%20DlgEditPage]\nDownloadPath=\n"); }, {}},
    {"OnlyAnotherGroup", [] { return QByteArray("[class%20ViewOther]\nDownloadPath=/elsewhere\n"); }, {}},
    {"FolderNameInGbk", [] { return "[class%20DlgEditPage]\nDownloadPath=" + gbk(kChineseFolder) + "\n"; },
     kChineseFolder},
    {"UnreadableFile", [] { return QByteArray("\x00\xff\x01 not settings \n\x02", 19); }, {}},
};

class DownloadFolderMemory : public DownloadPageFixture,
                             public ::testing::WithParamInterface<StoredFolderCase> {};

TEST_P(DownloadFolderMemory, StartsAtTheRememberedFolderOrTheProgramFolder)
{
    if (GetParam().recordFile)
        writeRecordFile(GetParam().recordFile());
    Page page;
    const QString expected = GetParam().shown.isEmpty() ? programFolder() : GetParam().shown;
    EXPECT_EQ(page.downloadPath(), expected);
    EXPECT_EQ(button(page, "pushButton_PathLine")->text(), expected);
    EXPECT_TRUE(m_answers.records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFolderMemory, ::testing::ValuesIn(kStoredFolderCases), CaseName());

using DownloadPageEnd = DownloadPageFixture;

TEST_F(DownloadPageEnd, OkRemembersTheFolderBesideOtherGroups)
{
    writeRecordFile("[class%20ViewOther]\nDownloadPath=/elsewhere\n");
    Page page;
    const QString chosen = subfolder("\u56fe\u7eb8 out");
    m_answers.push([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).setDirectory(chosen);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(button(page, "pushButton_Path"), Qt::LeftButton);
    QTest::mouseClick(button(page, "pushButton_ok"), Qt::LeftButton);

    EXPECT_EQ(page.result(), QDialog::Accepted);
    const QByteArray stored = recordFileContent();
    EXPECT_TRUE(stored.contains("[class%20DlgEditPage]")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("DownloadPath=" + gbk(chosen))) << stored.toStdString();
    EXPECT_TRUE(stored.contains("[class%20ViewOther]\nDownloadPath=/elsewhere")) << stored.toStdString();
    EXPECT_EQ(Page().downloadPath(), chosen);
}

TEST_F(DownloadPageEnd, OkStillAcceptsWhenTheFolderCannotBeRemembered)
{
    // A folder in the settings file's place: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(recordPath()));
    Page page;
    EXPECT_EQ(page.downloadPath(), programFolder());
    QTest::mouseClick(button(page, "pushButton_ok"), Qt::LeftButton);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(recordPath()).isDir());
}

struct LeaveCase {
    const char* name;
    std::function<void(Page&)> leave;
};

const LeaveCase kLeaveCases[] = {
    {"CancelButton", [](Page& page) { QTest::mouseClick(page.findChild<QPushButton*>("pushButton_cancel"),
                                                       Qt::LeftButton); }},
    {"TitleBarClose", [](Page& page) { emit page.findChild<CMyOnlyLableTitleBar*>()->sig_close(); }},
};

class DownloadPageLeave : public DownloadPageFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(DownloadPageLeave, RejectsAndWritesNothing)
{
    const QByteArray before = "[class%20DlgEditPage]\nDownloadPath=/data/cad\n";
    writeRecordFile(before);
    Page page;
    button(page, "pushButton_PathLine")->setText(QStringLiteral("/tmp"));
    GetParam().leave(page);
    EXPECT_EQ(page.result(), QDialog::Rejected);
    EXPECT_EQ(recordFileContent(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadPageLeave, ::testing::ValuesIn(kLeaveCases), CaseName());

struct ChooserCase {
    const char* name;
    const char* button;
    bool startsAtCurrentFolder;
    bool picks;
};

const ChooserCase kChooserCases[] = {
    {"DownloadButtonPicks", "pushButton_Path", false, true},
    {"DownloadButtonCancelled", "pushButton_Path", false, false},
    {"FolderButtonPicks", "pushButton_PathLine", true, true},
    {"FolderButtonCancelled", "pushButton_PathLine", true, false},
};

class DownloadFolderChooser : public DownloadPageFixture, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(DownloadFolderChooser, ChangesTheFolderOnlyWhenOneIsPicked)
{
    Page page;
    const QString current = subfolder("current");
    const QString picked = subfolder("picked");
    button(page, "pushButton_PathLine")->setText(current);
    QString start;
    QString caption;
    m_answers.push([&](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        start = chooser.directory().absolutePath();
        caption = chooser.windowTitle();
        EXPECT_TRUE(chooser.testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(chooser.fileMode(), QFileDialog::Directory);
        chooser.setDirectory(picked);
        return int(GetParam().picks ? QDialog::Accepted : QDialog::Rejected);
    });
    QTest::mouseClick(button(page, GetParam().button), Qt::LeftButton);

    EXPECT_EQ(start, GetParam().startsAtCurrentFolder ? current : QStringLiteral("/"));
    EXPECT_EQ(caption, "choose src Directory");
    EXPECT_EQ(page.downloadPath(), GetParam().picks ? picked : current);
    EXPECT_EQ(recordFileContent(), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFolderChooser, ::testing::ValuesIn(kChooserCases), CaseName());

using DownloadPage = DownloadPageFixture;

TEST_F(DownloadPage, FileServerFailureIsToldAndThePageStaysUsable)
{
    SessionStore::instance()->setFileServerConfig({});
    m_answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    Page page;
    ASSERT_EQ(m_answers.records().size(), 1);
    EXPECT_EQ(m_answers.records().at(0).dialogClass, "DlgMessageBox");
    EXPECT_TRUE(m_answers.records().at(0).texts.contains("File SerInit Fail!"));
    EXPECT_EQ(page.downloadPath(), programFolder());
    QTest::mouseClick(button(page, "pushButton_cancel"), Qt::LeftButton);
    EXPECT_EQ(page.result(), QDialog::Rejected);
}

TEST_F(DownloadPage, ShowsTheBottomPanelBelowTheTitleWithUnusedControlsHidden)
{
    Page page;
    page.show();
    const auto* title = page.findChild<CMyOnlyLableTitleBar*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(page.layout()->itemAt(0)->widget(), title);
    EXPECT_EQ(page.layout()->itemAt(1)->widget(), page.findChild<QWidget*>("widget"));
    EXPECT_TRUE(ScriptedAnswerer::shownTexts(page).contains("EDIT"));
    EXPECT_EQ(page.size(), QSize(1313, 861));
    const auto* expand = page.findChild<QComboBox*>("comboBox_expand");
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->count(), 6);
    EXPECT_EQ(expand->itemText(5), "expand all");
    for (const char* hidden : {"comboBox_expand", "label_expand", "checkBox_LockFile"})
        EXPECT_FALSE(page.findChild<QWidget*>(hidden)->isVisible()) << hidden;
    for (const char* shown : {"label_VerRule", "comboBox_VerRule", "pushButton_Path", "pushButton_PathLine",
                              "pushButton_ok", "pushButton_cancel"})
        EXPECT_TRUE(page.findChild<QWidget*>(shown)->isVisible()) << shown;
}

TEST_F(DownloadPage, VersionRuleChangesArriveOnceTheEventLoopRuns)
{
    Page page;
    auto* rule = page.findChild<QComboBox*>("comboBox_VerRule");
    rule->addItems({QStringLiteral("latest"), QStringLiteral("released")});
    EXPECT_TRUE(page.ruleChanges.isEmpty());
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return !page.ruleChanges.isEmpty(); }));
    rule->setCurrentIndex(1);
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return page.ruleChanges.size() == 2; }));
    EXPECT_EQ(page.ruleChanges, (QList<int>{0, 1}));
}

TEST_F(DownloadPage, ReportsEachTransferredFileFromTheTransferThread)
{
    Page page;
    QSignalSpy progress(&page, &DlgEditPage::sig_SetProcessValue);
    std::thread transferThread([&] {
        TransResInfo info;
        info.FileIndex = 3;
        info.Info = QStringLiteral("stored-object");
        info.LocalPath = QStringLiteral("/data/cad/part.dwg");
        emit page.transferObject()->sig_TransferEvent(info);
    });
    transferThread.join();
    EXPECT_TRUE(progress.isEmpty());
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return !progress.isEmpty(); }));
    EXPECT_EQ(progress.at(0).at(0).toString(), "/data/cad/part.dwg");
}

} // namespace
} // namespace workflows_tests
