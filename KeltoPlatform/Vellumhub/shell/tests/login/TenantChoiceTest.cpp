/*
 * Drives the tenant picker that follows a login, from the form through to the stored session. Each
 * test scripts the server's next reply, queues its answers to the dialogs in m_answers, and only
 * then calls logInThroughForm, so the callbacks run while the login is under way. The results are
 * then read from the session store, the collected notices and the recorded requests. The queued
 * callbacks capture locals by reference, so those locals must stay in scope until the login
 * returns.
 */
#include "LoginDialogFixture.h"

#include "foundation/SessionStore.h"
#include "testing/WaitUntil.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

namespace login_tests {
namespace {

using kelto::testing::waitUntil;

const QString kSetTenant = QStringLiteral("/base-be/plm/app/auth/Kog/setTenant");
const QString kTenantList = QStringLiteral("/base-be/plm/app/auth/Kog/getTenants");

// The tip line in full (the line itself elides what does not fit).
QString tipOf(QDialog& dialog)
{
    return LoginDialogTest::find<QLabel>(dialog, "label_tip")->toolTip();
}

// Reads the texts from the model but asks the view which rows are hidden, so a filter that only
// hides rows is seen as well. With three tenants and row 0 hidden, the result holds the texts of
// rows 1 and 2, in model order.
QStringList shownRows(QListView& list)
{
    QStringList rows;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        if (!list.isRowHidden(row))
            rows.append(list.model()->index(row, 0).data().toString());
    }
    return rows;
}

// The full name is derived from the short one: "Kelto Foundry" gets "Kelto Foundry Ltd.", so a row
// that displayed the full name would fail the comparisons with the short names.
QJsonObject tenantRow(const QString& id, const QString& name)
{
    return QJsonObject{{"tenantId", id}, {"tenantName", name}, {"tenantFullname", name + " Ltd."}};
}

class TenantChoiceTest : public LoginDialogTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the login window is opened on top of it.
        LoginDialogTest::SetUp();
        m_dialog = openLogin();
    }

    // GoogleTest builds a new fixture object for each test, so no window is shared between tests.
    // As a member of the derived class it is destroyed before the members of the base class.
    std::unique_ptr<DlgLoginMain> m_dialog;
};

TEST_F(TenantChoiceTest, ARefusedChoiceStaysOpenAndMayBeTriedAgain)
{
    // Only the next setTenant request is refused; the second click on OK below depends on the one
    // after it going through.
    ASSERT_TRUE(refuseNext(kSetTenant, 500, QStringLiteral("tenant is being moved")));
    QString tipAfterRefusal;
    m_answers->push(pickTenant(QStringLiteral("Ostrel Tooling"), [&](QDialog& dialog) {
        // Read before the second click, because the retry may write a new tip over the refusal.
        tipAfterRefusal = tipOf(dialog);
        // A refused tenant must not have reached the session by the time the user sees the tip.
        EXPECT_TRUE(SessionStore::instance()->getTenant().tenantId.isEmpty());
        click(dialog, "pushButton_ok");
    }));
    m_answers->push(closeNotice());
    ASSERT_TRUE(logInThroughForm(*m_dialog));

    EXPECT_TRUE(tipAfterRefusal.startsWith("Set tenant fail:")) << tipAfterRefusal.toStdString();
    EXPECT_TRUE(tipAfterRefusal.contains("tenant is being moved")) << tipAfterRefusal.toStdString();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("tenant is being moved")) << notices().at(0).toStdString();
    EXPECT_EQ(SessionStore::instance()->getTenant().tenantId, "t-002");
    // The retry carried the password again, while the dialog was open.
    const QJsonArray choices = requestsTo(kSetTenant);
    // One refused request and one accepted request; index 1 below is therefore the retry.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(bodyOf(choices.at(1))["user"].toObject()["ick"].toString(), "***");
    EXPECT_TRUE(SessionStore::instance()->getPassword().isEmpty());
}

