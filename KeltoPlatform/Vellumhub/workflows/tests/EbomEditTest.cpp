// The save wizard's EBOM step in the user's hands: material edits through
// the material editor, check marks and one reference value for the checked
// nodes, against plmsim.
#include "editing/ViewMaterialEdit.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/ViewEbomTreeWidget.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "EbomStepTest.h"

namespace workflows_tests {
namespace {

using kelto::testing::operator<<;
using editing_tests::EditingServerTest;
using editing_tests::kLimit;

// Position of the edit action in the tree's context menu, as triggerMenu() counts it. An action
// inserted before it would make the tests below trigger something else.
constexpr int kEditEntry = 0;
const QString kSubmitPath = QStringLiteral("/psdm-be/inter/submitDevPart");

// Answers the material editor as a user who changes nothing: waits for its
// first show and presses OK; when OK does not end it, Cancel.
ScriptedAnswerer::Answer confirmMaterial()
{
    return [](QDialog& dialog) {
        // The spy exists before show(), so a dialog that ends while it is still loading is counted
        // too.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        const bool loaded = kelto::testing::waitUntil(
            [&] {
                // The view is looked up again in each poll because it may appear only after the
                // dialog is shown. Loading counts as done once its widget exists and no overlay
                // runs.
                auto* view = dialog.findChild<ViewMaterialEdit*>();
                return finished.count() > 0 || (view && view->widget() && !EditingServerTest::overlayRunning());
            },
            kLimit);
        if (!loaded || finished.count() > 0) {
            ADD_FAILURE() << "the material editor did not load";
            // The lambda returns a value, so it can't use an ASSERT macro; it records the failure
            // and returns Rejected by hand.
            return int(QDialog::Rejected);
        }
        EditingServerTest::click(dialog, "pushButton_ok");
        if (finished.count() == 0)
            EditingServerTest::click(dialog, "pushButton_cancel");
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return finished.count() > 0; }, kLimit));
        return dialog.result();
    };
}

// Picks the row of the reference picker's table, once the table shows it.
std::function<void(QWidget&)> tableRow(int row)
{
    return [row](QWidget& picker) {
        auto* table = picker.findChild<QTableWidget*>(QStringLiteral("m_table"));
        // A failed ASSERT leaves only this lambda. The test goes on with the failure recorded and
        // no row picked.
        ASSERT_NE(table, nullptr);
        // Row numbers start at 0, so row 2 needs at least three rows before its index is valid.
        ASSERT_TRUE(kelto::testing::waitUntil([&] { return table->rowCount() > row; }, kLimit));
        EditingServerTest::clickRow(*table, table->model()->index(row, 0));
    };
}

} // namespace

class EbomEditTest : public EbomStepTest {
protected:
    QPushButton* button(const char* name) { return m_page->findChild<QPushButton*>(QLatin1String(name)); }

    // The key must name an item of the tree, as the result of the lookup is used at once.
    Qt::CheckState checkState(const char* key) { return tree().findItemByKey(QLatin1String(key))->checkState(0); }
};

TEST_F(EbomEditTest, AnAcceptedEditIsHandedOnAndMarkedForSelectChangeOnly)
{
    showPage();
    BOMInfo handedOn;
    BOMInfoNode handedOnTree;
    QList<bool> finished;
    // The write-back data is read inside the slot, which proves that the store already holds it
    // when the signal is emitted, not just some time later.
    QObject::connect(m_page.get(), &ViewSaveEbomSubmit::sig_MatEditFinish, m_page.get(), [&](bool accepted) {
        finished << accepted;
        CadDataStore::instance()->getDocWriteBack(handedOn);
        CadDataStore::instance()->getEbomWriteBack(handedOnTree);
    });
    // Answers are queued before the action that opens the dialog.
    m_answers->push(confirmMaterial());

    // The assembly is a draft on the server, so its lifecycle allows the edit.
    triggerMenu("0", kEditEntry);

    ASSERT_TRUE(settled());
    // Comparing the whole list also proves that the signal came exactly once.
    EXPECT_EQ(finished, QList<bool>{true});
    EXPECT_EQ(materialValue(handedOn, "code"), QStringLiteral("A-2001"));
    EXPECT_EQ(materialValue(handedOn, "id"), QStringLiteral("m-2001"));
    ASSERT_EQ(handedOnTree.childCount(), 2) << "the whole tree";
    EXPECT_EQ(materialValue(handedOnTree.record, "code"), QStringLiteral("A-2001"));
    EXPECT_EQ(materialValue(handedOnTree.child(1)->record, "code"), QStringLiteral("KP-900"));

    // The button checks the nodes whose material an edit changed. The values filled in from the
    // server during the first show must not count as such a change.
    button("pushButton_SelChange")->click();
    EXPECT_EQ(checkState("0"), Qt::Checked);
    EXPECT_EQ(checkState("1"), Qt::Unchecked) << "loaded and verified only";
    EXPECT_EQ(checkState("2"), Qt::Unchecked);

    // The next edit of the material sends what the tree holds for it.
    m_answers->push(confirmMaterial());
    triggerMenu("0", kEditEntry);
    ASSERT_TRUE(settled());
    const QJsonArray submissions = requestsTo(kSubmitPath);
    // SetUp() clears the recorded requests, so these two are the posts of the two edits above.
    ASSERT_EQ(submissions.size(), 2);
    for (const QJsonValue& submission : submissions) {
        const QString body = submission.toObject().value("body").toString();
        // The change mark as a value of its own: a random session id may hold its digits.
        static const QRegularExpression changeMark(QStringLiteral("(?<![0-9A-Za-z])1111(?![0-9A-Za-z])"));
        // The pattern finds 1111 between quotes but not in 21111 or 1111a, since neither neighbour
        // may be a digit or a letter.
        EXPECT_FALSE(body.contains(changeMark)) << body.toStdString();
        EXPECT_FALSE(body.contains("Cad_MatVerify")) << body.toStdString();
    }
}

