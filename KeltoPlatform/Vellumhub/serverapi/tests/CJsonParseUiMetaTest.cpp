/*
 * Checks how CJsonParse turns the control descriptions in a server reply into JsonRes field
 * definitions. The tests work upwards: first the type code of a name, then a single control or
 * filter item, then the search for a container by key, and last the search below a path given by
 * the caller. Results are flattened by describe into one text line per field, so a row can compare
 * a whole definition at once. Fields and lists are filled with earlier content before many of the
 * reads, which makes visible whether a call resets, keeps or replaces what it was given.
 */
#include "foundation/JsonRes.h"
#include "serverapi/CJsonParse.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// One line per field definition, so a table row states a whole definition.
QString describe(const JsonRes& field)
{
    // QMap iterates in key order, so the entries come out sorted whatever order the JSON had:
    // classcode=code stands before partclassid=id.
    auto mapText = [](const QMap<QString, QString>& map) {
        QStringList pairs;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            pairs << it.key() + "=" + it.value();
        return "{" + pairs.join(",") + "}";
    };
    // Each arg call fills the lowest markers still open, so the calls must follow the order of the
    // numbers. The flags print as 1 or 0, because a bool is passed on as an integer. Markers 13
    // and 14 stand side by side to give the enumeration flag directly followed by its map, as in
    // "enum 1{0=Make,1=Buy}".
    return QStringLiteral("%1|%2|type %3|max %4|null %5|width %6|align %7|show %8|self %9|modify %10|ref %11|format %12|enum %13%14|extra %15")
        .arg(field.cItemName, field.cShowCaption)
        .arg(field.iControlType)
        .arg(field.iMaxLength)
        .arg(field.bIsNull)
        .arg(field.iColWidth)
        .arg(field.iAlign)
        .arg(field.bShowIt)
        .arg(field.bSelfDefine)
        .arg(field.bCanModify)
        .arg(field.cRefType, field.cFormatData)
        .arg(field.bEnum)
        .arg(mapText(field.enumMap), mapText(field.extraMap));
}

// Keeps the order of the fields, so comparing two such lists checks their sequence as well as
// their content.
QStringList describe(const QVector<JsonRes>& fields)
{
    QStringList lines;
    for (const JsonRes& field : fields)
        lines << describe(field);
    return lines;
}

