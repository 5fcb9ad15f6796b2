// plmsim's searches: pages of a class with its subclasses in the asked order,
// and searches by conditions with every compare word, over the record store.
#include "tools/plmsim/Json.h"
#include "tools/plmsim/RecordReplies.h"
#include "tools/plmsim/SearchCondition.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kelto::plmsim;
using Records = RecordReplies::Records;

namespace search_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// One comparison: the record's text in field is held against the condition's text in value, using
// the compare word, and meets is the expected answer.
struct CompareRow {
    const char* name;
    const char* word;
    const char* field;
    const char* value;
    bool meets;
};

class CompareWords : public ::testing::TestWithParam<CompareRow> {};

TEST_P(CompareWords, CompareTheFieldWithTheValueAsPlainText)
{
    const CompareRow& row = GetParam();
    std::string error;
    const std::optional<SearchCondition> condition = SearchCondition::make(row.word, row.value, error);
    // An unusable word or value gives an empty optional, so the test stops here with the reason
    // before the condition is dereferenced.
    ASSERT_TRUE(condition) << error;
    EXPECT_EQ(condition->meets(row.field), row.meets);
}

// Both sides are compared as numbers when both are numbers: "9" is less than "10", though as text
// it would be greater. With "abc" against "10" the comparison falls back to text. The in words
// split the value at commas and match whole items, keeping empty ones, so "A,,C" holds the empty
// text. The like words take % and * literally, and between includes its bounds.
INSTANTIATE_TEST_SUITE_P(
    Words, CompareWords,
    ::testing::Values(CompareRow{"eq_same_text", "eq", "P-1001", "P-1001", true},
                      CompareRow{"eq_other_text", "eq", "P-1001", "P-1002", false},
                      CompareRow{"eq_numbers_by_value", "eq", "1.0", "1", true},
                      CompareRow{"eq_any_letter_case_of_the_word", "EQ", "A", "A", true},
                      CompareRow{"neq", "neq", "A", "B", true},
                      CompareRow{"lt_numbers_not_texts", "lt", "9", "10", true},
                      CompareRow{"lt_texts", "lt", "B", "A", false},
                      CompareRow{"gt_numbers", "gt", "10", "9", true},
                      CompareRow{"elt_equal", "elt", "5", "5.0", true},
                      CompareRow{"egt_text_against_number_is_text", "egt", "abc", "10", true},
                      CompareRow{"like_contains", "like", "Drive shaft", "ve sh", true},
                      CompareRow{"like_percent_is_literal", "like", "Drive shaft", "%", false},
                      CompareRow{"like_percent_found_literally", "like", "50% done", "%", true},
                      CompareRow{"leftlike_star_is_literal", "leftlike", "P-1001", "P*", false},
                      CompareRow{"leftlike_starts", "leftlike", "P-1001", "P-", true},
                      CompareRow{"rightlike_ends", "rightlike", "P-1001", "01", true},
                      CompareRow{"rightlike_longer_value", "rightlike", "01", "P-1001", false},
                      CompareRow{"in_exact_item", "in", "B", "A,B,C", true},
                      CompareRow{"in_no_partial_item", "in", "B", "A,BC", false},
                      CompareRow{"in_empty_item", "in", "", "A,,C", true},
                      CompareRow{"nin", "nin", "D", "A,B,C", true},
                      CompareRow{"between_inclusive_low", "between", "10", "10,20", true},
                      CompareRow{"between_numbers", "between", "9", "10,20", false},
                      CompareRow{"between_texts", "between", "B", "A,C", true},
                      CompareRow{"is_null_missing_or_empty", "is_null", "", "ignored", true},
                      CompareRow{"is_null_filled", "is_null", "x", "", false},
                      CompareRow{"is_not_null", "is_not_null", "x", "", true}),
    CaseName());

// The between word needs exactly two bounds: "10" gives one and "1,2,3" gives three, so both are
// refused. An empty word is refused like an unknown one, and each refusal must fill in the error
// text.
TEST(CompareWordsRefused, AnUnknownWordOrAnUnusableValueSaysWhy)
{
    for (const auto& [word, value] : std::vector<std::pair<std::string, std::string>>{
             {"contains", "A"}, {"", "A"}, {"between", "10"}, {"between", "1,2,3"}}) {
        std::string error;
        EXPECT_FALSE(SearchCondition::make(word, value, error)) << word << " " << value;
        EXPECT_FALSE(error.empty()) << word;
    }
}

// Runs the replies over the recorded data of the source tree. GoogleTest makes a new fixture for
// each test, so a material added by one test is not in the store of the next.
class SearchRepliesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        const std::string data = kelto::testing::sourceDir() + "/tools/plmsim/data";
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // store and the replies without checking them.
        ASSERT_TRUE(m_catalog.load(data + "/replies", error)) << error;
        m_store = std::make_unique<RecordStore>(m_catalog);
        rapidjson::Document classes;
        ASSERT_TRUE(readJsonFile(data + "/classify.json", classes, error)) << error;
        m_replies = std::make_unique<RecordReplies>(
            m_catalog, *m_store,
            RecordReplies::Classes{ClassPaths(memberOf(classes, "psdm")), ClassPaths(memberOf(classes, "gds"))});
    }

    // The codes of the rows of a reply's `rows` list, or its refusal code.
    std::vector<std::string> codes(const std::string& reply, const char* rows)
    {
        rapidjson::Document document;
        EXPECT_TRUE(parseJson(reply, document)) << reply;
        const rapidjson::Value* data = memberOf(document, "data");
        const rapidjson::Value* list = data ? memberOf(*data, rows) : nullptr;
        // A reply without the asked list becomes a single entry such as "refused 400", which lets
        // the tests compare refusals and pages with the same assertion.
        if (!list || !list->IsArray())
            return {"refused " + compactJson(document["code"])};
        std::vector<std::string> found;
        for (const rapidjson::Value& row : list->GetArray())
            found.push_back(textMember(row, "code"));
        return found;
    }

    // The code serves as the id too, so each call within a test needs a code that is not yet in
    // the store.
    void addMaterial(const char* code, const char* name, const char* classId)
    {
        rapidjson::Document material(rapidjson::kObjectType);
        auto& allocator = material.GetAllocator();
        for (const auto& [key, value] : {std::pair{"id", code}, {"code", code}, {"revision", "A"}, {"name", name},
                                          {"partclassid", classId}})
            setTextMember(material, key, value, allocator);
        m_store->add(Records::Materials, std::move(material), {"u-1", "designer01"});
    }

    // Members are destroyed in reverse order, so the replies go first, then the store, then the
    // catalog that both were built from. Keep this order of declaration.
    ReplyCatalog m_catalog;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<RecordReplies> m_replies;
};

