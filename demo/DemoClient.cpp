/*
 * Plays the user inside the client process: it queues an answer for each dialog the scenario will
 * open, starts the client, and writes a transcript of what happened. The answers press real
 * buttons and trees through QTest, and one answer often opens the dialog that the next queued one
 * handles. Steps that depend on the server go through whenReady, which holds the action back until
 * its condition is met. Failures gather in the answerer, and finish() turns them into reports when
 * the process exits.
 */
#include "demo/DemoClient.h"

#include "demo/DemoDrawing.h"
#include "editing/ViewDocumentEdit.h"
#include "editing/ViewMaterialEdit.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/SessionStore.h"
#include "shell/ClientStartup.h"
#include "testing/clientharness/HarnessLogin.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/ViewDocsTreeWidget.h"
#include "widgets/ViewEbomTreeWidget.h"
#include "widgets/View_TreeWidget_Gen.h"
#include "workflows/ViewSaveDocSubmit.h"
#include "workflows/ViewSaveEbomSubmit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "TreeMenu.h"

namespace {

const QString kUser = QStringLiteral("designer01");
const QString kPassword = QStringLiteral("Kelto#Draft2024");
const QString kTenant = QStringLiteral("Kelto Engineering");
const QString kMaterialClass = QStringLiteral("Assemblies");
const QString kModelClass = QStringLiteral("Models");
const QString kAboutBox = QStringLiteral("DlgAbout");
const QString kMessageBox = QStringLiteral("DlgMessageBox");
// Position of the "Edit" entry in the EBOM tree's context menu; saveDrawing picks by position, so
// a reordered menu needs a new value here.
constexpr int kEditEntry = 0;

// The process's client, for the report written as the exit sequence ends it.
DemoClient* g_running = nullptr;

// The form's value controls share the object name "mValue", so the item name of their field tells
// them apart. Returns null when no control has that name.
CMyAdaptiveWidget* fieldOf(QWidget& form, const char* itemName)
{
    for (auto* control : form.findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"))) {
        if (control->field().cItemName == QLatin1String(itemName))
            return control;
    }
    return nullptr;
}

// What the material form shows for a field: the user's value, else the
// server's.
QString shownValue(const ViewMaterialEdit& view, const char* name)
{
    CBasePropertyEnum record;
    view.getEnum(record);
    // With nothing in the user's group and "A-100" in the server's, the form shows "A-100"; once
    // the user's group has a value, that one wins.
    const QString own = record.group(1).value(QLatin1String(name)).getValue();
    return own.isEmpty() ? record.group(2).value(QLatin1String(name)).getValue() : own;
}

// Presses the button of a reference field, as the user does to pick its value.
bool openPicker(QWidget& form, const char* itemName)
{
    // A missing field and a field without a button give the same false, which the callers report
    // as a missing class field.
    CMyAdaptiveWidget* field = fieldOf(form, itemName);
    auto* button = field ? field->findChild<QAbstractButton*>(QStringLiteral("mSubBut")) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void clickAt(QAbstractItemView& view, const QModelIndex& index)
{
    // visualRect is relative to the viewport, so the row has to be scrolled into view first, or
    // the click would land outside the visible area.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// The text field of a search condition, by its field's item name.
QLineEdit* conditionEdit(const QDialog& dialog, const QString& itemName)
{
    // Each condition is a widget set on a list item. Here the control's object name carries the
    // item name, unlike in fieldOf, which reads it from the field. A missing list simply ends in
    // null.
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("QueryConditions"));
    for (int row = 0; list && row < list->count(); ++row) {
        QWidget* rowWidget = list->itemWidget(list->item(row));
        auto* field = rowWidget ? rowWidget->findChild<CMyAdaptiveWidget*>() : nullptr;
        if (field && field->objectName() == itemName)
            return field->findChild<QLineEdit*>();
    }
    return nullptr;
}

// Whether the download page's tree shows the server's document with its files.
bool holdsServerFiles(const View_TreeWidget_Gen& tree)
{
    BOMInfoNode root;
    tree.getTreeData(root, true);
    // The cast gives null while the root has no document record, so a tree that is still empty
    // counts as not ready.
    const auto* document = dynamic_cast<const CDocPropertyEnum*>(root.record.enumOf(PropKind_Doc));
    return document && !document->getCloudFiles().isEmpty();
}

bool readyForInput()
{
    return !HarnessAnswerer::loadingShown();
}

// The offscreen screen is 800 x 600, and the wizard takes 60 % by 70 % of the
// screen; it is pictured at the size a user's 1920 x 1080 screen gives it.
void showAsOnAUsersScreen(QDialog& wizard)
{
    // This gives 1152 x 756, where the offscreen screen would leave the wizard 480 x 420.
    wizard.resize(1920 * 6 / 10, 1080 * 7 / 10);
}

} // namespace

DemoClient::DemoClient(const DemoSettings& settings)
    : m_settings(settings), m_transcript(settings.transcript), m_answerer(settings.pictures)
{
}

int DemoClient::run(QApplication& app)
{
    // The whole queue is filled before the client starts, because the dialogs open while
    // ClientStartup::run is working and nothing is added later.
    HarnessLogin{m_settings.serverUrl, kUser, kPassword, kTenant, true}.expectIn(m_answerer);
    // The SolidWorks user first saves a single part through the edit.
    if (m_settings.scenario == DemoSettings::kEdit || m_settings.scenario == DemoSettings::kSolidWorks)
        expectEdit();
    if (m_settings.scenario != DemoSettings::kEdit)
        expectSaveAndOpen();
    expectAboutAndLogout();
    // Draftlink logs out once more as acadhost unloads it.
    if (m_settings.scenario == DemoSettings::kAutoCad)
        m_answerer.expect(kMessageBox, HarnessAnswerer::acknowledgeNotice("Vellumhub", "No User login ,Can Not Logout!",
                                                                          QStringLiteral("unload-logout")));
    // atexit takes a plain function that cannot capture this object, so the pointer goes through a
    // global.
    g_running = this;
    std::atexit([] {
        if (g_running)
            g_running->finish();
    });
    // This must stay the first line of the transcript: DemoCadRun reads the process id from it, by
    // its opening words, to see whether the client ends.
    m_transcript.line(QStringLiteral("client process %1 started as %2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QCoreApplication::applicationFilePath()));
    return ClientStartup::run(app);
}

void DemoClient::expectSaveAndOpen()
{
    // The answers are queued in the order the dialogs open. The material editor opens from within
    // the save wizard and the class picker from within that editor, so both come before the
    // wizard's own closing message.
    m_answerer.expect(QStringLiteral("DlgSaveToCloud"), saveDrawing());
    m_answerer.expect(QStringLiteral("DlgMaterialEdit"), codeNewMaterial());
    m_answerer.expect(QStringLiteral("DlgRefChoose"), pickClass(kMaterialClass));
    // The EBOM went through; the documents follow.
    m_answerer.expect(kMessageBox, HarnessAnswerer::acknowledgeNotice("DlgSaveToCloud", "Submit Sucess!",
                                       QStringLiteral("save-submitted")));
    // The second half nests the same way: the search conditions and the download page open from
    // the open dialog, and the folder chooser from the download page.
    m_answerer.expect(QStringLiteral("DlgOpenFromCloud"), openDocument());
    m_answerer.expect(QStringLiteral("DlgSearchConditionList"), searchByCode());
    m_answerer.expect(QStringLiteral("ViewEditDocPage"), downloadDocument());
    m_answerer.expect(QStringLiteral("QFileDialog"), chooseFolder());
    m_answerer.expect(kMessageBox, HarnessAnswerer::acknowledgeNotice("DlgEditPage", "File Download Success!",
                                       QStringLiteral("open-downloaded")));
}

void DemoClient::expectEdit()
{
    // The picker opens from the document tab of the editor. In the SolidWorks scenario these two
    // stand ahead of the save wizard's answers.
    m_answerer.expect(QStringLiteral("DlgSingleMatAndDocEdit"), editModel());
    m_answerer.expect(QStringLiteral("DlgRefChoose"), pickClass(kModelClass));
}

void DemoClient::expectAboutAndLogout()
{
    m_answerer.expect(kAboutBox, HarnessAnswerer::press(QStringLiteral("pushButton_cancel"), QStringLiteral("about")));
    m_answerer.expect(QStringLiteral("DlgConfimTips"),
                      HarnessAnswerer::press(QStringLiteral("pushButton_ok"), QStringLiteral("logout-confirm")));
    m_answerer.expect(kMessageBox, HarnessAnswerer::acknowledgeNotice("Vellumhub", "Logout Success!",
                                       QStringLiteral("logout-done")));
}

// The EBOM step: the new root material gets its class and code through
// "Edit"; the document step; "Submit", after which the wizard closes itself.
HarnessAnswerer::Action DemoClient::saveDrawing()
{
    return [this](QDialog& wizard, HarnessAnswerer& user) {
        // The first dialog after the login shows whether the session is set up; a later call has
        // no effect.
        reportLogin();
        auto* ebomStep = wizard.findChild<ViewSaveEbomSubmit*>();
        auto* ebomTree = ebomStep ? ebomStep->findChild<ViewEbomTreeWidget*>() : nullptr;
        auto* menu = ebomStep ? ebomStep->findChild<QMenu*>() : nullptr;
        if (!ebomTree || !menu) {
            user.addFailure(QStringLiteral("the save wizard shows no EBOM tree"));
            return;
        }
        // The tree's rows arrive after the wizard is shown, and input during the loading display
        // would be too early, so both are awaited before the context menu is used.
        user.whenReady(
            wizard, [ebomTree] { return ebomTree->topLevelItemCount() > 0 && readyForInput(); },
            [this, &wizard, &user, ebomTree, menu] {
                showAsOnAUsersScreen(wizard);
                // The entry opens the material editor, which codeNewMaterial answers; the new code
                // reaches the root through that dialog.
                workflows_tests::pickFromContextMenu(*ebomTree, *menu, *ebomTree->topLevelItem(0), kEditEntry);
                // The root now carries the code the server gave it.
                user.takePicture(wizard, QStringLiteral("save-ebom-step"));
                user.click(wizard, QStringLiteral("pushButton_next"));
                // The document step is looked up after "Next" was pressed. It may still be
                // missing, which the condition below treats as not ready, so the action can use
                // docTree without a test of its own.
                auto* docStep = wizard.findChild<ViewSaveDocSubmit*>();
                auto* docTree = docStep ? docStep->findChild<ViewDocsTreeWidget*>() : nullptr;
                user.whenReady(
                    wizard, [docTree] { return docTree && docTree->topLevelItemCount() > 0 && readyForInput(); },
                    [this, &wizard, &user, docTree] {
                        // The user looks at the drawing's document with its files, then submits.
                        QTest::mouseClick(docTree->viewport(), Qt::LeftButton, {},
                                          docTree->visualItemRect(docTree->topLevelItem(0)).center());
                        user.takePicture(wizard, QStringLiteral("save-document-step"));
                        // The wizard closes itself after a submission and may be gone when the
                        // click returns. The guarded pointer then reads as null, where the
                        // reference would dangle.
                        QPointer<QDialog> open(&wizard);
                        // The count is compared after the click: going from 0 to 1 means a dialog
                        // met during the submission failed, and the wizard is rejected rather than
                        // waited for.
                        const int failuresBefore = user.failures().size();
                        user.click(wizard, QStringLiteral("pushButton_submit"));
                        m_transcript.line(QStringLiteral("the user pressed Submit in the save wizard"));
                        // A wizard that closed during the click has finished its work, and no wait
                        // is needed.
                        if (!open || !open->isVisible())
                            return;
                        // A message that stopped the submission leaves nothing to wait for.
                        if (user.failures().size() > failuresBefore)
                            open->reject();
                        else
                            user.whenReady(*open, [open] { return !open || !open->isVisible(); }, [] {},
                                           QStringLiteral("closing after Submit"));
                    },
                    QStringLiteral("the document step"));
            },
            QStringLiteral("the EBOM step"));
    };
}

// The material editor of the new root material: its class picked in the tree
// picker, whereupon the server codes it; OK saves it.
HarnessAnswerer::Action DemoClient::codeNewMaterial()
{
    return [this](QDialog& editor, HarnessAnswerer& user) {
        auto* view = editor.findChild<ViewMaterialEdit*>();
        if (!view) {
            user.addFailure(QStringLiteral("the material editor has no form"));
            return;
        }
        user.whenReady(
            editor, [view] { return view->widget() && readyForInput(); },
            [this, &editor, &user, view] {
                // The form may show a code before a class is chosen. Keeping it lets the wait
                // below look for a change instead of just for some code.
                const QString unclassified = shownValue(*view, "code");
                if (!openPicker(*view, "partclassid_name")) {
                    user.addFailure(QStringLiteral("the material form has no class field"));
                    return;
                }
                user.whenReady(
                    editor,
                    [view, unclassified] {
                        // With "A-1" shown at first, a form still showing "A-1" or nothing keeps
                        // waiting, while "A-7" lets the step go on once loading has ended.
                        const QString code = shownValue(*view, "code");
                        return !code.isEmpty() && code != unclassified && readyForInput();
                    },
                    [this, &editor, &user, view] {
                        m_transcript.line(QStringLiteral("the server coded the new material %1 in class %2")
                                              .arg(shownValue(*view, "code"), shownValue(*view, "partclassid_name")));
                        // The picture and OK come after the new code has arrived; pressing OK
                        // earlier would save the material with its former code.
                        user.takePicture(editor, QStringLiteral("material-editor"));
                        user.click(editor, QStringLiteral("pushButton_ok"));
                    },
                    QStringLiteral("the automatic code of the class"));
            },
            QStringLiteral("the material form"));
    };
}

// The reference picker with its tree: the node captioned `className`, OK.
HarnessAnswerer::Action DemoClient::pickClass(const QString& className)
{
    return [className](QDialog& picker, HarnessAnswerer& user) {
        // The condition finds the node and the action uses it later, after this function has
        // returned, so both share it through the pointer. A persistent index follows its node when
        // the model gains or loses rows in between.
        auto node = std::make_shared<QPersistentModelIndex>();
        user.whenReady(
            picker,
            [&picker, className, node] {
                // The tree is looked up again on each try, since it may be created, shown or given
                // its model after the picker opens.
                auto* tree = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
                if (!tree || !tree->isVisible() || !tree->model() || !readyForInput())
                    return false;
                // The search starts at the first root row and descends into the children, stopping
                // at the first exact match. While the class is not loaded yet, nothing is found
                // and the wait goes on.
                const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, className,
                                                                   1, Qt::MatchExactly | Qt::MatchRecursive);
                if (!found.isEmpty())
                    *node = found.first();
                return node->isValid();
            },
            [&picker, &user, node] {
                auto* tree = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
                tree->scrollTo(*node);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(*node).center());
                user.takePicture(picker, QStringLiteral("tree-picker"));
                QWidget* pickerPage = tree->parentWidget();
                // Climbs from the tree to the nearest ancestor that holds an OK button, so the
                // button that belongs to the tree's own page is pressed.
                while (pickerPage && !pickerPage->findChild<QAbstractButton*>(QStringLiteral("pushButton_ok")))
                    pickerPage = pickerPage->parentWidget();
                if (!pickerPage) {
                    user.addFailure(QStringLiteral("the picker has no OK button"));
                    return;
                }
                QTest::mouseClick(pickerPage->findChild<QAbstractButton*>(QStringLiteral("pushButton_ok")), Qt::LeftButton);
            },
            QStringLiteral("the class tree"));
    };
}

// The open dialog: the document tab, the drawing's class, a search by the
// document's code, its row, "Download"; the dialog is closed once the
// download page has run.
HarnessAnswerer::Action DemoClient::openDocument()
{
    return [this](QDialog& dialog, HarnessAnswerer& user) {
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("m_TabWidget"));
        // The documents are on the second tab, index 1, so fewer than two tabs means there is no
        // such page.
        if (!tabs || tabs->count() < 2) {
            user.addFailure(QStringLiteral("the open dialog has no document tab"));
            return;
        }
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        // Read after the click on the tab. Before it, the current page would be the first one, and
        // its tree and search button would be used instead.
        QWidget* documents = tabs->currentWidget();
        auto* classes = documents->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The SolidWorks scenario filed its document under the class editModel picks; the other
        // scenarios look in the drawing's class.
        const QString documentClass = m_settings.scenario == DemoSettings::kSolidWorks ? kModelClass
                                                                                       : DemoDrawing::kDocumentClass;
        const QModelIndexList found = classes ? classes->model()->match(classes->model()->index(0, 0), Qt::DisplayRole,
                                                                        documentClass, 1,
                                                                        Qt::MatchExactly | Qt::MatchRecursive)
                                              : QModelIndexList();
        if (found.isEmpty()) {
            user.addFailure(QStringLiteral("the open dialog lists no class \"%1\"").arg(documentClass));
            return;
        }
        clickAt(*classes, found.first());
        auto* search = documents->findChild<QAbstractButton*>(QStringLiteral("m_btnSearch"));
        if (!search) {
            user.addFailure(QStringLiteral("the document list has no search button"));
            return;
        }
        // The click opens the search conditions, which searchByCode answers. The table is read
        // directly afterwards, so the search has to be complete when the click returns.
        QTest::mouseClick(search, Qt::LeftButton);
        auto* rows = documents->findChild<QTableWidget*>(QStringLiteral("m_table"));
        // Looks through all cells for the exact code, so a longer code that merely contains it
        // does not count.
        const QList<QTableWidgetItem*> cells = rows ? rows->findItems(m_settings.documentCode, Qt::MatchExactly)
                                                    : QList<QTableWidgetItem*>();
        if (cells.isEmpty()) {
            user.addFailure(QStringLiteral("the search lists no document %1").arg(m_settings.documentCode));
            return;
        }
        m_transcript.line(QStringLiteral("the search by code listed %1 of %2 rows: %3")
                              .arg(cells.size())
                              .arg(rows->rowCount())
                              .arg(m_settings.documentCode));
        // Selects by the row of the first hit, clicking its column 1 whichever column held the
        // code.
        clickAt(*rows, rows->model()->index(cells.first()->row(), 1));
        user.takePicture(dialog, QStringLiteral("open-documents"));
        // OK leads to the download page and its answers; cancel then closes the dialog, so it must
        // come second.
        user.click(dialog, QStringLiteral("pushButton_ok"));
        user.click(dialog, QStringLiteral("pushButton_cancel"));
    };
}