QString fixture(const char* name)
{
    QFile file(QString::fromStdString(kelto::testing::sourceDir())
               + "/KeltoPlatform/Vellumhub/serverapi/tests/data/" + name);
    // An ASSERT cannot be used in a function that returns a value, so a file that does not open is
    // recorded as a failure and the function goes on to return empty text. The caller's check on
    // parseText then ends the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Supplies leftovers from an earlier read. readControl must wipe them, while readFilterItem must
// keep the ones it does not set, and the expected lines of both tests depend on these three
// values.
JsonRes filledField()
{
    JsonRes field;
    field.cItemName = "previous";
    field.cFormatData = "yyyy-MM-dd";
    field.extraMap.insert("kept", "x");
    return field;
}

// The server's table of control type names, in its own notation.
const char* const controlTypeTable =
    "1 tablecontainer, 2 table, 3 cardheader, 4 listheader, 5 maintitle, 6 title, 7 statusbar, 8 processgroup, "
    "9 toolbar, 10 cardtabs, 11 groupcontainer, 12 group, 13 linetabs, 14 tabpage, 15 container, 16 footer, "
    "17 fileupload, 18 rpttablecontainer, 21 convenientquery, 22 tablecontrol, 23 sign, 24 treetablecontainer, "
    "25 tree, 26 searchtree, 27 checkboxcontainer, 28 flatrowcontainer, 29 titletips, 30 div, 31 view, 32 header, "
    "33 member, 34 voucherdetail, 35 card, 36 creditgathering, 37 modal, 38 reportselect, 39 inputnumber, 40 input, "
    "41 price, 42 money, 43 select/optionwidget, 44 radio, 45 cascader, 46 datepicker, 47 timepicker, "
    "48 timerangepicker, 49 map, 50 attachment, 51 checkbox, 52 column, 53 icon, 54 avatar, 55 refer, 56 treerefer, "
    "57 listrefer, 58 tag, 59 button, 60 primarybutton, 61 printbutton, 62 dropdownbutton, 63 dropdownbuttongroup, "
    "64 dropdown, 65 sumsettingbutton, 66 sumareasetting, 67 menupublishbutton, 68 publishmenu, 69 summarysetting, "
    "70 draftbutton, 71 printtemplate, 72 datatempbutton, 73 templatebutton, 74 spliter, 75 pagetitle, 76 pageicon, "
    "77 pagecode";

TEST(ControlTypeCode, EveryNameOfTheServerTableInAnyLetterCase)
{
    // Codes are gathered in a set while names are counted one by one, because an entry may give
    // several names to one code: "43 select/optionwidget" adds one code and two names.
    QSet<int> codes;
    int names = 0;
    for (const QString& entry : QString(controlTypeTable).split(", ")) {
        const int code = entry.section(' ', 0, 0).toInt();
        codes.insert(code);
        // Everything after the first space is the name part, and the slash separates alternatives
        // that share the code.
        for (const QString& name : entry.section(' ', 1).split('/')) {
            ++names;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(CJsonParse::controlTypeCode(name), code);
            EXPECT_EQ(CJsonParse::controlTypeCode(name.toUpper()), code);
            EXPECT_EQ(CJsonParse::controlTypeCode(name.left(1).toUpper() + name.mid(1)), code);
        }
    }
    // The table runs from 1 to 77 without 19 and 20, which makes 75 codes, and the one double
    // entry brings the names to 76. These totals guard the table itself, since the loop would also
    // pass if entries were lost.
    EXPECT_EQ(names, 76);
    EXPECT_EQ(codes.size(), 75);
    EXPECT_FALSE(codes.contains(19) || codes.contains(20));
}

// The code 0 means no match and is also what a field gets when it has no control type. Names are
// compared whole and untrimmed: "refer " fails because of its space and "inputnumbers" although it
// begins with a known name.
TEST(ControlTypeCode, NamesOutsideTheTableMatchNoCode)
{
    for (const char* name : {"", "label", "refer ", " input", "select,optionwidget", "inputnumbers"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CJsonParse::controlTypeCode(name), 0);
    }
}

struct ControlCase {
    const char* name;
    const char* control;
    const char* field;
};

class ReadControl : public testing::TestWithParam<ControlCase> {};

// The field starts out filled, and the expected lines show no trace of that, so readControl must
// reset it before taking members from the control.
TEST_P(ReadControl, StartsFromTheDefaultsAndTakesWhatIsPresent)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(QString::fromUtf8(GetParam().control)));
    const CJsonParse::JsonValue* control = nullptr;
    parse.valueAtPath(control, {"c"}, {});
    JsonRes field = filledField();
    CJsonParse::readControl(*control, field);
    EXPECT_EQ(describe(field), QString::fromUtf8(GetParam().field));
}

