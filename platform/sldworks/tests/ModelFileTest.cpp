/*
 * Checks that model files are read, changed and written back without loss, and that damaged ones
 * are refused with a reason that helps. The tests read fixtures or build content in memory, and
 * those that write do so in a temporary directory and then read the file again. One table holds
 * damaged contents, each with a part of the error it must cause. Lookups by name are tried in
 * other letter cases throughout, because names match without regard to case.
 */
#include "platform/sldworks/ModelFile.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace kelto::sw;
using kelto::testing::TempDir;
using kelto::testing::readFile;

namespace {

const std::string kFixtures = KELTO_SLDWORKS_FIXTURES;

// Keeps the order of the records, so the comparisons below also fix the order in which properties
// are returned.
std::vector<std::string> namesOf(const std::vector<PropertyRecord>& properties)
{
    std::vector<std::string> names;
    for (const PropertyRecord& property : properties)
        names.push_back(property.name);
    return names;
}

// Turns a failed read into an exception carrying the reason. GoogleTest reports it as a failure of
// the running test, so callers can use the result directly.
ModelFile readOrFail(const std::string& path)
{
    std::string error;
    auto file = ModelFile::read(path, &error);
    if (!file)
        throw std::runtime_error(error);
    return std::move(*file);
}

} // namespace

TEST(ModelFile, ReadsTypeConfigurationsAndProperties)
{
    const ModelFile part = readOrFail(kFixtures + "/bracket.sldprt");
    EXPECT_EQ(part.type(), DocumentType::Part);
    EXPECT_EQ(part.configurationNames(), (std::vector<std::string>{"Default", "Long"}));
    EXPECT_EQ(part.activeConfiguration(), "Default");
    EXPECT_TRUE(part.hasConfiguration("long"));
    EXPECT_FALSE(part.hasConfiguration("Short"));

    const auto document = part.properties("");
    // An assertion and not an expectation, because the lines below dereference the list.
    ASSERT_TRUE(document);
    EXPECT_EQ(namesOf(*document), (std::vector<std::string>{"Code", "Material", "Weight"}));
    // The value is the expression as stored, with its quotes, while resolved is the text it stands
    // for. Both must survive reading.
    EXPECT_EQ((*document)[1].value, "\"SW-Material@bracket.sldprt\"");
    EXPECT_EQ((*document)[1].resolved, "AISI 304");
    EXPECT_EQ((*document)[0].resolved, "BR-100");
    EXPECT_EQ((*document)[2].type, PropertyTypeNumber);
    EXPECT_EQ(namesOf(*part.properties("DEFAULT")), (std::vector<std::string>{"Description", "Code"}));
    // An unknown configuration gives no list at all, which callers can tell from a list that is
    // empty.
    EXPECT_FALSE(part.properties("Short"));

    const ModelFile assembly = readOrFail(kFixtures + "/housing.sldasm");
    const auto components = assembly.components();
    // Stops the test before the indexes up to 4 could run past the end.
    ASSERT_EQ(components.size(), 5u);
    EXPECT_EQ(components[0].configuration, "Long");
    EXPECT_EQ(components[3].state, ComponentState::Suppressed);
    EXPECT_EQ(components[4].state, ComponentState::Lightweight);
    EXPECT_TRUE(components[4].hidden);
    EXPECT_EQ(readOrFail(kFixtures + "/sheet.slddrw").activeConfiguration(), "");
}