// The saved search conditions: the document's code typed into "Code", OK.
HarnessAnswerer::Action DemoClient::searchByCode()
{
    return [this](QDialog& dialog, HarnessAnswerer& user) {
        user.whenReady(
            dialog, [&dialog] { return conditionEdit(dialog, QStringLiteral("code")) && readyForInput(); },
            [this, &dialog, &user] {
                // Found anew here, though the condition has seen it: the condition passes on no
                // pointer, and its success means this one is not null.
                QLineEdit* code = conditionEdit(dialog, QStringLiteral("code"));
                code->setFocus();
                QTest::keyClicks(code, m_settings.documentCode);
                user.takePicture(dialog, QStringLiteral("search-conditions"));
                user.click(dialog, QStringLiteral("pushButton_ok"));
            },
            QStringLiteral("the search conditions"));
    };
}

// The document's download page: the folder chosen, the document ticked, OK.
HarnessAnswerer::Action DemoClient::downloadDocument()
{
    return [](QDialog& page, HarnessAnswerer& user) {
        auto* tree = page.findChild<View_TreeWidget_Gen*>();
        user.whenReady(
            page, [tree] { return tree && holdsServerFiles(*tree) && readyForInput(); },
            [&page, &user, tree] {
                // The click opens the folder chooser, answered by chooseFolder. The folder has to
                // be set before OK starts the download.
                user.click(page, QStringLiteral("pushButton_PathLine"));
                // The key "0" names the item to tick; the condition has already made sure that the
                // tree holds the server's document with files.
                tree->setItemCheckState(tree->findItemByKey(QStringLiteral("0")), Qt::Checked);
                user.takePicture(page, QStringLiteral("download-page"));
                user.click(page, QStringLiteral("pushButton_ok"));
            },
            QStringLiteral("the document tree"));
    };
}

