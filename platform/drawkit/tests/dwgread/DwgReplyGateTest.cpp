/*
 * Feeds hand-written reader answers to DwgDrawingBuilder::build and checks what it makes of them.
 * The helpers splice a case's JSON into an otherwise complete answer, so a case differs from an
 * accepted answer in one place. The table lists entities that must make build fail for the whole
 * answer, together with a part of the message each has to give. Two plain tests cover the other
 * side: which answers pass, and what readWarning() then says.
 */
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgDrawingBuilder.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelto::drawkit;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

// A whole reader's answer with one entity of the case's own in model space.
std::string answerWith(const std::string& entity)
{
    // The entity text goes between the brackets of the model space's "entities" array unchanged.
    // An empty text therefore leaves an empty array, and a caller with several entities has to put
    // the commas between them.
    return R"({"format":"kelto-dwgread 2","version":"AC1032","codePage":"ANSI_1252","unnamedFields":[],)"
           R"("header":{"INSBASE":[0,0,0],"EXTMIN":[0,0,0],"EXTMAX":[10,10,0],"LTSCALE":1,"TILEMODE":1,)"
           R"("MEASUREMENT":1,"INSUNITS":4,"CLAYER":"0","TEXTSTYLE":"Standard","DIMSTYLE":"Standard"},)"
           R"("layers":[{"name":"0","colorIndex":7,"lineType":"Continuous","off":false,"frozen":false,)"
           R"("standardFlag":0,"lineweight":31}],)"
           R"("lineTypes":[{"name":"Continuous","description":"Solid line"}],)"
           R"("textStyles":[{"name":"Standard","font":"arial.ttf","bigFont":"","height":0,"widthFactor":1}],)"
           R"("dimensionStyles":[{"name":"Standard"}],)"
           R"("blocks":[{"name":"*Model_Space","basePoint":[0,0,0],"entities":[)" +
           entity +
           R"(]},{"name":"*Paper_Space","basePoint":[0,0,0],"entities":[]}],)"
           R"("layouts":[{"name":"Model","tabOrder":0,"block":"*Model_Space",)"
           R"("lowerLimit":[0,0,0],"upperLimit":[12,9,0]},)"
           R"({"name":"Layout1","tabOrder":1,"block":"*Paper_Space","lowerLimit":[0,0,0],"upperLimit":[12,9,0]}]})";
}

// A whole answer without entities whose reader met fields it could not name.
std::string answerUnnamed(const std::string& fields)
{
    // The literal below has to match the spelling in answerWith() character for character. If it
    // no longer occurs there, find() gives npos and replace() throws std::out_of_range.
    std::string answer = answerWith("");
    const std::string empty = R"("unnamedFields":[])";
    return answer.replace(answer.find(empty), empty.size(), R"("unnamedFields":[)" + fields + "]");
}

// An entity of a kind the kit keeps without modelling it, with one member
// of the case's own.
std::string xlineWith(const std::string& member)
{
    // The member is a complete "name":value without a comma at either end, since both commas are
    // part of the frame.
    return R"({"type":"XLINE","layer":"0",)" + member + R"(,"firstPoint":[0,0,0],"unitDirection":[1,0,0]})";
}

std::string textWith(const std::string& value)
{
    return R"({"type":"TEXT","layer":"0","colorIndex":256,"lineType":"","lineweight":29,"lineTypeScale":1,)"
           R"("isVisible":true,"text":")" + value +
           R"(","startPoint":[0,0,0],"endPoint":[0,0,0],"textHeight":2.5,"rotation":0,"xScale":1,)"
           R"("styleName":"Standard","halign":0,"valign":0})";
}

// Puts the member inside the boundary path and not beside "type", so that the check for unmapped
// fields is exercised on a nested object too.
std::string hatchPathWith(const std::string& member)
{
    return R"({"type":"HATCH","layer":"0","patternName":"SOLID","solidFill":1,"boundaryPaths":[)"
           R"({"boundaryPathTypeFlag":2,"isClosed":1,)" + member +
           R"(,"vertices":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1}]}]})";
}

struct HostileAnswer {
    const char* name;
    std::string entity;
    const char* expected;  // a part of the refusal
};