// Holds a bare JSON member without braces, because it is spliced into the body of a page request.
constexpr char kByNameThenCode[] = R"("sortMeta":[{"field":"name","order":"asc"},{"field":"code","order":"desc"}])";

TEST_F(SearchRepliesTest, AClassPageHoldsItsSubclassesInTheAskedOrderWithSavedRecords)
{
    addMaterial("P-1009", "Drive shaft", "mc-110");
    // The path and the id are separate arguments, so a test can leave out either one and see how
    // the other is used alone.
    const auto page = [this](const std::string& path, const std::string& id) {
        return codes(m_replies->classPage(Records::Materials, R"({"classifyTopId":")" + id
                                                                  + R"(","classifyTopPath":")" + path + R"(",)"
                                                                  + kByNameThenCode + "}"),
                     "record");
    };
    using Codes = std::vector<std::string>;
    // By descending code alone P-1009 would come first and P-1003 before P-1002, so this order
    // shows that the name decides before the code.
    EXPECT_EQ(page("/mc-100", "mc-100"), (Codes{"P-1002", "P-1003", "P-1009", "P-1001"}))
        << "subclasses included, name ascending, then code descending";
    EXPECT_EQ(page("/mc-100/mc-110", "mc-110"), (Codes{"P-1009", "P-1001"}));
    EXPECT_EQ(page("", "mc-120"), (Codes{"P-1002", "P-1003"})) << "an id without its path";
    EXPECT_EQ(page("", ""), (Codes{"P-1002", "P-1003", "P-1009", "P-1001", "A-2001"})) << "no class: everything";
    // "/mc-1" begins the text "/mc-100" but names no class on that path. The page must be empty,
    // neither the rows of mc-100 nor everything.
    EXPECT_EQ(page("/mc-1", ""), Codes{}) << "a path is no text prefix";
    // An order that is neither "asc" nor "desc" refuses the whole request; it is not replaced by a
    // default.
    EXPECT_EQ(codes(m_replies->classPage(Records::Materials, R"({"sortMeta":[{"field":"name","order":"up"}]})"),
                    "record"),
              Codes{"refused 400"});
}

TEST_F(SearchRepliesTest, AConditionSearchKeepsToThePathAndMeetsEveryCondition)
{
    // The conditions are spliced into the list as JSON text, so an empty string makes an empty
    // list and several conditions need their own commas. The page size of 50 is larger than any
    // list expected here, so paging cuts nothing off.
    const auto search = [this](Records records, const std::string& conditions, const std::string& path) {
        return codes(m_replies->conditionPage(records, R"({"baseReqDto":{"condition":{"commonVOs":[)" + conditions
                                                           + R"(]},"page":{"pageIndex":1,"pageSize":50},"path":")"
                                                           + path + R"("}})"),
                     "recordList");
    };
    using Codes = std::vector<std::string>;
    // Met by every record that has a code, so in the searches using it alone the path does the
    // choosing.
    const std::string filled = R"({"compareLogic":"is_not_null","itemName":"code","value1":""})";
    EXPECT_EQ(search(Records::Materials, filled, "/mc-100/mc-120"), (Codes{"P-1002", "P-1003"}));
    EXPECT_EQ(search(Records::Materials, filled, ""), (Codes{"A-2001", "P-1001", "P-1002", "P-1003"}));
    // MDL-4001 meets the condition but lies outside the asked path, so only DWG-3002 is left.
    EXPECT_EQ(search(Records::Documents, R"({"compareLogic":"in","itemName":"code","value1":"DWG-3002,MDL-4001"})",
                     "/dc-100"),
              Codes{"DWG-3002"});
    // The first condition alone keeps four codes; the second, with its text bounds included, cuts
    // them to two. Conditions are joined by "and".
    EXPECT_EQ(search(Records::Materials,
                     filled + R"(,{"compareLogic":"between","itemName":"code","value1":"P-1002,P-1003"})", ""),
              (Codes{"P-1002", "P-1003"}));
    EXPECT_EQ(search(Records::Materials, "", "/mc-200"), Codes{"A-2001"}) << "no conditions";
    // One bound is too few for between, so the search is refused with 400 and does not answer with
    // an empty list.
    EXPECT_EQ(search(Records::Materials, R"({"compareLogic":"between","itemName":"code","value1":"P"})", ""),
              Codes{"refused 400"});
    EXPECT_EQ(search(Records::Materials, R"({"compareLogic":"regex","itemName":"code","value1":".*"})", ""),
              Codes{"refused 400"});
}

} // namespace
} // namespace search_tests