// The folder chooser: the run's download folder.
HarnessAnswerer::Action DemoClient::chooseFolder()
{
    return [this](QDialog& dialog, HarnessAnswerer& user) {
        // The cast relies on this answer being queued for the class QFileDialog alone. The child
        // names used below are those of Qt's own widget dialog; a native system dialog has no such
        // children.
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.setDirectory(m_settings.downloadFolder);
        user.typeText(dialog, QStringLiteral("fileNameEdit"), m_settings.downloadFolder);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // The accepting button is asked for by its role, because its caption differs when a folder
        // is chosen.
        QAbstractButton* choose = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!choose) {
            user.addFailure(QStringLiteral("the folder chooser has no button to choose"));
            return;
        }
        QTest::mouseClick(choose, Qt::LeftButton);
    };
}

// The combined editor of the model's material and document: the document's
// class picked in the tree picker on its tab; OK saves both and relates them.
HarnessAnswerer::Action DemoClient::editModel()
{
    return [this](QDialog& editor, HarnessAnswerer& user) {
        // In the SolidWorks scenario this editor comes before the save wizard, so the login is
        // reported from here.
        reportLogin();
        auto* material = editor.findChild<ViewMaterialEdit*>();
        auto* document = editor.findChild<ViewDocumentEdit*>();
        auto* tabs = editor.findChild<QTabWidget*>(QStringLiteral("m_TabWidget"));
        if (!material || !document || !tabs) {
            user.addFailure(QStringLiteral("the editor lacks its material or document tab"));
            return;
        }
        user.whenReady(
            editor, [material] { return material->widget() && readyForInput(); },
            [&editor, &user, document, tabs] {
                // The document form is loaded separately from the material form, so after the
                // switch to its tab its own loading is awaited before a field is used.
                tabs->setCurrentIndex(1);
                user.whenReady(
                    editor, [document] { return document->isLoaded() && readyForInput(); },
                    [&editor, &user, document] {
                        // The click opens the class picker, which pickClass answers with the
                        // models' class; OK is pressed afterwards so that the document is saved in
                        // it.
                        if (!openPicker(*document, "doc_classfiy_id_name")) {
                            user.addFailure(QStringLiteral("the document form has no class field"));
                            return;
                        }
                        user.takePicture(editor, QStringLiteral("combined-editor"));
                        user.click(editor, QStringLiteral("pushButton_ok"));
                    },
                    QStringLiteral("the document form"));
            },
            QStringLiteral("the material form"));
    };
}