const HostileAnswer kHostileAnswers[] = {
    // Pairs of the DXF form no longer cross: group codes come from the
    // kit's own tables, so a handle or an owner cannot be smuggled in.
    {"HandleInPairs", xlineWith(R"("pairs":[[5,"2F"]])"), "field 'pairs', which the kit does not map"},
    {"DimensionStyleHandleInPairs", xlineWith(R"("pairs":[[105,"1A"]])"), "field 'pairs', which the kit"},
    {"OwnerInPairs", xlineWith(R"("pairs":[[330,"1F"]])"), "field 'pairs', which the kit does not map"},
    {"HardOwnerInPairs", xlineWith(R"("pairs":[[360,"40"]])"), "field 'pairs', which the kit does not map"},
    {"ApplicationGroupInPairs", xlineWith(R"("pairs":[[102,"{ACAD_REACTORS"]])"), "field 'pairs', which the kit"},
    {"HandleOfThePackage", xlineWith(R"("handle":"2F")"), "field 'handle', which the kit does not map"},
    {"OwnerInAHatchBoundary", hatchPathWith(R"("ownerHandle":"1F")"), "field 'ownerHandle', which the kit"},
    {"KindWithoutATable", R"({"type":"LEADER","layer":"0"})", "kind 'LEADER', which the kit has no table for"},
    {"PartOfAnEntityAsAnEntity", R"({"type":"HATCH path","boundaryPathTypeFlag":1})", "has no table for"},
    {"LineWeightNoDrawingHas", xlineWith(R"("lineweight":32)"), "line weight 32, which no drawing has"},
    {"TrueColourOverTwentyFourBits", xlineWith(R"("color":16777216)"), "true colour 16777216"},
    {"NulInLineTypeName", xlineWith(R"("lineType":"Cont\u0000inuous")"), "control character 0"},
    {"LineBreakInLineTypeName", xlineWith(R"("lineType":"Cont\ninuous")"), "control character 10"},
    {"NulInText", textWith(R"(before\u0000after)"), "control character 0"},
    {"EscapeInText", textWith(R"(\u001b[2J)"), "control character 27"},
    {"CarriageReturnInText", textWith(R"(a\rb)"), "control character 13"},
};

// The plain tests use a suite name of their own because gtest wants all tests of one suite to
// share a fixture class, which TEST and TEST_P here do not.
class DrawkitDwgReplyGate : public ::testing::TestWithParam<HostileAnswer> {};

} // namespace

// Uses the same three entity frames as the table with members that are allowed. If a frame itself
// became unacceptable this test would fail, so the refusals below can be put down to their member.
TEST(DrawkitDwgReplyGateBase, TabsAndPlainFieldsPass)
{
    DrawingError error;
    const auto drawing = DwgDrawingBuilder::build(
        answerWith(textWith(R"(a\tb)") + "," + xlineWith(R"("lineType":"Continuous")") + "," + hatchPathWith(R"("hasBulge":0)")),
        &error);
    ASSERT_TRUE(drawing) << error.message;
    // The XLINE counts as an entity of model space although the warning reports it as not
    // modelled.
    EXPECT_EQ(drawing->entities(drawing->modelSpace()).size(), 3u);
    EXPECT_EQ(drawing->readWarning(), "kept as their DXF data, not modelled: XLINE (1)");
}

TEST(DrawkitDwgReplyGateBase, FieldsTheReaderCouldNotNameAreInTheWarning)
{
    DrawingError error;
    const auto drawing = DwgDrawingBuilder::build(answerUnnamed(R"("HATCH.newField","LINE.other")"), &error);
    ASSERT_TRUE(drawing) << error.message;
    EXPECT_EQ(drawing->readWarning(), "fields of the DWG reader's package that it does not name: HATCH.newField LINE.other");
    // A name that would only be reported is still checked for control characters, and a bad one
    // refuses the answer instead of reaching the warning.
    EXPECT_FALSE(DwgDrawingBuilder::build(answerUnnamed(R"("HATCH.no\u0000where")"), &error));
    EXPECT_NE(error.message.find("unnamedFields[0]: holds the control character 0"), std::string::npos) << error.message;
}

TEST_P(DrawkitDwgReplyGate, IsRefusedWhole)
{
    DrawingError error;
    EXPECT_FALSE(DwgDrawingBuilder::build(answerWith(GetParam().entity), &error));
    // The general sentence shows that the refusal came from the check of the reader's output; the
    // case's own part shows that it came for the expected reason.
    EXPECT_NE(error.message.find("the DWG reader's output was refused"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(GetParam().expected), std::string::npos) << error.message;
}

// The last argument makes the test names. Gtest needs them to be unique within the suite and made
// of letters and digits, which also holds for new rows of the table.
INSTANTIATE_TEST_SUITE_P(Answers, DrawkitDwgReplyGate, ::testing::ValuesIn(kHostileAnswers), CaseName());
