/*
 * Checks the lifecycle validator against the rules of a running, logged-in server. A single check
 * or a batch sends its template ids in one query, then judges state and action from the reply, and
 * a refusal comes back as an exception. Tables drive the single checks and the query failures,
 * while batches have tests of their own. The server's request log shows what was asked, and
 * whether anything was asked at all.
 */
#include "foundation/CLifeStaValidator.h"
#include "testing/TableRow.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "CFuncQHttpsFixture.h"

namespace foundation_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Serves both to pick the validator's queries out of the log and to set faults on them.
const char* const kLcPath = "/base-be/inter/getLcTemplatesStAuthByUseIds";

// plmsim's lifecycle rules: material template "lct-mat-std" (draft: edit,
// revise, delete, change state, reuse; released: publish, reuse, revise) and
// document template "lct-doc-std" (draft: edit, revise, delete, change state).
class LifecycleTest : public transport_tests::PlmServerTest {
protected:
    void SetUp() override
    {
        // The base must run first: logging in needs the server and the address it stores.
        PlmServerTest::SetUp();
        logIn();
    }

    // "" when the check passes, else the message it threw.
    static QString outcome(const std::function<void()>& check)
    {
        try {
            check();
            return QString();
        } catch (const CLifeStaValidator::CLifeStaValidateException& failure) {
            // Failures of a whole batch, such as a failed query or an unknown type, arrive here
            // too. Refused items come as CLifeBatchStaValidateException, which the batch test
            // catches itself.
            return failure.getMsg();
        }
    }

    CLifeStaValidator validator;
};

// This prefix belongs to single and whole-batch failures; entries in a batch's list start with the
// item's number instead.
const QString kNotSupported = "Validate failed :Current LifeStatus not support Current action";

// requests is the number of queries expected: 1 when the rules must be fetched, 0 when the type is
// refused before the server is asked.
struct SingleCase {
    const char* name;
    int objectType;
    int action;
    QString stateId;
    QString templateId;
    QString failure;
    int requests;
};

class LifecycleSingleTest : public LifecycleTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(LifecycleSingleTest, AsksTheServerForOneObject)
{
    // Clears what the setup left in the log, so the count below belongs to this check alone.
    m_server.clearRequests();
    const SingleCase& c = GetParam();
    EXPECT_EQ(outcome([&] { validator.validate(c.objectType, c.action, c.stateId, c.templateId); }), c.failure);
    const QJsonArray requests = requestsTo(kLcPath);
    ASSERT_EQ(requests.size(), c.requests);
    if (c.requests == 1) {
        const QJsonObject body = json(requests[0].toObject().value("body").toString());
        // The type picks the rule set: 0 asks for "devpart", and 1, the only other type that sends
        // a query, asks for "doc".
        EXPECT_EQ(body.value("key").toString(), c.objectType == 0 ? "devpart" : "doc");
        EXPECT_EQ(body.value("useIds").toString(), c.templateId);
    }
}

// Action 2 passes for the draft material and fails for the released one. A material template asked
// for as type 1 is refused although template and state exist, because the document rules do not
// hold them. An unknown template, state or action ends in the same message after one query.
INSTANTIATE_TEST_SUITE_P(Lifecycle, LifecycleSingleTest,
    ::testing::Values(SingleCase{"draftMaterialEditable", 0, 2, "st-mat-draft", "lct-mat-std", "", 1},
                      SingleCase{"releasedMaterialNotEditable", 0, 2, "st-mat-released", "lct-mat-std", kNotSupported, 1},
                      SingleCase{"draftDocumentDeletable", 1, 5, "st-doc-draft", "lct-doc-std", "", 1},
                      SingleCase{"documentKeyChecksDocumentRules", 1, 5, "st-mat-draft", "lct-mat-std", kNotSupported, 1},
                      SingleCase{"unknownTemplate", 0, 2, "st-mat-draft", "lct-none", kNotSupported, 1},
                      SingleCase{"unknownState", 0, 2, "st-none", "lct-mat-std", kNotSupported, 1},
                      SingleCase{"unknownActionIsNull", 0, 6, "st-mat-draft", "lct-mat-std", kNotSupported, 1},
                      SingleCase{"typeTwoRefused", 2, 2, "st-mat-draft", "lct-mat-std", kNotSupported, 0},
                      SingleCase{"typeThreeRefused", 3, 2, "st-mat-draft", "lct-mat-std", kNotSupported, 0},
                      SingleCase{"unknownTypeRefused", 4, 2, "st-mat-draft", "lct-mat-std", kNotSupported, 0}),
    CaseName());