void DemoClient::reportLogin()
{
    // Both the editor and the save wizard call this, and the SolidWorks scenario runs through
    // both; the flag keeps the transcript to one login step.
    if (m_loginReported)
        return;
    m_loginReported = true;
    const SessionStore* session = SessionStore::instance();
    // A token alone does not prove the right login, so the user name and the tenant must also be
    // those entered in the login dialog.
    const bool ok = !session->getAccessToken().isEmpty() && session->getUserName() == kUser
        && session->getTenant().tenantName == kTenant;
    m_transcript.report(ok, QStringLiteral("login"),
                        QStringLiteral("%1 logged in, tenant \"%2\"").arg(session->getUserName(), session->getTenant().tenantName));
}

void DemoClient::finish()
{
    // Clearing the pointer first makes the exit handler skip a report that has already been
    // written.
    g_running = nullptr;
    // The about text is the plug-in's: the real Draftlink names its host.
    const QString pluginName = m_settings.scenario == DemoSettings::kAutoCad ? QStringLiteral("AutoCAD")
        : m_settings.scenario == DemoSettings::kSolidWorks                   ? QStringLiteral("Solidworks")
        : m_settings.scenario == DemoSettings::kSaveAndOpen                  ? QStringLiteral("Draftlink")
                                                                             : QStringLiteral("Solidbridge");
    for (const HarnessAnswerer::Record& record : m_answerer.records()) {
        const QString picture = record.picture.isEmpty() ? QString() : QStringLiteral(", pictured in ") + QFileInfo(record.picture).fileName();
        m_transcript.line(QStringLiteral("dialog %1%2").arg(record.dialogClass, picture));
        // The about step is reported only if the box was shown. One that never opened is still
        // pending and appears among the dialogs that never came.
        if (record.dialogClass == kAboutBox)
            m_transcript.report(record.texts.join(' ').contains(pluginName), QStringLiteral("about"),
                                record.texts.mid(0, 3).join(QStringLiteral(", ")));
    }
    const auto& records = m_answerer.records();
    // The logout is judged by the message the user saw. The text is translated the same way as in
    // the client, so the test holds in a translated interface too.
    const bool loggedOut = std::any_of(records.begin(), records.end(), [](const HarnessAnswerer::Record& record) {
        return record.dialogClass == kMessageBox
            && record.texts.join(' ').contains(QCoreApplication::translate("Vellumhub", "Logout Success!"));
    });
    m_transcript.report(loggedOut, QStringLiteral("logout"),
                        loggedOut ? QStringLiteral("the server accepted the logout") : QStringLiteral("no logout confirmed"));
    // Each failure becomes a failed step of its own, so a dialog that could not be answered fails
    // the run even if the login and logout went well.
    for (const QString& failure : m_answerer.failures())
        m_transcript.report(false, QStringLiteral("dialogs"), failure);
    // Expected dialogs that did not open leave no failure behind by themselves, so the rest of the
    // queue is reported here by name.
    if (m_answerer.pending() > 0)
        m_transcript.report(false, QStringLiteral("dialogs"),
                            QStringLiteral("never came: ") + m_answerer.pendingDialogs().join(QStringLiteral(", ")));
    // Written last, after all the reports, so its presence shows that finish() ran to its end.
    m_transcript.line(QStringLiteral("client ended"));
}