// cRefRetId and cEnumString are strings that hold JSON of their own and are parsed a second time.
// If cRefRetId yields an object, its pairs go into extraMap and the item's own name is mapped to
// "name", which wins over a pair with the same key: "unit_name":"label" ends as unit_name=name. If
// it does not, not even that entry is added. A flag counts only as JSON true, and an integer
// member of another type keeps its default, so "64" leaves the maximum length at 255.
INSTANTIATE_TEST_SUITE_P(
    UiMeta, ReadControl,
    testing::Values(
        ControlCase{"ItemNameAlone", R"({"c":{"cItemName":"amount"}})",
                    "amount||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"EveryMember",
                    R"({"c":{"cItemName":"partclassid_name","cControlType":"Refer","cRefRetId":"{\"partclassid\":\"id\",\"classcode\":\"code\"}",
                    "cShowCaption":"Class","iMaxLength":64,"bIsNull":true,"iColWidth":150,"iAlign":2,"bShowIt":true,
                    "bSelfDefine":true,"bCanModify":true,"cRefType":"ref_partclass","cFormatData":"x","bEnum":false}})",
                    "partclassid_name|Class|type 55|max 64|null 1|width 150|align 2|show 1|self 1|modify 1|ref ref_partclass|format x|enum 0{}"
                    "|extra {classcode=code,partclassid=id,partclassid_name=name}"},
        ControlCase{"FlagsCountOnlyAsJsonTrue",
                    R"({"c":{"cItemName":"a","bIsNull":"true","bShowIt":1,"bCanModify":null,"bSelfDefine":false}})",
                    "a||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"IntegersOfAnotherTypeKeepTheDefaults",
                    R"({"c":{"cItemName":"a","iMaxLength":"64","iColWidth":1.5,"iAlign":true}})",
                    "a||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"TextsOfAnotherTypeGiveTheirText", R"({"c":{"cItemName":7,"cShowCaption":true}})",
                    "7|true|type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"Enumeration",
                    R"({"c":{"cItemName":"source","cControlType":"select","bEnum":true,"cEnumString":"{\"0\":\"Make\",\"1\":\"Buy\",\"2\":3}"}})",
                    "source||type 43|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 1{0=Make,1=Buy,2=3}|extra {}"},
        ControlCase{"EnumerationStringIgnoredWhenTheFlagIsOff",
                    R"({"c":{"cItemName":"s","bEnum":false,"cEnumString":"{\"0\":\"Make\"}"}})",
                    "s||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"EnumerationStringThatDoesNotParse",
                    R"({"c":{"cItemName":"s","bEnum":true,"cEnumString":"{\"0\":"}})",
                    "s||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 1{}|extra {}"},
        ControlCase{"EmptyReturnObjectNamesTheItemOnly", R"({"c":{"cItemName":"unit_name","cRefRetId":"{}"}})",
                    "unit_name||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {unit_name=name}"},
        ControlCase{"ReturnFieldNamingTheItemItselfBecomesName",
                    R"({"c":{"cItemName":"unit_name","cRefRetId":"{\"unit_name\":\"label\",\"unit\":\"id\"}"}})",
                    "unit_name||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {unit=id,unit_name=name}"},
        ControlCase{"ReturnFieldsThatDoNotParse", R"({"c":{"cItemName":"u","cRefRetId":"{unit:id}"}})",
                    "u||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"ReturnFieldsThatAreNoObject", R"({"c":{"cItemName":"u","cRefRetId":"[\"id\"]"}})",
                    "u||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"EmptyReturnFieldsText", R"({"c":{"cItemName":"u","cRefRetId":""}})",
                    "u||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"},
        ControlCase{"NoObject", R"({"c":"input"})",
                    "||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format |enum 0{}|extra {}"}),
    CaseName());

TEST(ReadControl, NestedTextsTooDeepToParseGiveEmptyMaps)
{
    // The depth sits inside string values, so the outer document is shallow and parses; only the
    // second parse of each string meets the nesting.
    const QString deep = QString(100000, '[') + QString(100000, ']');
    // The flag bEnum has to be true here, since otherwise cEnumString would be ignored and the
    // empty map would prove nothing.
    const QJsonObject control{{"cItemName", "u"}, {"cRefRetId", deep}, {"bEnum", true}, {"cEnumString", deep}};
    const QJsonObject item{{"itemName", "u"}, {"enumString", QString(1 << 20, '{')}};
    CJsonParse parse;
    // Writing the document through QJsonDocument takes care of the quoting that strings need
    // inside JSON.
    ASSERT_TRUE(parse.parseText(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"c", control}, {"f", item}}).toJson(QJsonDocument::Compact))));
    const CJsonParse::JsonValue* value = nullptr;
    parse.valueAtPath(value, {"c"}, {});
    JsonRes field;
    CJsonParse::readControl(*value, field);
    EXPECT_EQ(field.cItemName, "u");
    EXPECT_TRUE(field.extraMap.isEmpty());
    EXPECT_TRUE(field.enumMap.isEmpty());
    // The same pointer is moved on to the filter item, which belongs to the same parsed document,
    // so no second parse is needed.
    parse.valueAtPath(value, {"f"}, {});
    JsonRes filter;
    ASSERT_TRUE(CJsonParse::readFilterItem(*value, filter));
    EXPECT_TRUE(filter.enumMap.isEmpty());
}

