// The Setwise wizard offscreen: its pages and its window on a fixture machine.
#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/tests/SetupMachine.h"
#include "installer/setup/tests/drive/WizardDriver.h"
#include "installer/setup/wizard/CMyRoundShadowBGDlg.h"
#include "installer/setup/wizard/QMouseMoveEvent.h"
#include "installer/setup/wizard/QtDlgSetwise.h"
#include "installer/setup/wizard/SetwiseResources.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>



namespace {

// Searches the whole tree below parent by object name. A miss is recorded but does not stop the
// test, and callers use the pointer at once, so the name in this message is the hint to a renamed
// widget.
template <typename Widget>
Widget* child(QObject* parent, const char* name)
{
    Widget* found = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A move with the left button held, as the window system delivers it to the
// window under the pointer.
void moveWithLeftButton(QWidget& window, const QPoint& to)
{
    // In a move no button changes, hence NoButton as the cause and LeftButton among those held.
    // The event is delivered before sendEvent returns and passes the filters installed on the
    // application, which the dragging test depends on.
    QMouseEvent move(QEvent::MouseMove, to, window.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
}

// Both members are built before the test body creates its dialog and outlive it, so the dialog
// sees the fixture machine from its first moment to its last.
class WizardTest : public ::testing::Test {
protected:
    SetupMachine machine;
    ScriptedAnswerer answers;
};

TEST_F(WizardTest, CheckingFollowsTheTreeAndBringsThePlatformAlong)
{
    QtDlgSetwise dialog;
    WizardDriver wizard(dialog);
    ASSERT_TRUE(dialog.checkPrecondition());
    dialog.slotContinue(0);
    QPushButton* install = child<QPushButton>(wizard.componentPage(), "PushBtn_Install");
    EXPECT_FALSE(install->isEnabled());

    // Checking the parent checks both AutoCAD versions and also the platform, which is not below
    // it in the tree.
    ASSERT_TRUE(wizard.setChoice("AutoCAD integration", Qt::Checked));
    EXPECT_EQ(wizard.item("Acad2017")->checkState(0), Qt::Checked);
    EXPECT_EQ(wizard.item("Acad2018")->checkState(0), Qt::Checked);
    EXPECT_EQ(wizard.item("Kelto platform")->checkState(0), Qt::Checked);
    EXPECT_TRUE(install->isEnabled());
    ASSERT_TRUE(wizard.setChoice("Acad2017", Qt::Unchecked));
    EXPECT_EQ(wizard.item("AutoCAD integration")->checkState(0), Qt::PartiallyChecked);
    // One of two versions is left, so the partial state climbs through the parent up to the root.
    EXPECT_EQ(wizard.item("Kelto")->checkState(0), Qt::PartiallyChecked);
    // The platform was brought along but does not leave with the last version; it has to be
    // unchecked by itself before the root is clear and Install is disabled again.
    ASSERT_TRUE(wizard.setChoice("Acad2018", Qt::Unchecked));
    EXPECT_EQ(wizard.item("AutoCAD integration")->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(wizard.setChoice("Kelto platform", Qt::Unchecked));
    EXPECT_EQ(wizard.item("Kelto")->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(install->isEnabled());

    const ComManager& manager = *dialog.comManager();
    ASSERT_TRUE(wizard.setChoice("Acad2018", Qt::Checked));
    // The manager keeps the choices apart from the check marks in the tree. This lookup finds a
    // component only while it is not chosen, so false means that the check has reached the
    // manager.
    EXPECT_FALSE(manager.findUnchosenByName("Acad2018"));
    // Entering the page again clears the choices with the checks.
    dialog.slotContinue(0);
    EXPECT_TRUE(manager.findUnchosenByName("Acad2018"));
    EXPECT_EQ(wizard.item("Acad2018")->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(install->isEnabled());
}

TEST_F(WizardTest, ThePagesFollowWhereTheyWereReachedFrom)
{
    QtDlgSetwise dialog;
    ASSERT_TRUE(dialog.checkPrecondition());
    QPageComponent* page = dialog.findChild<QPageComponent*>();
    auto* tabs = child<QTabWidget>(page, "tabWidget");
    auto* previous = child<QPushButton>(page, "PushBtn_Previous");
    // The first argument tells where the page was reached from: with 0 there is no way back, with
    // 1 the Previous button leads to the modify page.
    page->setMode(0, dialog.comManager(), ComManager::InstallMode);
    EXPECT_EQ(tabs->count(), 2);
    // The dialog is never shown here, so isVisible() would be false for each widget; isHidden()
    // tells whether the page itself hid the button.
    EXPECT_TRUE(previous->isHidden());
    page->setMode(1, dialog.comManager(), ComManager::UninstallMode);
    // Removal leaves one tab of the two and changes its title and the button's text.
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(previous->isHidden());
    EXPECT_EQ(tabs->tabText(0), "UnInstall options");
    EXPECT_EQ(child<QPushButton>(page, "PushBtn_Install")->text(), "UnInstall now");
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), QtDlgSetwise::ModifyPage);
}

TEST_F(WizardTest, TheSpaceLabelsFollowThePathAndTheChoice)
{
    // 3 * 1024 * 1024 / 2 is 1572864 bytes, or 1.50 MB, enough for the platform's size to show in
    // a label with two decimals.
    machine.dir().write("pkg/common/platform/big.bin", std::string(3 * 1024 * 1024 / 2, 'x'));
    QtDlgSetwise dialog;
    WizardDriver wizard(dialog);
    ASSERT_TRUE(dialog.checkPrecondition());
    dialog.slotContinue(0);
    QPageComponent* page = wizard.componentPage();
    auto* path = child<QLineEdit>(page, "lineEdit_Path");
    auto* required = child<QLabel>(page, "label_LocalSpace");
    auto* total = child<QLabel>(page, "label_TotalDriveSpace");
    EXPECT_EQ(path->text(), QPageComponent::kDefaultInstallDir);
    ASSERT_TRUE(wizard.setChoice("Kelto platform", Qt::Checked));
    // Types into the field as a user would, so the labels are checked after an edit of the path
    // and not only after the choice.
    QTest::keyClicks(path, "x");
    qint64 bytes = 0;
    // The sum is built up in the variable, which therefore starts at 0.
    dialog.comManager()->sumSelectedSize(&bytes);
    // Guards the comparison below: without it, a sum that missed the big file could agree with a
    // label that missed it too.
    ASSERT_GT(bytes, 3 * 1024 * 1024 / 2);
    EXPECT_EQ(required->text(), QString::number(double(bytes) / 1024 / 1024, 'f', 2) + " MB");
    // QDiskSpace::query refuses a relative path and answers -1 for both numbers, and the labels
    // show that -1 as it is.
    path->setText("relative/folder");
    EXPECT_EQ(total->text(), "-1.00 MB");
    EXPECT_EQ(child<QLabel>(page, "label_AvailDriveSpace")->text(), "-1.00 MB");

    page->setMode(1, dialog.comManager(), ComManager::UninstallMode);
    path->setText(machine.path("Kelto/"));
    // In uninstall mode no space is asked for.
    EXPECT_EQ(required->text(), "0.00 MB");
}

// The AutoCAD menu and LISP files carry the folder in GBK: a folder GBK
// cannot write is refused before anything starts, naming what it cannot carry.
TEST_F(WizardTest, AFolderGbkCannotCarryIsRefusedOnThePathPageWithItsReason)
{
    QtDlgSetwise dialog;
    WizardDriver wizard(dialog);
    ASSERT_TRUE(wizard.open());
    ASSERT_TRUE(wizard.acceptLicense());
    // GBK has neither "ä" nor "ø", while the other letters and the space are fine, so the message
    // must list just "äø".
    ASSERT_TRUE(wizard.setInstallFolder(machine.path("Jäger ø/Kelto/")));
    ASSERT_TRUE(wizard.choose("Acad2018"));
    // The answer has to be queued before startOperation, because the prompt opens inside that call
    // and waits for it.
    answers.push(ScriptedAnswerer::click(QString()));
    EXPECT_FALSE(wizard.startOperation());
    EXPECT_EQ(dialog.currentPage(), QtDlgSetwise::ComponentPage);
    ASSERT_EQ(answers.records().size(), 1);
    const QString shown = answers.records()[0].texts.join('\n');
    EXPECT_TRUE(shown.contains("(written in GBK) cannot carry: äø")) << shown.toStdString();
    // Looks for the outer folder, so even a half-made path would be noticed.
    EXPECT_FALSE(QFileInfo::exists(machine.path("Jäger ø")));

    // The same dialog goes on with a folder in Chinese characters, which GBK can write: a refusal
    // must leave the wizard usable.
    ASSERT_TRUE(wizard.setInstallFolder(machine.path("程序 文件/Kelto/")));
    ASSERT_TRUE(wizard.startOperation());
    // A real installation runs on the fixture machine, hence the wait for the status text with a
    // generous limit.
    EXPECT_TRUE(wizard.waitForStatus("The components you selected have been installed", std::chrono::seconds(60)))
        << wizard.status().toStdString();
    // Still the one record from the refusal, so the second attempt raised no prompt.
    EXPECT_EQ(answers.records().size(), 1);
}

// The LISP file names the menu inside a string: a quote or a backslash in
// the folder would end it or escape from it.
TEST_F(WizardTest, AFolderThatWouldEndTheLispStringIsRefusedWithItsReason)
{
    QtDlgSetwise dialog;
    WizardDriver wizard(dialog);
    ASSERT_TRUE(wizard.open());
    ASSERT_TRUE(wizard.acceptLicense());
    ASSERT_TRUE(wizard.choose("Acad2018"));
    // The first name holds quotes and no backslash, the second a backslash and no quote, so each
    // character is refused on its own account.
    for (const char* name : {"Kelto \")(command \"shell\")/", "Kelto\\x/"}) {
        ASSERT_TRUE(wizard.setInstallFolder(machine.path(name)));
        answers.push(ScriptedAnswerer::click(QString()));
        EXPECT_FALSE(wizard.startOperation()) << name;
        EXPECT_EQ(dialog.currentPage(), QtDlgSetwise::ComponentPage);
        // The records pile up over both rounds; the last one belongs to the current name.
        const QString shown = answers.records().last().texts.join('\n');
        // Chooses the expected character by the name: a quote for the first, a backslash for the
        // second.
        EXPECT_TRUE(shown.contains(QString("would end the folder's name in the AutoCAD LISP file: ")
                                   + (QString(name).contains('"') ? "\"" : "\\")))
            << shown.toStdString();
    }
    EXPECT_EQ(answers.records().size(), 2);
    // Matches any folder either round could have begun to make.
    EXPECT_EQ(QDir(machine.path("")).entryList({"Kelto*"}), QStringList());
}

TEST_F(WizardTest, TheModifyPageOffersOnlyTheRemovalWhenEverythingIsInstalled)
{
    // Gives each listed component an install folder, so nothing is left to add and removal is the
    // one choice that remains.
    for (const char* key : {"MerrowKelto", "MerrowKelto\\KeltoPlatform", "MerrowKelto\\KeltoSolidWorks",
                            "MerrowKelto\\KeltoAcad\\KeltoAcad2017", "MerrowKelto\\KeltoAcad\\KeltoAcad2018"})
        SetupMachine::setString(std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + key,
                                "InstallDir", machine.file("Kelto/"));
    QtDlgSetwise dialog;
    ASSERT_TRUE(dialog.checkPrecondition());
    EXPECT_EQ(dialog.currentPage(), QtDlgSetwise::ModifyPage);
    QPageModify* modify = dialog.findChild<QPageModify*>();
    EXPECT_TRUE(child<QRadioButton>(modify, "radioBtn_Add")->isHidden());
    EXPECT_TRUE(child<QRadioButton>(modify, "radioBtn_UnInstall")->isChecked());
    EXPECT_EQ(modify->flag(), ComManager::UninstallMode);
    // The path field is filled from the folder recorded in the registry, not from the default for
    // a first installation.
    EXPECT_EQ(child<QLineEdit>(dialog.findChild<QPageComponent*>(), "lineEdit_Path")->text(), machine.path("Kelto/"));
}

// One fixture machine and what the precondition check must make of it.
struct PreconditionRow {
    const char* name;
    // Changes the machine before the dialog exists, since the check looks at the state it finds.
    void (*prepare)(SetupMachine&);
    bool shown;
    // Compared only when the dialog is to be shown; the other rows carry a 0 that means nothing.
    int page;
    // Part of the expected message, or null when no prompt may appear.
    const char* prompt;
};
using kelto::testing::operator<<;

class Precondition : public ::testing::TestWithParam<PreconditionRow> {
protected:
    SetupMachine machine;
    ScriptedAnswerer answers;
};

TEST_P(Precondition, ChoosesTheFirstPageOrPrompts)
{
    GetParam().prepare(machine);
    // An answer is queued just for the rows that expect a prompt; for the others the record list
    // must stay empty.
    if (GetParam().prompt)
        answers.push(ScriptedAnswerer::click(QString()));
    QtDlgSetwise dialog;
    EXPECT_EQ(dialog.checkPrecondition(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(dialog.currentPage(), GetParam().page);
    }
    if (GetParam().prompt) {
        // Must stop the test when it fails, because the next line takes the first record.
        ASSERT_EQ(answers.records().size(), 1);
        EXPECT_TRUE(answers.records()[0].texts.join('\n').contains(GetParam().prompt))
            << answers.records()[0].texts.join('\n').toStdString();
    } else {
        EXPECT_TRUE(answers.records().isEmpty());
    }
}

void nothing(SetupMachine&) {}
// Takes the whole package away, so there is nothing the wizard could install.
void emptyPackage(SetupMachine& machine)
{
    QDir(machine.path("pkg")).removeRecursively();
}
void installedHere(SetupMachine& machine)
{
    SetupMachine::setString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MerrowKelto", "InstallDir",
                            machine.file("Kelto/"));
    SetupMachine::setString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MerrowKelto\\KeltoPlatform",
                            "InstallDir", machine.file("Kelto/"));
}
// The entries exist but have no InstallDir. Such a component counts as installed although its
// folder is unknown, and the check has to refuse instead of going on with the text "error" as a
// path.
void installedWithoutFolder(SetupMachine&)
{
    SetupMachine::setString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MerrowKelto", "DisplayName",
                            "Kelto");
    SetupMachine::setString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MerrowKelto\\KeltoPlatform",
                            "DisplayName", "Kelto platform");
}

// Covers the two ways to open and the two ways to be refused.
INSTANTIATE_TEST_SUITE_P(
    Machines, Precondition,
    ::testing::Values(
        PreconditionRow{"FirstInstallation", nothing, true, QtDlgSetwise::LicensePage, nullptr},
        PreconditionRow{"SomethingInstalled", installedHere, true, QtDlgSetwise::ModifyPage, nullptr},
        PreconditionRow{"NothingApplies", emptyPackage, false, 0,
                        "1. The installation package file of Kelto is missing"},
        PreconditionRow{"InstalledFolderUnknown", installedWithoutFolder, false, 0, "Installation directory not found"}),
    kelto::testing::CaseName());

TEST(SetwiseWindow, TheCardHasARedEdgeAFadingShadowAndTransparentCorners)
{
    // The first number belongs to ring 2, so ring 5 is expected to give 32; the shadow has faded
    // to nothing from ring 8 on.
    const int expected[] = {77, 59, 45, 32, 20, 9, 0, 0};
    for (int ring = 2; ring <= 9; ++ring)
        EXPECT_EQ(CMyRoundShadowBGDlg::shadowAlpha(ring), expected[ring - 2]) << ring;

    CMyRoundShadowBGDlg card;
    card.resize(200, 150);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawn without the DrawWindowBackground flag onto a transparent image, so a corner stays
    // transparent unless the card paints it.
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // The last pixel of a 200 by 150 card, the corner opposite to the one before.
    EXPECT_EQ(qAlpha(image.pixel(199, 149)), 0);
    // Rings 0 and 1 share the pixel column just outside the card.
    const QColor edge = image.pixelColor(9, 75);
    // Wide limits, because the edge is blended and its exact colour is not the point: it has to be
    // clearly more red than green.
    EXPECT_GT(edge.red(), 150);
    EXPECT_LT(edge.green(), 120);
    EXPECT_EQ(image.pixelColor(100, 75), QColor(Qt::white));
    // Far from the card the shadow must still leave a trace.
    EXPECT_GT(qAlpha(image.pixel(2, 75)), 0);
}

TEST_F(WizardTest, DraggingTheWindowMovesItButPressingAButtonDoesNot)
{
    // Dragging is done by an event filter on the application, which the test has to install itself
    // and take away again at the end.
    qApp->installEventFilter(QMouseMoveEvent::instance());
    QtDlgSetwise dialog;
    ASSERT_TRUE(dialog.checkPrecondition());
    dialog.show();
    // The position is only worth reading once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(300, 20));
    moveWithLeftButton(dialog, QPoint(340, 50));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(340, 50));
    // From (300, 20) to (340, 50) the pointer goes 40 right and 30 down, and the window must
    // follow by the same amount.
    EXPECT_EQ(dialog.pos(), before + QPoint(40, 30));