// Key 1 is the shaft, whose material is Released on the server. The editor still opens, and the
// refusal comes only on OK.
TEST_F(EbomEditTest, AReleasedMaterialIsNotEdited)
{
    showPage();
    QSignalSpy finished(m_page.get(), &ViewSaveEbomSubmit::sig_MatEditFinish);
    m_answers->push(confirmMaterial());
    m_answers->push(closeNotice());

    triggerMenu("1", kEditEntry);

    ASSERT_TRUE(settled());
    // The editor is record 0 and the notice is record 1. The refused OK leaves the editor open,
    // and confirmMaterial() then cancels it.
    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_TRUE(m_answers->records().at(1).texts.contains(
        QStringLiteral("Validate failed :Current LifeStatus not support Current action")))
        << "the state's id reached the server's rules";
    // A cancelled edit emits nothing at all, not even a false.
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(requestsTo(kSubmitPath).isEmpty());
}

TEST_F(EbomEditTest, SelectNeedsCheckedNodesAndAField)
{
    showPage();
    m_answers->push(closeNotice());
    button("pushButton_sel")->click();
    expectNotices({QCoreApplication::translate("ViewSaveEbomSubmit", "Please check the node to be operated first")});

    // This meets the first condition, so that the empty combo box alone has to stop the second
    // click.
    tree().findItemByKey("1")->setCheckState(0, Qt::Checked);
    m_page->findChild<QComboBox*>(QStringLiteral("comboBox"))->clear();
    button("pushButton_sel")->click();
    // The one record is still the notice from the first click: neither a picker nor a second
    // notice was shown.
    EXPECT_EQ(m_answers->records().size(), 1) << "no field chosen: nothing happens";
}

TEST_F(EbomEditTest, APickedReferenceGoesIntoTheCheckedNodesOnly)
{
    showPage();
    // Read before the pick, because the root stays unchecked and has to keep whatever it held.
    const QString rootUnit = materialValue(item("0"), "unit_name");
    tree().findItemByKey("1")->setCheckState(0, Qt::Checked);
    tree().findItemByKey("2")->setCheckState(0, Qt::Checked);
    auto* fields = m_page->findChild<QComboBox*>(QStringLiteral("comboBox"));
    int unitEntry = -1;
    // The field is found by its item data, so neither its position nor its label matters. The
    // index stays -1 if the configuration doesn't offer it.
    for (int entry = 0; entry < fields->count(); ++entry) {
        if (fields->itemData(entry).value<JsonRes>().cItemName == QLatin1String("unit_name"))
            unitEntry = entry;
    }
    ASSERT_GE(unitEntry, 0);
    fields->setCurrentIndex(unitEntry);
    // Row 2 is the picker's third row, the one whose name and id are expected below.
    m_answers->push(editing_tests::pickWith(tableRow(2)));

    button("pushButton_sel")->click();

    ASSERT_TRUE(settled());
    for (const char* key : {"1", "2"}) {
        // A reference keeps its shown name as the value and the id behind it as a sub value; both
        // have to arrive in each checked node.
        const CBasePropertyUnit unit = item(key).enumOf(PropKind_Mat)->group(1).value("unit_name");
        EXPECT_EQ(unit.getValue(), QStringLiteral("Kilogram")) << key;
        EXPECT_EQ(unit.subValue("unit"), QStringLiteral("u-kg")) << key;
    }
    EXPECT_EQ(materialValue(item("0"), "unit_name"), rootUnit);
}

struct PermissionCase {
    std::string name;
    // Key 1 is a material the server holds and key 2 one it doesn't, which decides whether the
    // edit or the add function is asked for.
    const char* key;
    QStringList buttons;
    QString message;  // empty: the editor opens
};

class EbomEditPermissionTest : public EbomStepTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(EbomEditPermissionTest, EditAsksForTheRightFunction)
{
    // This comes before showPage(), so that the page is created with the reduced rights already
    // loaded.
    grantFunctions(QStringLiteral("plm_psdm_dpmgt"), GetParam().buttons);
    showPage();
    // One queued answer serves both outcomes, since it closes either the refusal or the editor.
    m_answers->push(closeNotice());

    triggerMenu(GetParam().key, kEditEntry);

    expectEditorOrRefusal(QStringLiteral("DlgMaterialEdit"), GetParam().message);
}

// The first two rows grant just the opposite function, so they prove that neither right stands in
// for the other. The last two grant the matching one.
INSTANTIATE_TEST_SUITE_P(
    Permissions, EbomEditPermissionTest,
    ::testing::Values(PermissionCase{"OnServerNeedsEdit", "1", {"IMP_PLM_P_M_add"}, "No Material edit Permission,Please check!"},
                      PermissionCase{"NewNeedsAdd", "2", {"IMP_PLM_P_M_edit"}, "No Material add Permission,Please check!"},
                      PermissionCase{"OnServerWithEdit", "1", {"IMP_PLM_P_M_edit"}, ""},
                      PermissionCase{"NewWithAdd", "2", {"IMP_PLM_P_M_add"}, ""}),
    kelto::testing::CaseName());

} // namespace workflows_tests