// Only the presence of text is tested, not its content: "{}" counts although it names no fields. A
// string value that happens to read "cRefRetId" is no object and does not count.
TEST(HasRefRetId, NeedsAnObjectWithANonEmptyText)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(R"({"text":{"cRefRetId":"{}"},"empty":{"cRefRetId":""},"none":{"x":1},"string":"cRefRetId"})"));
    const QMap<QString, bool> expected{{"text", true}, {"empty", false}, {"none", false}, {"string", false}};
    // Each key of the expected map is also the name of the member to look up, so a new case needs
    // an entry in both the JSON and the map.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const CJsonParse::JsonValue* control = nullptr;
        parse.valueAtPath(control, {it.key()}, {});
        EXPECT_EQ(CJsonParse::hasRefRetId(*control), it.value()) << it.key().toStdString();
    }
}

struct FilterCase {
    const char* name;
    const char* item;
    bool read;
    const char* field;
};

class ReadFilterItem : public testing::TestWithParam<FilterCase> {};

// In contrast to readControl, the filled field is not reset: the format and the "kept" entry of
// extraMap survive in each row.
TEST_P(ReadFilterItem, TakesTheFilterMembersAndMakesTheFieldEditable)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(QString::fromUtf8(GetParam().item)));
    const CJsonParse::JsonValue* item = nullptr;
    parse.valueAtPath(item, {"i"}, {});
    JsonRes field = filledField();
    EXPECT_EQ(CJsonParse::readFilterItem(*item, field), GetParam().read);
    EXPECT_EQ(describe(field), QString::fromUtf8(GetParam().field));
}

// Filter items have member names of their own, such as itemName, ctrlType and enumString. There is
// no bEnum here: an enumString that is present switches the flag on, even when it does not parse,
// so "oops" gives "enum 1{}". compareLogic has no field of its own and goes into extraMap as text.
// An empty object still returns true and makes the field editable, whereas a value that is no
// object returns false and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    UiMeta, ReadFilterItem,
    testing::Values(
        FilterCase{"EveryMember",
                   R"({"i":{"itemName":"state","cShowCaption":"State","ctrlType":"Select","cRefType":"ref_state",
                   "compareLogic":"eq","enumString":"{\"1\":\"Open\",\"2\":\"Closed\"}"}})",
                   true,
                   "state|State|type 43|max 255|null 0|width 0|align 0|show 0|self 0|modify 1|ref ref_state|format yyyy-MM-dd"
                   "|enum 1{1=Open,2=Closed}|extra {compareLogic=eq,kept=x}"},
        FilterCase{"WithoutEnumerationAndAnyJsonType",
                   R"({"i":{"itemName":12,"cShowCaption":null,"ctrlType":"refer","compareLogic":true}})", true,
                   "12||type 55|max 255|null 0|width 0|align 0|show 0|self 0|modify 1|ref |format yyyy-MM-dd|enum 0{}"
                   "|extra {compareLogic=true,kept=x}"},
        FilterCase{"EnumerationThatDoesNotParse", R"({"i":{"itemName":"s","enumString":"oops"}})", true,
                   "s||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 1|ref |format yyyy-MM-dd|enum 1{}"
                   "|extra {kept=x}"},
        FilterCase{"EmptyItemKeepsTheOtherFields", R"({"i":{}})", true,
                   "previous||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 1|ref |format yyyy-MM-dd|enum 0{}"
                   "|extra {kept=x}"},
        FilterCase{"NoObject", R"({"i":["itemName"]})", false,
                   "previous||type 0|max 255|null 0|width 0|align 0|show 0|self 0|modify 0|ref |format yyyy-MM-dd|enum 0{}"
                   "|extra {kept=x}"}),
    CaseName());

