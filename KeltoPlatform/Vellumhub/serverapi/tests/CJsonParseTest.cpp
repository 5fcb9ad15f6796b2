/*
 * Checks how CJsonParse turns JSON text into values, texts and maps, and how it writes a block
 * list. Tests that read a document first pass a text to parseText, then query the parser, which
 * holds the document between calls. Much of the behaviour is stated as table rows run by
 * parameterised tests, and one reply, pathReply, serves the three path readers so that their
 * different handling of arrays can be compared. Failures are checked as closely as successes,
 * because a refused text must leave the earlier document in place and a failed text or map read
 * must leave the caller's output alone.
 */
#include "serverapi/CJsonParse.h"
#include "shared/json/BoundedJson.h"
#include "testing/TableRow.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

using TextMap = CJsonParse::TextMap;

// The json text wraps the value under test in a member "v", and text holds the exact result
// expected, as UTF-8.
struct TextCase {
    const char* name;
    const char* json;
    const char* text;
};

class ValueToText : public testing::TestWithParam<TextCase> {};

TEST_P(ValueToText, GivesTheTextOfEveryKindOfValue)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(QString::fromUtf8(GetParam().json)));
    const CJsonParse::JsonValue* value = nullptr;
    // The value has no member "none", so the returned flag is ignored. Only the pointer matters
    // here: the walk hands back the value it reached even when the wanted member is missing.
    parse.valueAtPath(value, {"v"}, "none");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(CJsonParse::valueToText(*value), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ValueToText,
    testing::Values(
        TextCase{"String", R"({"v":"Bolt M8"})", "Bolt M8"},
        TextCase{"StringUtf8", R"({"v":"基本信息"})", "基本信息"},
        TextCase{"StringWithEscapes", R"({"v":"a\"b\\c\u00e9"})", "a\"b\\cé"},
        TextCase{"EmptyString", R"({"v":""})", ""},
        TextCase{"True", R"({"v":true})", "true"},
        TextCase{"False", R"({"v":false})", "false"},
        TextCase{"Int32", R"({"v":42})", "42"},
        TextCase{"NegativeInt32", R"({"v":-7})", "-7"},
        TextCase{"Int32Max", R"({"v":2147483647})", "2147483647"},
        TextCase{"Int32Min", R"({"v":-2147483648})", "-2147483648"},
        TextCase{"Int64", R"({"v":1700000000123})", "1700000000123"},
        TextCase{"NegativeInt64", R"({"v":-9223372036854775808})", "-9223372036854775808"},
        TextCase{"BeyondInt64", R"({"v":18446744073709551615})", "18446744073709551615"},
        TextCase{"FractionWhole", R"({"v":1.0})", "1.00"},
        TextCase{"FractionHalf", R"({"v":1.5})", "1.50"},
        TextCase{"FractionRounded", R"({"v":2.345})", "2.35"},
        TextCase{"NegativeFraction", R"({"v":-0.25})", "-0.25"},
        TextCase{"Exponent", R"({"v":2e3})", "2000.00"},
        TextCase{"NegativeExponent", R"({"v":25E-1})", "2.50"},
        TextCase{"Null", R"({"v":null})", ""},
        TextCase{"EmptyObject", R"({"v":{}})", ""},
        TextCase{"Object", R"({"v":{"a":1}})", ""},
        TextCase{"EmptyArray", R"({"v":[]})", ""},
        TextCase{"Array", R"({"v":[1,2]})", ""}),
    CaseName());

// Unlike valueToText, which would give "3" for the number, stringValue converts nothing: a null or
// a number yields empty text.
TEST(StringValue, GivesTheStringOrEmptyText)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(R"({"s":"x","n":null,"i":3})"));
    const CJsonParse::JsonValue* value = nullptr;
    parse.valueAtPath(value, {"s"}, {});
    EXPECT_EQ(CJsonParse::stringValue(*value), "x");
    parse.valueAtPath(value, {"n"}, {});
    EXPECT_EQ(CJsonParse::stringValue(*value), "");
    parse.valueAtPath(value, {"i"}, {});
    EXPECT_EQ(CJsonParse::stringValue(*value), "");
}

// The one flag settles three outcomes: what parseText returns, whether the error text is empty,
// and whether the earlier document was replaced.
struct ParseCase {
    const char* name;
    const char* text;
    bool valid;
};