TEST(ModelFile, AChangedPropertyIsSavedWithEveryUnknownMemberKept)
{
    TempDir dir;
    // Works on a copy, so the shared fixture is never written to.
    const std::string path = dir.write("bracket.sldprt", readFile(kFixtures + "/bracket.sldprt"));
    ModelFile part = readOrFail(path);
    EXPECT_TRUE(part.setProperty("", "CODE", "BR-200"));
    EXPECT_TRUE(part.setProperty("Default", "description", "Changed"));
    // Setting changes only what is there: an unknown property or configuration is refused and not
    // created.
    EXPECT_FALSE(part.setProperty("", "Missing", "x"));
    EXPECT_FALSE(part.setProperty("Short", "Description", "x"));
    EXPECT_TRUE(part.addProperty("Long", PropertyRecord{"Finish", PropertyTypeText, "Matte", "Matte"}));
    // The document already has "Code", so adding "code" counts as a duplicate.
    EXPECT_FALSE(part.addProperty("", PropertyRecord{"code", PropertyTypeText, "x", "x"}));
    std::string error;
    ASSERT_TRUE(part.write(path, &error)) << error;

    const ModelFile again = readOrFail(path);
    EXPECT_EQ((*again.properties(""))[0].value, "BR-200");
    // Only the value was set, so this shows that the resolved text follows it.
    EXPECT_EQ((*again.properties("Default"))[0].resolved, "Changed");
    EXPECT_EQ((*again.properties("Long"))[1].name, "Finish");
    EXPECT_EQ((*again.properties(""))[1].resolved, "AISI 304");

    // Parses the saved file as plain JSON to look at members that are not part of the model. One
    // of them, "note", sits inside the very property that was changed, so an edit must not rebuild
    // its record from the known members alone.
    rapidjson::Document saved;
    saved.Parse(readFile(path).c_str());
    ASSERT_FALSE(saved.HasParseError());
    EXPECT_EQ(saved["vendor"]["kept"].Size(), 3u);
    EXPECT_STREQ(saved["properties"][0]["note"].GetString(), "kept on save");
    EXPECT_STREQ(saved["configurations"][0]["color"].GetString(), "blue");
}

// Starts from an empty assembly instead of a fixture. The state is never set, so the last check
// shows that a component is Resolved by default and still so after saving and reading.
TEST(ModelFile, AnAssemblySavesAddedComponents)
{
    TempDir dir;
    ModelFile assembly = ModelFile::empty(DocumentType::Assembly);
    ComponentRecord component;
    component.name = "plate-1";
    component.path = "/models/plate.sldprt";
    assembly.addComponent(component);
    const std::string path = dir.file("new.sldasm");
    ASSERT_TRUE(assembly.write(path));
    const auto components = readOrFail(path).components();
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].name, "plate-1");
    EXPECT_EQ(components[0].path, "/models/plate.sldprt");
    EXPECT_EQ(components[0].state, ComponentState::Resolved);
}