    const QPoint moved = dialog.pos();
    // The press lands on the button and the move goes to the window, so a drag would start here if
    // the filter took a press on any widget as its beginning.
    QTest::mousePress(child<QPushButton>(&dialog, "pushButton_Min"), Qt::LeftButton);
    moveWithLeftButton(dialog, QPoint(200, 200));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(dialog.pos(), moved);
    qApp->removeEventFilter(QMouseMoveEvent::instance());
}

TEST(SetwiseLanguage, TheTranslationIsLoadedOnlyUnderAChineseLocale)
{
    QToolkit& toolkit = QToolkit::instance();
    // The toolkit is a singleton shared with other tests in the program, so its folder is kept
    // here and put back at the end.
    const QString appDir = toolkit.appDir;
    toolkit.appDir = QString::fromStdString(kelto::testing::stageDir() + "/common/platform/bin");
    // A default-made QLocale copies the current default, which is restored from it below.
    const QLocale locale;
    // Looked up anew at each call; without a translation Qt returns the source text, here
    // "Continue".
    auto translated = [] { return QCoreApplication::translate("QPageModify", "Continue"); };
    auto installedTranslators = [] { return qApp->findChildren<QTranslator*>(); };
    const int before = installedTranslators().size();

    // English comes first: with a Chinese translation already installed, the check could not tell
    // whether this call had loaded one.
    QLocale::setDefault(QLocale(QLocale::English));
    loadTranslator(*qApp);
    EXPECT_EQ(translated(), "Continue");
    QLocale::setDefault(QLocale(QLocale::Chinese));
    loadTranslator(*qApp);
    EXPECT_EQ(translated(), QString::fromUtf8("继续"));

    // The translators are found as children of the application, and those past the old count are
    // new. They are taken out again so that later tests see the untranslated texts.
    for (QTranslator* translator : installedTranslators().mid(before)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(locale);
    toolkit.appDir = appDir;
}

} // namespace