// One row type serves both searches. The list reader takes no caption, so its rows must expect the
// caption "untouched".
struct SearchCase {
    const char* name;
    const char* fixture;   // a file of tests/data, or the reply itself
    bool form;             // the form search, else the list reader
    const char* wanted;
    bool found;
    const char* caption;
    QStringList items;     // the item names read, in order
};

class ContainerSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(ContainerSearch, FindsTheFirstMatchingContainerWithControlsDepthFirst)
{
    const SearchCase& row = GetParam();
    CJsonParse parse;
    // The ending ".json" decides between a file name and an inline reply, so an inline reply must
    // not end that way.
    const QString reply = QString(row.fixture).endsWith(".json") ? fixture(row.fixture) : QString::fromUtf8(row.fixture);
    ASSERT_TRUE(parse.parseText(reply));
    // The single old field tells three outcomes apart: a list still holding "previous" was left
    // alone, an empty one was cleared, and one with other names was replaced.
    QVector<JsonRes> fields(1, filledField());
    QString caption = "untouched";
    const bool found = row.form ? parse.readFormFields("cNameResid", row.wanted, caption, fields)
                                : parse.readListColumns("cNameResid", row.wanted, fields);
    EXPECT_EQ(found, row.found);
    EXPECT_EQ(caption, QString::fromUtf8(row.caption));
    QStringList items;
    for (const JsonRes& field : fields)
        items << field.cItemName;
    EXPECT_EQ(items, row.items);
}

// The form search needs the whole key, the list search only a part of it, and both ignore letter
// case. With one key on the same fixture, the list search therefore stops at a container that
// merely contains it, while the form search goes on to "Later sibling". An empty key is part of
// any key, so the list search takes the first container with controls. The caption is written as
// soon as a container matches, even if the result is false, and an empty controls array empties
// the list where a missing one leaves it.
INSTANTIATE_TEST_SUITE_P(
    UiMeta, ContainerSearch,
    testing::Values(
        SearchCase{"FormKeyInOtherLetterCase", "material-form-bill.json", true, "p_qz_pf_pc-ui_0000167332", true,
                   "基本信息", {"code", "name", "revision", "partclassid_name", "unit_name", "source", "weight"}},
        SearchCase{"FormCustomGroup", "material-form-bill.json", true, "自定义项", true, "自定义项", {"def1"}},
        SearchCase{"FormNeedsTheWholeKey", "material-form-bill.json", true, "P_QZ_PF_PC", false, "untouched", {"previous"}},
        SearchCase{"ListKeyContained", "nested-list-bill.json", false, "p_qz_pf_metadata_0001040435", true, "untouched",
                   {"code", "doc_classfiy_id_name"}},
        SearchCase{"FormEqualityReachesTheLaterSibling", "nested-list-bill.json", true, "P_QZ_PF_METADATA_0001040435",
                   true, "Later sibling", {"late"}},
        SearchCase{"ListEmptyKeyMatchesTheFirstContainerWithControls", "nested-list-bill.json", false, "", true,
                   "untouched", {"code", "doc_classfiy_id_name"}},
        SearchCase{"MatchWithEmptyControlsEmptiesTheList",
                   R"({"data":{"viewApplication":{"view":{"containers":[{"cNameResid":"K","cName":"Cap","controls":[]}]}}}})",
                   true, "k", false, "Cap", {}},
        SearchCase{"MatchWithoutControlsLeavesTheList",
                   R"({"data":{"viewApplication":{"view":{"containers":[{"cNameResid":"K","cName":"Cap",
                   "containers":[{"cNameResid":"Other","controls":[{"cItemName":"x"}]}]}]}}}})",
                   true, "K", false, "Cap", {"previous"}},
        SearchCase{"NoViewApplication", R"({"data":{"view":{"containers":[]}}})", true, "K", false, "untouched",
                   {"previous"}},
        SearchCase{"ContainersNoArray",
                   R"({"data":{"viewApplication":{"view":{"containers":{"cNameResid":"K","controls":[{"cItemName":"x"}]}}}}})",
                   false, "K", false, "untouched", {"previous"}}),
    CaseName());