class ParseText : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseText, AcceptsExactlyOneValueAndKeepsTheLastGoodDocumentOtherwise)
{
    CJsonParse parse;
    // A good document goes in first, so that a refused text has something to leave in place.
    ASSERT_TRUE(parse.parseText(R"({"kept":"yes"})"));
    EXPECT_EQ(parse.parseText(QString::fromUtf8(GetParam().text)), GetParam().valid);
    EXPECT_EQ(parse.lastParseError().isEmpty(), GetParam().valid);
    const CJsonParse::JsonValue* kept = nullptr;
    parse.valueAtPath(kept, {"kept"}, {});
    // None of the accepted texts has a member "kept", so reading "yes" means the first document is
    // still there.
    EXPECT_EQ(CJsonParse::valueToText(*kept) == "yes", !GetParam().valid);
}

// White space around the value is accepted and the value need not be an object, but anything else
// after it refuses the whole text, even where the start, such as {"a":1}, would parse alone. Empty
// text counts as a failure, not as an empty document.
INSTANTIATE_TEST_SUITE_P(
    Document, ParseText,
    testing::Values(ParseCase{"Object", R"({"a":1})", true},
                    ParseCase{"SpacesAround", " \n\t[1,2] \r\n", true},
                    ParseCase{"BareString", R"("text")", true},
                    ParseCase{"Empty", "", false},
                    ParseCase{"OnlySpaces", "   ", false},
                    ParseCase{"TrailingGarbage", R"({"a":1} x)", false},
                    ParseCase{"TwoValues", R"({} {})", false},
                    ParseCase{"Truncated", R"({"a":)", false},
                    ParseCase{"HtmlErrorPage", "<html>502</html>", false}),
    CaseName());

TEST(ParseText, FailureKeepsThePreviousDocument)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(R"({"data":{"code":"A-1"}})"));
    EXPECT_FALSE(parse.parseText(R"({"data":)"));
    // The text {"data": is 8 characters long, so the reported offset is its very end, where the
    // value should have begun.
    EXPECT_NE(parse.lastParseError().indexOf("offset 8"), -1) << parse.lastParseError().toStdString();
    QString code;
    EXPECT_TRUE(parse.textAtPath({"data"}, "code", code));
    EXPECT_EQ(code, "A-1");
}

TEST(ParseText, RefusesTextNestedDeeperThanTheLimitAndKeepsThePreviousDocument)
{
    // Building the first two rows from the constant keeps them exactly on either side of the
    // limit.
    const int deepest = static_cast<int>(kelto::json::kDefaultMaxJsonDepth);
    const auto nested = [](int levels) { return QString(levels, '[') + QString(levels, ']'); };
    // The last row turns each of 200000 spaces into the five characters {"a": and so opens one
    // object per repetition, a million characters in all. It shows that objects count towards the
    // depth just as arrays do.
    const struct {
        const char* name;
        QString text;
        bool valid;
    } cases[] = {
        {"as deep as allowed", nested(deepest), true},
        {"one level deeper", nested(deepest + 1), false},
        {"closed 100000 deep", nested(100000), false},
        {"a megabyte of open brackets", QString(1 << 20, '['), false},
        {"a megabyte of open objects", QString(200000, ' ').replace(QLatin1String(" "), QLatin1String("{\"a\":")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CJsonParse parse;
        ASSERT_TRUE(parse.parseText(R"({"kept":"yes"})"));
        EXPECT_EQ(parse.parseText(c.text), c.valid);
        // An accepted text has replaced the document that held "kept", so the remaining checks fit
        // refused texts only.
        if (c.valid)
            continue;
        // The number is spelled out here while the rows follow the constant, so a new limit has to
        // be entered here too. The unclosed texts must give this message as well, which means the
        // depth is noticed before the missing brackets.
        EXPECT_NE(parse.lastParseError().indexOf("deeper than 512 levels"), -1) << parse.lastParseError().toStdString();
        const CJsonParse::JsonValue* kept = nullptr;
        parse.valueAtPath(kept, {"kept"}, {});
        EXPECT_EQ(CJsonParse::valueToText(*kept), "yes");
    }
}

// The array "list" leaves no entry at all, whereas the nested object and the null each leave an
// empty one. An existing key is overwritten ("old" becomes "Bolt") and keys the object lacks stay.
TEST(ObjectToMap, TakesEveryMemberButArraysAndAddsToTheMap)
{
    CJsonParse parse;
    TextMap map{{"name", "old"}, {"other", "stays"}};
    ASSERT_TRUE(parse.parseJsonToMap(
        R"({"name":"Bolt","list":[1],"nested":{"a":1},"weight":12,"ratio":0.5,"flag":true,"none":null})", map));
    const TextMap expected{{"name", "Bolt"}, {"other", "stays"}, {"nested", ""}, {"weight", "12"},
                           {"ratio", "0.50"}, {"flag", "true"}, {"none", ""}};
    EXPECT_EQ(map, expected);
}

// The result reports only whether the text parsed: "[1,2]" succeeds yet adds nothing, so true does
// not promise new entries.
TEST(ParseJsonToMap, RefusesEmptyAndInvalidTextAndAcceptsANonObject)
{
    CJsonParse parse;
    TextMap map{{"a", "1"}};
    EXPECT_FALSE(parse.parseJsonToMap("", map));
    EXPECT_FALSE(parse.parseJsonToMap("{", map));
    EXPECT_TRUE(parse.parseJsonToMap("[1,2]", map));
    EXPECT_EQ(map, (TextMap{{"a", "1"}}));
}

// A reply the path readers walk: arrays on the way stand for their first element.
const char* const pathReply = R"({
  "code": 200,
  "data": [
    {"userInfo": {"userDetail": {"userId": "u-1", "age": 40}}, "list": [{"k": "first"}, {"k": "second"}],
     "empty": [], "text": "plain"},
    {"userInfo": {"userDetail": {"userId": "u-2"}}}
  ],
  "page": {"curPageNum": 2, "records": [], "total": 1.5}
})";

