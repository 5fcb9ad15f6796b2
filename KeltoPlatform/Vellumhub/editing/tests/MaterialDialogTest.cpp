// The material edit dialog against plmsim, with the landed form widgets and
// reference picker in use.
#include "editing/DlgMaterialEdit.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyAdaptiveWidget.h"

#include "Gallery.h"

#include <gtest/gtest.h>

#include "MaterialEditServerTest.h"

namespace editing_tests {
using kelto::testing::operator<<;

// Drives the whole dialog rather than the bare view: a test calls open, clicks a button by its
// object name, calls waitForEnd and then reads the dialog's result. The dialog stays alive until
// TearDown, so its result and its saved material can still be read after it has finished.
class MaterialDialogTest : public MaterialEditServerTest {
protected:
    void TearDown() override
    {
        // The spy and the dialog go first, so none of the dialog's widgets outlives the base
        // fixture's teardown.
        m_finished.reset();
        m_dialog.reset();
        MaterialEditServerTest::TearDown();
    }

    // Shows the dialog on a record with this material and waits until the
    // first show of its view has ended.
    DlgMaterialEdit& open(const CBasePropertyEnum& materialValues)
    {
        m_dialog = std::make_unique<DlgMaterialEdit>();
        BOMInfo record;
        record.setEnum(PropKind_Mat, materialValues);
        m_dialog->setMaterial(record);
        // The spy must exist before show: a refused lock can end the dialog during its first show,
        // and a spy attached later would miss that signal.
        m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
        m_dialog->show();
        EXPECT_TRUE(kelto::testing::waitUntil(
            [&] {
                auto* view = m_dialog->findChild<ViewMaterialEdit*>();
                // Either outcome ends the wait: the dialog has already finished, or its view has a
                // form and no overlay runs. The overlay alone is not enough, because none runs
                // before the form is built either.
                return m_finished->count() > 0 || (view && view->widget() && !overlayRunning());
            },
            kLimit));
        return *m_dialog;
    }

    // Returns at once if the dialog finished during open, since the spy keeps its count; gives
    // false after kLimit.
    bool waitForEnd() { return kelto::testing::waitUntil([&] { return m_finished->count() > 0; }, kLimit); }

    CMyAdaptiveWidget* field(const QString& itemName) { return fieldOf(*m_dialog, itemName); }

    std::unique_ptr<DlgMaterialEdit> m_dialog;
    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(MaterialDialogTest, CancelOnANewMaterialSendsNoRelease)
{
    open(material({{"name", "Axle"}}));

    click(*m_dialog, "pushButton_cancel");

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // Locking and releasing use the same path, so an empty list proves that neither was sent.
    EXPECT_TRUE(requestsTo(kLockPath).isEmpty());
}

struct CloseCase {
    std::string name;
    const char* button;
};

class MaterialDialogCloseTest : public MaterialDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MaterialDialogCloseTest, LeavesTheMaterialUnlocked)
{
    open(foundMaterial());
    // Without this check the empty "lockedby" at the end would also hold for a material that was
    // never locked.
    ASSERT_EQ(stored(kFoundId).value("lockedby").toString(), QStringLiteral("u-1001"));

    click(*m_dialog, GetParam().button);

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(stored(kFoundId).value("lockedby").toString(), QString());
    const QVector<QJsonObject> locks = bodies(kLockPath);
    ASSERT_EQ(locks.size(), 2);
    // Entry 0 is the lock taken at first show, entry 1 the release. The default of true makes a
    // missing or non-boolean "lock" fail here instead of passing as a release.
    EXPECT_FALSE(locks.at(1).value("data").toArray().at(0).toObject().value("lock").toBool(true));
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialDialogCloseTest,
                         ::testing::Values(CloseCase{"CancelButton", "pushButton_cancel"},
                                           CloseCase{"TitleBarClose", "mBut"}),
                         kelto::testing::CaseName());

TEST_F(MaterialDialogTest, ALockRefusedAtFirstShowRejectsWithoutARelease)
{
    ASSERT_TRUE(m_server.lockRecord("materials", kFoundId.toStdString(), "reviewer02"));
    // Queued before open, because the notice appears while open is still waiting for the first
    // show.
    m_answers->push(closeNotice());

    open(foundMaterial());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // The single request is the refused attempt. A second one would be a release of a lock that
    // belongs to another user.
    EXPECT_EQ(requestsTo(kLockPath).size(), 1);
    EXPECT_EQ(stored(kFoundId).value("lockedby_userName").toString(), QStringLiteral("reviewer02"));
}

TEST_F(MaterialDialogTest, SuccessAcceptsAndHandsBackTheSavedMaterial)
{
    open(foundMaterial());
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(*m_dialog, QStringLiteral("material_edit_loaded")));

    click(*m_dialog, "pushButton_ok");

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    BOMInfo saved;
    m_dialog->getMaterial(saved);
    const CBasePropertyEnum& savedMaterial = *saved.enumOf(PropKind_Mat);
    EXPECT_TRUE(savedMaterial.isModified());
    // Group 2 holds the values received from the server; the material handed back carries just the
    // current ones in group 1.
    EXPECT_FALSE(savedMaterial.hasGroup2());
    EXPECT_EQ(savedMaterial.group(1).value("id").getValue(), kFoundId);
    // The stored record is read after the submission, so the dialog must hand back the stamp the
    // server holds now.
    EXPECT_EQ(savedMaterial.group(1).value("pubts").getValue(), stored(kFoundId).value("pubts").toString());
    EXPECT_EQ(requestsTo(kLockPath).size(), 1) << "a successful submission keeps the lock";
}

TEST_F(MaterialDialogTest, AClassPickedThroughTheFieldIsSubmittedUnderItsAliasKey)
{
    open(foundMaterial());
    CMyAdaptiveWidget* classField = field(QStringLiteral("partclassid_name"));
    ASSERT_NE(classField, nullptr);
    // The answer has to wait in the queue before the click that opens the picker.
    m_answers->push(pickWith(treeNode(QStringLiteral("Assemblies"))));

    click(*classField, "mSubBut");
    ASSERT_TRUE(settled());

    EXPECT_EQ(m_answers->records().at(0).dialogClass, QStringLiteral("DlgRefChoose"));
    EXPECT_EQ(requestsTo(QStringLiteral("/psdm-be/pub/ref/getRefMeta")).size(), 1);
    EXPECT_EQ(requestsTo(kDefineListPath).size(), 1);
    click(*m_dialog, "pushButton_ok");
    ASSERT_TRUE(waitForEnd());

    const QVector<QJsonObject> sent = bodies(kSubmitPath);
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject update = sent.at(0).value("update").toArray().at(0).toObject();
    // The field is called "partclassid_name", but the picked row's id must travel under
    // "partclassid": choosing Assemblies sends "mc-200" there and the name under the field's own
    // key.
    EXPECT_EQ(update.value("partclassid").toString(), QStringLiteral("mc-200"));
    EXPECT_EQ(update.value("partclassid_name").toString(), QStringLiteral("Assemblies"));
    EXPECT_EQ(stored(kFoundId).value("partclassid_name").toString(), QStringLiteral("Assemblies"));
}

} // namespace editing_tests