TEST_F(TenantChoiceTest, AFailedConfigurationPartLeavesTheLoginIncomplete)
{
    ASSERT_TRUE(refuseNext(QStringLiteral("/pbs-be/inter/getDocAttrMaps"), 500,
                           QStringLiteral("attribute maps unavailable")));
    QSignalSpy succeeded(m_dialog.get(), &DlgLoginMain::LoginSucess);
    // Starts as true so that the final EXPECT_FALSE also fails if the callback never runs.
    bool completeAfterFailure = true;
    m_answers->push(pickTenant(QStringLiteral("Kelto Engineering"), [&](QDialog& dialog) {
        SessionStore* session = SessionStore::instance();
        // Sampled before the retry is clicked, since the successful second round may emit the
        // signal and hide an early one.
        completeAfterFailure = succeeded.count() > 0;
        EXPECT_EQ(tipOf(dialog), "Global config analyze finish!");
        // Every other part is stored; the one that failed is not.
        EXPECT_TRUE(session->getDocAttrMap().isEmpty());
        EXPECT_FALSE(session->getEbomAttrMap().isEmpty());
        EXPECT_FALSE(session->getMatAttrMap().isEmpty());
        EXPECT_FALSE(session->getFileServerConfig().isEmpty());
        EXPECT_FALSE(session->getSysConfig().isEmpty());
        EXPECT_FALSE(session->getDocListFields().isEmpty());
        click(dialog, "pushButton_ok");
    }));
    m_answers->push(closeNotice());
    ASSERT_TRUE(logInThroughForm(*m_dialog));

    EXPECT_FALSE(completeAfterFailure);
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("attribute maps unavailable")) << notices().at(0).toStdString();
    // The same map was empty inside the callback, so it can only have been filled by the second
    // round.
    EXPECT_FALSE(SessionStore::instance()->getDocAttrMap().isEmpty());
    // The retry chose the tenant anew and loaded the whole configuration again.
    EXPECT_EQ(requestsTo(kSetTenant).size(), 2);
    // This part had already loaded in the first round, so a count of 2 shows that the retry does
    // not ask for the failed part alone.
    EXPECT_EQ(requestsTo(QStringLiteral("/pbs-be/inter/getEBomAttrMaps")).size(), 2);
}

TEST_F(TenantChoiceTest, TheListShowsTheLoginTenantAndFiltersByName)
{
    // The login tenant is put second on purpose: with it in row 0, a list that simply selected its
    // first row would pass the check as well.
    ASSERT_TRUE(replyNext(kTenantList, QJsonObject{{"code", 200},
                                                   {"data", QJsonArray{tenantRow("t-002", "Ostrel Tooling"),
                                                                       tenantRow("t-001", "Kelto Engineering"),
                                                                       tenantRow("t-003", "Kelto Foundry")}}}));
    m_answers->push([](QDialog& dialog) {
        QListView* list = waitForTenantList(dialog);
        // Without a list the callback gives up before dereferencing it. The cast to int is needed
        // because both return statements of the lambda must deduce the same type, and result()
        // returns int.
        if (!list)
            return int(QDialog::Rejected);
        EXPECT_EQ(list->currentIndex().row(), 1) << "the login tenant is chosen first";
        auto* search = find<QLineEdit>(dialog, "lineEdit");
        QTest::keyClicks(search, "Kelto");
        EXPECT_EQ(shownRows(*list), QStringList({"Kelto Engineering", "Kelto Foundry"}));
        // Keys are added to the text already there, so the filter is now "Kelto F", which leaves
        // one of the two Kelto rows.
        QTest::keyClicks(search, " F");
        EXPECT_EQ(shownRows(*list), QStringList({"Kelto Foundry"}));
        // Emptying the search must bring back all three rows in the server's order, and it lets
        // the next search start from nothing.
        search->clear();
        EXPECT_EQ(shownRows(*list), QStringList({"Ostrel Tooling", "Kelto Engineering", "Kelto Foundry"}));
        QTest::keyClicks(search, "kelto");
        EXPECT_TRUE(shownRows(*list).isEmpty()) << "the search is case-sensitive";
        // The hidden row is no longer the user's choice.
        click(dialog, "pushButton_ok");
        // The refused OK leaves the picker open, so Cancel is what ends it and makes the login
        // return false.
        click(dialog, "pushButton_cancel");
        return dialog.result();
    });
    m_answers->push(closeNotice());
    QSignalSpy succeeded(m_dialog.get(), &DlgLoginMain::LoginSucess);
    EXPECT_FALSE(logInThroughForm(*m_dialog));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("Please Choose a Tenant!")) << notices().at(0).toStdString();
    EXPECT_TRUE(requestsTo(kSetTenant).isEmpty());
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(TenantChoiceTest, ARefusedListEndsTheChoice)
{
    ASSERT_TRUE(refuseNext(kTenantList, 403, QStringLiteral("no tenant for this user")));
    m_answers->push([](QDialog& dialog) {
        bool finished = false;
        // Connected before show(), because the refused list may finish the dialog as soon as it
        // appears, and a later connection would miss that. No button is clicked here: the dialog
        // has to close by itself within kFlowLimit.
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
        dialog.show();
        EXPECT_TRUE(waitUntil([&finished] { return finished; }, kFlowLimit));
        return dialog.result();
    });
    m_answers->push(closeNotice());
    EXPECT_FALSE(logInThroughForm(*m_dialog));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("no tenant for this user")) << notices().at(0).toStdString();
    EXPECT_TRUE(m_dialog->isVisible());
}

} // namespace
} // namespace login_tests