// fault is a fragment of JSON members, which the test joins to the path to form the full fault.
struct FaultCase {
    const char* name;
    std::string fault;
    QString failure;
};

class LifecycleFaultTest : public LifecycleTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LifecycleFaultTest, QueryFailuresComeBeforeAnyJudgement)
{
    // For the first row this gives an object with the path, "status": 500 and "body": "down". No
    // "times" is set, since the fault has to last for both checks below.
    ASSERT_TRUE(m_server.setFault(R"({"path": ")" + std::string(kLcPath) + "\", " + GetParam().fault + "}"));
    // The draft material would pass action 2, so the message can only stem from the query.
    EXPECT_EQ(outcome([&] { validator.validate(0, 2, "st-mat-draft", "lct-mat-std"); }), GetParam().failure);
    EXPECT_EQ(outcome([&] { validator.validateBatch(0, 2, {{"1", "lct-mat-std", "st-mat-draft"}}); }),
              GetParam().failure);
}

// The message shows how far the query got: no usable HTTP reply, a reply that is not JSON, or a
// readable reply with an error code, whose own message is then passed on.
INSTANTIATE_TEST_SUITE_P(Lifecycle, LifecycleFaultTest,
    ::testing::Values(FaultCase{"httpError", R"("status": 500, "body": "down")",
                                "Validate failed :Current LifeStatus Query Error"},
                      FaultCase{"droppedConnection", R"("close": true)", "Validate failed :Current LifeStatus Query Error"},
                      FaultCase{"unreadableReply", R"("body": "not json")",
                                "Validate failed :Current LifeStatus Analyze Error!"},
                      FaultCase{"refusedByServer", R"("body": "{\"code\":500,\"message\":\"rules unavailable\"}")",
                                "Validate failed :rules unavailable"}),
    CaseName());

TEST_F(LifecycleTest, BatchSendsEachTemplateOnceAndListsFailuresInOrder)
{
    m_server.clearRequests();
    // Action 2 suits the draft items 1 and 1.3. Item 1.1 is released, and 1.2 names a document
    // template in a material batch, so these two are listed.
    const QList<LifeStaCheckItem> items = {{"1", "lct-mat-std", "st-mat-draft"},
                                           {"1.1", "lct-mat-std", "st-mat-released"},
                                           {"1.2", "lct-doc-std", "st-doc-draft"},
                                           {"1.3", "lct-mat-std", "st-mat-draft"}};
    try {
        validator.validateBatch(0, 2, items);
        // Reached only if nothing was thrown; without it the test would accept a batch that
        // wrongly passed.
        ADD_FAILURE() << "two items may not be edited";
    } catch (const CLifeStaValidator::CLifeBatchStaValidateException& failure) {
        EXPECT_EQ(failure.getMsgList(), (QStringList{"1.1:Current LifeStatus not support Current action",
                                                     "1.2:Current LifeStatus not support Current action"}));
    }
    const QJsonArray requests = requestsTo(kLcPath);
    ASSERT_EQ(requests.size(), 1);
    // Three items share a template, yet its id is sent once, in order of first appearance.
    EXPECT_EQ(json(requests[0].toObject().value("body").toString()).value("useIds").toString(),
              "lct-mat-std,lct-doc-std");
}

TEST_F(LifecycleTest, BatchWhereEveryItemPasses)
{
    // Action 1 is allowed in both states, unlike action 2, which the released item would fail.
    EXPECT_NO_THROW(validator.validateBatch(0, 1, {{"1", "lct-mat-std", "st-mat-draft"},
                                                   {"2", "lct-mat-std", "st-mat-released"}}));
    EXPECT_NO_THROW(validator.validateBatch(0, 1, {})) << "an empty batch passes on a successful reply";
}

TEST_F(LifecycleTest, BatchOfAnUnknownTypeIsRefused)
{
    // The item alone would pass as type 0, so the type decides, and one message stands for the
    // whole batch instead of a list.
    EXPECT_EQ(outcome([&] { validator.validateBatch(7, 1, {{"1", "lct-mat-std", "st-mat-draft"}}); }), kNotSupported);
}

} // namespace
} // namespace foundation_tests