// Runs the reading of controls and the container search together on one reply and compares
// complete definitions, where the search rows compare item names only.
TEST(ReadControlsOfABill, FieldDefinitionsOfTheMaterialForm)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(fixture("material-form-bill.json")));
    QVector<JsonRes> fields;
    QString caption;
    ASSERT_TRUE(parse.readFormFields("cNameResid", "P_QZ_PF_PC-UI_0000167332", caption, fields));
    // The lines stand in the order of the controls. The type numbers come from the table above: 40
    // is input, 55 refer, 43 select and 39 inputnumber. For partclassid_name, the pair
    // partclassid=id comes from the return fields and partclassid_name=name is the entry added for
    // the item itself.
    const QStringList expected{
        "code|Code|type 40|max 64|null 0|width 150|align 0|show 1|self 0|modify 1|ref |format |enum 0{}|extra {}",
        "name|Name|type 40|max 255|null 0|width 0|align 0|show 1|self 0|modify 1|ref |format |enum 0{}|extra {}",
        "revision|Revision|type 40|max 255|null 0|width 0|align 0|show 1|self 0|modify 0|ref |format |enum 0{}|extra {}",
        "partclassid_name|Class|type 55|max 255|null 0|width 0|align 0|show 1|self 0|modify 1|ref ref_partclass|format "
        "|enum 0{}|extra {partclassid=id,partclassid_name=name}",
        "unit_name|Unit|type 55|max 255|null 1|width 0|align 0|show 1|self 0|modify 1|ref ref_unit|format |enum 0{}"
        "|extra {unit=id,unit_name=name}",
        "source|Source|type 43|max 255|null 1|width 0|align 0|show 1|self 0|modify 1|ref |format |enum 1{0=Make,1=Buy}|extra {}",
        "weight|Weight|type 39|max 255|null 1|width 0|align 0|show 1|self 0|modify 1|ref |format |enum 0{}|extra {}"};
    EXPECT_EQ(describe(fields), expected);
}

struct PathSearchCase {
    const char* name;
    QStringList path;
    const char* wanted;
    bool found;
    QStringList items;
};

class ColumnsAtPath : public testing::TestWithParam<PathSearchCase> {};

// The caller supplies the path here, while readFormFields and readListColumns receive only a key
// and look below data, viewApplication, view and containers themselves.
TEST_P(ColumnsAtPath, WalksThePathThenSearchesTheArrayReached)
{
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(fixture("reference-meta.json")));
    // Begins with one old field, because a failed walk or search must leave the list as it was.
    QVector<JsonRes> fields(1, filledField());
    EXPECT_EQ(parse.readColumnsAtPath("cName", GetParam().wanted, GetParam().path, fields), GetParam().found);
    QStringList items;
    for (const JsonRes& field : fields)
        items << field.cItemName;
    EXPECT_EQ(items, GetParam().items);
}

// The path has to end at the array of containers itself, not at the object around it, since that
// array is what gets searched.
const QStringList gridPath{"data", "gridMeta", "viewApplication", "view", "containers"};

// The failing rows cover three different stages: the array is reached but holds no matching
// container, the path breaks off at a missing member, or it ends at something that is no array.
// The result is the same false for all three, so a caller cannot tell from it which one happened.
INSTANTIATE_TEST_SUITE_P(
    UiMeta, ColumnsAtPath,
    testing::Values(PathSearchCase{"GridColumnsThroughAnArray", gridPath, "table", true, {"code", "name"}},
                    PathSearchCase{"NoSuchContainer", gridPath, "tree", false, {"previous"}},
                    PathSearchCase{"PathMissing", {"data", "treeMeta"}, "table", false, {"previous"}},
                    PathSearchCase{"PathReachesNoArray", {"data", "refEntity"}, "table", false, {"previous"}}),
    CaseName());

} // namespace