struct MapPathCase {
    const char* name;
    QStringList path;
    bool found;
    TextMap map;
};

class MapAtPath : public testing::TestWithParam<MapPathCase> {};

TEST_P(MapAtPath, WalksMembersAndFirstElements)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(pathReply));
    // The entry put in beforehand must survive in each row, since mapAtPath adds to the map on
    // success and leaves it alone on failure.
    TextMap map{{"before", "x"}};
    EXPECT_EQ(parse.mapAtPath(GetParam().path, map), GetParam().found);
    TextMap expected = GetParam().map;
    expected.insert("before", "x");
    EXPECT_EQ(map, expected);
}

// An array stands for its first element both on the way and at the end of the path: {"data",
// "list"} takes data[0], then list[0], and yields k=first. An empty array has no such element and
// fails. In "page" the array "records" is skipped, which leaves two entries.
INSTANTIATE_TEST_SUITE_P(
    Readers, MapAtPath,
    testing::Values(
        MapPathCase{"ObjectMember", {"page"}, true, {{"curPageNum", "2"}, {"total", "1.50"}}},
        MapPathCase{"ArrayGivesItsFirstObject", {"data", "userInfo", "userDetail"}, true, {{"userId", "u-1"}, {"age", "40"}}},
        MapPathCase{"ArrayAtTheEnd", {"data", "list"}, true, {{"k", "first"}}},
        MapPathCase{"EmptyArrayOnTheWay", {"data", "empty", "x"}, false, {}},
        MapPathCase{"EmptyArrayAtTheEnd", {"data", "empty"}, false, {}},
        MapPathCase{"MissingMember", {"data", "nothing"}, false, {}},
        MapPathCase{"ScalarReached", {"code"}, false, {}},
        MapPathCase{"MemberOfAScalar", {"code", "x"}, false, {}},
        MapPathCase{"EmptyPath", {}, false, {}}),
    CaseName());

struct TextPathCase {
    const char* name;
    QStringList path;
    const char* member;
    bool found;
    const char* text;
};

class TextAtPath : public testing::TestWithParam<TextPathCase> {};

TEST_P(TextAtPath, ReadsOneMemberOfTheObjectReached)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(pathReply));
    QString text = "unchanged";
    EXPECT_EQ(parse.textAtPath(GetParam().path, GetParam().member, text), GetParam().found);
    EXPECT_EQ(text, QString::fromUtf8(GetParam().text));
}

// Arrays on the way are entered as in mapAtPath, but one at the end is not: {"data"} with "text"
// fails although data[0] has that member. A member that exists but holds an array still counts as
// found and overwrites the text with an empty one.
INSTANTIATE_TEST_SUITE_P(
    Readers, TextAtPath,
    testing::Values(
        TextPathCase{"ThroughAnArray", {"data", "userInfo", "userDetail"}, "userId", true, "u-1"},
        TextPathCase{"NumberMember", {"page"}, "curPageNum", true, "2"},
        TextPathCase{"ArrayMemberGivesEmptyText", {"page"}, "records", true, ""},
        TextPathCase{"MissingMember", {"page"}, "pageSize", false, "unchanged"},
        TextPathCase{"ArrayReachedIsNoObject", {"data"}, "text", false, "unchanged"},
        TextPathCase{"MissingOnTheWay", {"data", "nothing"}, "userId", false, "unchanged"},
        TextPathCase{"EmptyPath", {}, "code", false, "unchanged"}),
    CaseName());

