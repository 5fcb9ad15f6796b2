#include "platform/drawkit/Database.h"
#include "platform/drawkit/DwgDrawingBuilder.h"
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
    return R"({"format":"kelto-dwgread 1","version":"AC1032","codePage":"ANSI_1252",)"
           R"("header":{"INSBASE":[0,0,0],"EXTMIN":[0,0,0],"EXTMAX":[10,10,0],"LTSCALE":1,"TILEMODE":1,)"
           R"("MEASUREMENT":1,"INSUNITS":4,"CLAYER":"0","TEXTSTYLE":"Standard","DIMSTYLE":"Standard"},)"
           R"("layers":[{"name":"0","color":7,"lineType":"Continuous","off":false,"frozen":false,"locked":false,)"
           R"("lineWeight":-3}],)"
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

// An entity kept as its DXF pairs, with one pair of the case's own.
std::string xlineWith(const std::string& pair)
{
    return R"({"type":"XLINE","pairs":[[0,"XLINE"],[100,"AcDbEntity"],[8,"0"],)" + pair +
           R"(,[100,"AcDbXline"],[10,"0"],[20,"0"],[30,"0"],[11,"1"],[21,"0"],[31,"0"]]})";
}

std::string textWith(const std::string& value)
{
    return R"({"type":"TEXT","layer":"0","color":256,"lineType":"","trueColor":-1,"lineWeight":-1,)"
           R"("lineTypeScale":1,"visible":true,"text":")" + value +
           R"(","position":[0,0,0],"alignment":[0,0,0],"height":2.5,"rotation":0,"widthFactor":1,)"
           R"("style":"Standard","horizontal":0,"vertical":0})";
}

struct HostileAnswer {
    const char* name;
    std::string entity;
    const char* expected;  // a part of the refusal
};

const HostileAnswer kHostileAnswers[] = {
    {"HandleInPairs", xlineWith(R"([5,"2F"])"), "group code 5,"},
    {"DimensionStyleHandleInPairs", xlineWith(R"([105,"1A"])"), "group code 105,"},
    {"OwnerInPairs", xlineWith(R"([330,"1F"])"), "group code 330,"},
    {"HardOwnerInPairs", xlineWith(R"([360,"40"])"), "group code 360,"},
    {"ApplicationGroupInPairs", xlineWith(R"([102,"{ACAD_REACTORS"])"), "group code 102,"},
    {"NulInPairValue", xlineWith(R"([6,"Cont\u0000inuous"])"), "control character 0"},
    {"LineBreakInPairValue", xlineWith(R"([6,"Cont\ninuous"])"), "control character 10"},
    {"NulInText", textWith(R"(before\u0000after)"), "control character 0"},
    {"EscapeInText", textWith(R"(\u001b[2J)"), "control character 27"},
    {"CarriageReturnInText", textWith(R"(a\rb)"), "control character 13"},
};

class DrawkitDwgReplyGate : public ::testing::TestWithParam<HostileAnswer> {};

} // namespace

TEST(DrawkitDwgReplyGateBase, TabsAndPlainPairsPass)
{
    DrawingError error;
    const auto drawing =
        DwgDrawingBuilder::build(answerWith(textWith(R"(a\tb)") + "," + xlineWith(R"([6,"Continuous"])")), &error);
    ASSERT_TRUE(drawing) << error.message;
    EXPECT_EQ(drawing->entities(drawing->modelSpace()).size(), 2u);
}

TEST_P(DrawkitDwgReplyGate, IsRefusedWhole)
{
    DrawingError error;
    EXPECT_FALSE(DwgDrawingBuilder::build(answerWith(GetParam().entity), &error));
    EXPECT_NE(error.message.find("the DWG reader's output was refused"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(GetParam().expected), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Answers, DrawkitDwgReplyGate, ::testing::ValuesIn(kHostileAnswers), CaseName());