namespace model_file_rows {

using kelto::testing::operator<<;

// One damaged content and the words its refusal must contain.
struct Row {
    std::string name;
    std::string content;
    std::string reason;  // what the error says
};

// Wraps the given number of arrays in an object: nested(2) is {"type": "part", "deep": [[]]}. The
// text is valid JSON, so only the depth can be the reason for refusing it.
std::string nested(int depth)
{
    return "{\"type\": \"part\", \"deep\": " + std::string(static_cast<size_t>(depth), '[')
        + std::string(static_cast<size_t>(depth), ']') + "}";
}

// Reasons are parts of the message, so some rows leave out an offset. NulByte gives its length
// because a plain literal would end at the zero byte: the object fills offsets 0 to 15, the zero
// is at 16 and one brace follows, 18 bytes in all. TooDeep goes ten levels past the limit.
const std::vector<Row> kRows = {
    {"Empty", "", "not a model file at offset 0"},
    {"Truncated", "{\"type\": \"part\", \"properties\": [{\"name\": \"Code\", \"val", "not a model file at offset"},
    {"NotJson", "PK\x03\x04 binary", "not a model file at offset 0"},
    {"NotAnObject", "[1, 2]", "the model: expected an object"},
    {"NoType", "{\"properties\": []}", "type: expected a text that is not empty"},
    {"UnknownType", "{\"type\": \"sketch\"}", "type: expected \"part\""},
    {"NulByte", std::string("{\"type\": \"part\"}\0{", 18), "not a model file at offset 16: Invalid value."},
    {"BadUtf8", "{\"type\": \"part\", \"x\": \"\xff\xfe\"}", "not a model file at offset"},
    {"TooDeep", nested(ModelFile::kMaxDepth + 10), "nest deeper than 64 levels"},
    {"PropertiesNotAnArray", "{\"type\": \"part\", \"properties\": {}}", "properties: expected an array"},
    {"PropertyWithoutValue", "{\"type\": \"part\", \"properties\": [{\"name\": \"Code\"}]}",
     "properties[0].value: expected a text"},
    {"PropertyValueNotText", "{\"type\": \"part\", \"properties\": [{\"name\": \"Code\", \"value\": 5}]}",
     "properties[0].value: expected a text"},
    {"PropertyTwice",
     "{\"type\": \"part\", \"properties\": [{\"name\": \"Code\", \"value\": \"a\"}, {\"name\": \"CODE\", \"value\": \"b\"}]}",
     "the property \"CODE\" is there twice"},
    {"UnknownPropertyType", "{\"type\": \"part\", \"properties\": [{\"name\": \"A\", \"type\": \"blob\", \"value\": \"\"}]}",
     "properties[0].type: unknown value \"blob\""},
    {"ConfigurationTwice", "{\"type\": \"part\", \"configurations\": [{\"name\": \"A\"}, {\"name\": \"a\"}]}",
     "the configuration \"a\" is there twice"},
    {"UnknownActiveConfiguration", "{\"type\": \"part\", \"configurations\": [{\"name\": \"A\"}], \"activeConfiguration\": \"B\"}",
     "no configuration is named \"B\""},
    {"ComponentsOfAPart", "{\"type\": \"part\", \"components\": [{\"name\": \"a-1\", \"path\": \"a.sldprt\"}]}",
     "only an assembly has components"},
    {"ComponentWithoutPath", "{\"type\": \"assembly\", \"components\": [{\"name\": \"a-1\"}]}",
     "components[0].path: expected a text"},
    {"UnknownComponentState", "{\"type\": \"assembly\", \"components\": [{\"name\": \"a-1\", \"path\": \"a.sldprt\", \"state\": \"gone\"}]}",
     "components[0].state: unknown value \"gone\""},
    {"HiddenNotABoolean", "{\"type\": \"assembly\", \"components\": [{\"name\": \"a-1\", \"path\": \"a.sldprt\", \"hidden\": 1}]}",
     "components[0].hidden: expected true or false"},
};

class DamagedModelFileTest : public ::testing::TestWithParam<Row> {};

// Runs once for each row. The whole error is printed on a mismatch, so a changed wording can be
// seen at once.
TEST_P(DamagedModelFileTest, IsRefusedWithAClearReason)
{
    const Row& row = GetParam();
    std::string error;
    EXPECT_FALSE(ModelFile::parse(row.content, &error));
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedModelFileTest, ::testing::ValuesIn(kRows), kelto::testing::CaseName());

} // namespace model_file_rows

// Errors from read must name the file, unlike those from parse, which sees only the content. The
// message for a missing file is fixed word for word, and the one for a damaged file by the file
// name and the start of the reason.
TEST(ModelFile, MissingAndDamagedFilesNameTheFile)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(ModelFile::read(dir.file("gone.sldprt"), &error));
    EXPECT_EQ(error, "the model file " + dir.file("gone.sldprt") + " does not exist");
    EXPECT_FALSE(ModelFile::read(kFixtures + "/damaged.sldprt", &error));
    EXPECT_NE(error.find("damaged.sldprt: not a model file at offset"), std::string::npos) << error;
    // A directory in place of a file must also fail with some reason, but its wording is left
    // open.
    EXPECT_FALSE(ModelFile::read(dir.path(), &error));
    EXPECT_FALSE(error.empty());
}