struct IndexPathCase {
    const char* name;
    QStringList path;
    const char* member;
    bool found;
    const char* reachedMember; // a member of the value handed back, read as text
    const char* reachedText;
};

class ValueAtPath : public testing::TestWithParam<IndexPathCase> {};

TEST_P(ValueAtPath, WalksMembersAndIndices)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(pathReply));
    const CJsonParse::JsonValue* value = nullptr;
    EXPECT_EQ(parse.valueAtPath(value, GetParam().path, GetParam().member), GetParam().found);
    // A row without a reachedMember expects a null pointer and has to end here, before the pointer
    // is used.
    if (!GetParam().reachedMember) {
        EXPECT_EQ(value, nullptr);
        return;
    }
    ASSERT_NE(value, nullptr);
    QString reached;
    // Both conditions are needed because the value may be a JSON null, as when the first member is
    // missing; reached then stays empty.
    if (value->IsObject() && value->HasMember(GetParam().reachedMember))
        reached = CJsonParse::valueToText((*value)[GetParam().reachedMember]);
    EXPECT_EQ(reached, QString::fromUtf8(GetParam().reachedText));
}

// Here an array is entered only by a numeric step, so "1" picks the second element, and "2" or
// "first" gives a null pointer. A missing member on the way is passed over instead: {"page",
// "nothing"} stays at "page" and still finds curPageNum. The flag speaks only for the wanted
// member, so it can be false while a usable value is handed back.
INSTANTIATE_TEST_SUITE_P(
    Readers, ValueAtPath,
    testing::Values(
        IndexPathCase{"SecondElement", {"data", "1", "userInfo", "userDetail"}, "userId", true, "userId", "u-2"},
        IndexPathCase{"FirstElement", {"data", "0", "list", "1"}, "k", true, "k", "second"},
        IndexPathCase{"MissingMemberKeepsTheValue", {"page", "nothing"}, "curPageNum", true, "curPageNum", "2"},
        IndexPathCase{"WantedMemberMissing", {"page"}, "pageSize", false, "curPageNum", "2"},
        IndexPathCase{"MissingFirstMemberIsNull", {"nothing"}, "x", false, "x", ""},
        IndexPathCase{"IndexOutOfRange", {"data", "2"}, "userInfo", false, nullptr, nullptr},
        IndexPathCase{"IndexNotANumber", {"data", "first"}, "userInfo", false, nullptr, nullptr},
        IndexPathCase{"EmptyPath", {}, "code", false, nullptr, nullptr}),
    CaseName());

TEST(PathReaders, LeaveTheDocumentAsItWasSoAReplyCanBeReadAgain)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(pathReply));
    // The second round repeats the same reads and would fail if one of them had moved a value out
    // of the document or altered it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const CJsonParse::JsonValue* value = nullptr;
        EXPECT_TRUE(parse.valueAtPath(value, {"data", "1", "userInfo", "userDetail"}, "userId"));
        TextMap map;
        EXPECT_TRUE(parse.mapAtPath({"data", "userInfo", "userDetail"}, map));
        EXPECT_EQ(map.value("userId"), "u-1");
        QString text;
        EXPECT_TRUE(parse.textAtPath({"page"}, "curPageNum", text));
        EXPECT_EQ(text, "2");
    }
}

// The output is compared as whole text, so the spelling of the key BKOCKS, the order of detail
// before title and the lack of spaces are all fixed. An empty list still writes the array and
// replaces the earlier text.
TEST(BlockList, OneObjectPerPairInOrder)
{
    QString text;
    ASSERT_TRUE(CJsonParse::buildBlockListJson(text, {{"QOX-TITLE", "QOX-BASEINFO"}, {"标题栏", "明细栏"}}));
    EXPECT_EQ(text, QString::fromUtf8(R"({"BKOCKS":[{"detail":"QOX-BASEINFO","title":"QOX-TITLE"},)"
                                      R"({"detail":"明细栏","title":"标题栏"}]})"));
    ASSERT_TRUE(CJsonParse::buildBlockListJson(text, {}));
    EXPECT_EQ(text, R"({"BKOCKS":[]})");
}

} // namespace
