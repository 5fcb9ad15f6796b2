/*
 * Checks the conversion between the JSON exchanged with CAD plug-ins and BOMInfoNode trees, in
 * both directions. NodeDocTest first puts its own attribute maps into the shared SessionStore,
 * since these decide which CAD property reaches which record property, and puts the earlier maps
 * back afterwards. parseCadText reads one node object and parseCadTree reads a Root node plus a
 * Mulit array, while buildNodeJson and buildMatParentsJson write trees as text. Parsed records are
 * inspected through value() and filesOf(), written text by parsing it again with objectOf(). The
 * failure cases also check that output arguments keep their earlier content.
 */
#include "foundation/BOMInfoNode.h"
#include "foundation/SessionStore.h"
#include "serverapi/BOMInfoNodeArray.h"
#include "serverapi/CJsonParse.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The tenant's mappings of the tests: the drawing number goes to the
// material and the document code both ways, the name only from CAD, the
// weight only to CAD, the quantity to the EBOM line, the designer to the
// document.
class NodeDocTest : public ::testing::Test {
protected:
    // The session outlives a single test, so the maps found there are kept in m_saved before they
    // are replaced. Their order of EBOM, material and document must match the indexes used in
    // TearDown.
    void SetUp() override
    {
        SessionStore* session = SessionStore::instance();
        m_saved = {session->getEbomAttrMap(), session->getMatAttrMap(), session->getDocAttrMap()};
        AttrMap ebom;
        // The flags after the CAD property name mean to CAD and from CAD, in that order. An entry
        // with false, true is read from a drawing but not written back.
        ebom["GB-A3"][AttrMapArea_Detail]["amount"] = {"数量", true, true};
        AttrMap mat;
        mat["GB-A3"][AttrMapArea_Title]["code"] = {"图号", true, true};
        mat["GB-A3"][AttrMapArea_Title]["name"] = {"名称", false, true};
        mat["GB-A3"][AttrMapArea_Title]["weight"] = {"重量", true, false};
        AttrMap doc;
        // 图号 is mapped for the material as well as the document, so one CAD value fills both
        // codes. When a node is written, both compete for the same JSON key.
        doc["GB-A3"][AttrMapArea_Title]["code"] = {"图号", true, true};
        doc["GB-A3"][AttrMapArea_Title]["drawer"] = {"设计", true, true};
        session->setEbomAttrMap(ebom);
        session->setMatAttrMap(mat);
        session->setDocAttrMap(doc);
    }
    // GoogleTest runs this even after a fatal assertion in the test body, so a failing test does
    // not leave its maps to the next one.
    void TearDown() override
    {
        SessionStore* session = SessionStore::instance();
        session->setEbomAttrMap(m_saved[0]);
        session->setMatAttrMap(m_saved[1]);
        session->setDocAttrMap(m_saved[2]);
    }

    // A fixture of data/ with "@DIR@" standing for the test's folder.
    QString fixture(const QString& name) const
    {
        QFile file(QString::fromStdString(kelto::testing::sourceDir())
                   + "/KeltoPlatform/Vellumhub/serverapi/tests/data/" + name);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a QString. If the file does not open, the caller gets empty text
        // and the failure names the fixture.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The folder name is known only at run time. Putting it in before parsing makes the paths
        // in the JSON point at files created by writeFile.
        return QString::fromUtf8(file.readAll()).replace("@DIR@", dir());
    }
    QString dir() const { return QString::fromStdString(m_folder.path()); }
    QString writeFile(const QString& name, const QByteArray& content) const
    {
        return QString::fromStdString(m_folder.write(name.toStdString(), content.toStdString()));
    }

private:
    kelto::testing::TempDir m_folder;
    QVector<AttrMap> m_saved;
};

// Returns "<absent>" both when the record has no collection of that kind and when the group lacks
// the name. This keeps a missing property apart from one stored as empty text: CAD_config is
// expected as "" for an AutoCAD drawing, an unmapped property as "<absent>".
QString value(const BOMInfo& record, int kind, const QString& name, int group = 1)
{
    const CBasePropertyEnum* collection = record.enumOf(kind);
    return collection && collection->group(group).contains(name) ? collection->group(group).value(name).getValue()
                                                                 : QStringLiteral("<absent>");
}

QJsonObject objectOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

DocFileList filesOf(const BOMInfo& record)
{
    return record.document().getFiles();
}

// The material name is enough to make the record count as non-empty. Without any property the
// builders refuse the node, as EmptyRecordIsNotWritten shows.
BOMInfoNode namedNode(const QString& name)
{
    BOMInfoNode node;
    node.record.setProperty(PropKind_Mat, "name", CBasePropertyUnit(name));
    return node;
}

TEST_F(NodeDocTest, AutoCadDrawingWithFurtherDrawings)
{
    const QByteArray drawing = "AC1032 drawing bytes";
    // The files must exist before parsing, because the parser takes size, checksum and
    // modification time from disk. missing-cover.dwg is deliberately not created, so that the last
    // part of the test can see an entry without these values.
    writeFile("bracket.dwg", drawing);
    writeFile("housing.dwg", "housing");
    CJsonParse parse;
    BOMInfoNode root;
    BOMInfoNodeArray mulit;
    ASSERT_TRUE(parse.parseCadTree(fixture("autocad-drawing-with-two-further-drawings.json"), 0, root, mulit));

    const BOMInfo& record = root.record;
    EXPECT_EQ(value(record, PropKind_Mat, "name"), "Bracket");
    EXPECT_EQ(value(record, PropKind_Doc, "name"), "Bracket");
    EXPECT_EQ(value(record, PropKind_Ebom, "CAD_config"), "");
    EXPECT_EQ(value(record, PropKind_Mat, "code"), "BR-100");
    EXPECT_EQ(value(record, PropKind_Doc, "code"), "BR-100");
    EXPECT_EQ(value(record, PropKind_Mat, "code", 8), "BR-100") << "what CAD sent is kept in group 8";
    EXPECT_EQ(value(record, PropKind_Doc, "drawer"), "Li Wei");
    EXPECT_EQ(value(record, PropKind_Ebom, "amount"), "2");
    EXPECT_EQ(value(record, PropKind_Mat, "比例"), "<absent>") << "unmapped CAD properties are dropped";
    EXPECT_TRUE(record.enumFlagBit0(PropKind_Mat));
    EXPECT_TRUE(record.enumFlagBit0(PropKind_Doc));
    EXPECT_EQ(record.enumOf(PropKind_Mat)->group(1).value("name").origin(), 1);

    const DocFileList files = filesOf(record);
    // A fatal check is needed here, since the lines below index the list and would read past its
    // end if it were empty.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].value("fileType"), "2");
    EXPECT_EQ(files[0].value("IsLocalFile"), "true");
    EXPECT_EQ(files[0].value("url"), dir() + "/bracket.dwg");
    EXPECT_EQ(files[0].value("format"), "dwg");
    EXPECT_EQ(files[0].value("fileFullName"), "bracket.dwg");
    EXPECT_EQ(files[0].value("name"), "bracket");
    // The checksum is the lower-case hexadecimal MD5 of the file's bytes, computed here from the
    // same content that was written above.
    EXPECT_EQ(files[0].value("md5"), QCryptographicHash::hash(drawing, QCryptographicHash::Md5).toHex());
    EXPECT_FALSE(files[0].value("size").isEmpty());
    EXPECT_FALSE(files[0].value("LocalModifyTime").isEmpty());

    ASSERT_EQ(root.childCount(), 2);
    EXPECT_EQ(value(root.child(0)->record, PropKind_Mat, "name"), "Bolt M8");
    EXPECT_EQ(value(root.child(0)->record, PropKind_Ebom, "amount"), "4");
    EXPECT_EQ(root.child(1)->parent(), &root);
    EXPECT_TRUE(filesOf(root.child(0)->record).isEmpty()) << "no CAD_fullpath, no file entry";

    // Further drawings become separate entries of the array, not children of the root, which keeps
    // its own two children.
    ASSERT_EQ(mulit.count(), 2);
    EXPECT_EQ(value(mulit.at(0).record, PropKind_Mat, "name"), "Housing");
    EXPECT_EQ(value(mulit.at(1).record, PropKind_Mat, "code"), "CV-2");
    // A path to a file that does not exist still gives a file entry with its name. Only the values
    // that need the disk stay empty.
    const DocFileList missing = filesOf(mulit.at(1).record);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].value("fileFullName"), "missing-cover.dwg");
    EXPECT_TRUE(missing[0].value("size").isEmpty());
    EXPECT_TRUE(missing[0].value("md5").isEmpty());
    EXPECT_TRUE(missing[0].value("LocalModifyTime").isEmpty());
}

TEST_F(NodeDocTest, SolidWorksAssemblyIsOneNodeObject)
{
    // Here the answer itself is the node object, without the Root and Mulit wrapper, so it is read
    // with parseCadText.
    CJsonParse parse;
    BOMInfoNode assembly;
    ASSERT_TRUE(parse.parseCadText(fixture("solidworks-assembly-with-subassembly.json"), 0, assembly));
    EXPECT_EQ(value(assembly.record, PropKind_Ebom, "CAD_config"), "Default");
    ASSERT_EQ(assembly.childCount(), 2);
    const BOMInfoNode* stage = assembly.child(1);
    ASSERT_EQ(stage->childCount(), 1);
    const BOMInfoNode* pinion = stage->child(0);
    EXPECT_EQ(pinion->parent(), stage);
    // Positions in the path count from one: the stage is child(1), giving "2", and the pinion is
    // its child(0), giving ".1".
    EXPECT_EQ(pinion->indexPath(), "2.1");
    EXPECT_EQ(value(pinion->record, PropKind_Ebom, "CAD_config"), "Z12");
    EXPECT_EQ(value(pinion->record, PropKind_Ebom, "amount"), "3");
    EXPECT_EQ(filesOf(pinion->record).value(0).value("format"), "SLDPRT");
}

struct BadAnswerCase {
    const char* name;
    QString text;
};

// NodeDocTest already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class BadAnswerTest : public NodeDocTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswerTest, LeavesNodeAndArrayAsTheyWere)
{
    CJsonParse parse;
    BOMInfoNode node = namedNode("before");
    BOMInfoNodeArray mulit;
    // The node and the array start with content, so a parser that cleared or partly filled them
    // before failing would be noticed.
    mulit.append(namedNode("kept"));
    EXPECT_FALSE(parse.parseCadText(GetParam().text, 0, node));
    EXPECT_FALSE(parse.parseCadTree(GetParam().text, 0, node, mulit));
    EXPECT_EQ(value(node.record, PropKind_Mat, "name"), "before");
    EXPECT_EQ(node.childCount(), 0);
    EXPECT_EQ(mulit.count(), 1);
}

// The first three texts are not valid JSON. The last one is, but its top level is an array where
// both parsers need an object.
INSTANTIATE_TEST_SUITE_P(NodeDoc, BadAnswerTest,
    ::testing::Values(BadAnswerCase{"pluginError", "Error"}, BadAnswerCase{"empty", ""},
                      BadAnswerCase{"truncated", R"({"Root":{"CAD_name":"Bra)"},
                      BadAnswerCase{"arrayNotObject", R"([{"CAD_name":"x"}])"}),
    CaseName());

TEST_F(NodeDocTest, TreeWithoutRootOrMulitReadsNothingAndSucceeds)
{
    CJsonParse parse;
    BOMInfoNode root = namedNode("before");
    BOMInfoNodeArray mulit;
    // Any top-level object is accepted. A Root that is no object and a Mulit that is no array are
    // treated as absent, so the call succeeds and changes nothing.
    ASSERT_TRUE(parse.parseCadTree(R"({"Root":"not an object","Mulit":{"not":"an array"}})", 0, root, mulit));
    EXPECT_EQ(value(root.record, PropKind_Mat, "name"), "before");
    EXPECT_EQ(mulit.count(), 0);
    // Each empty object still yields a node, so the count is three. Their names are stored as
    // empty text, hence "" and not "<absent>" below.
    ASSERT_TRUE(parse.parseCadTree(R"({"Mulit":[{},{},{}]})", 0, root, mulit));
    ASSERT_EQ(mulit.count(), 3);
    EXPECT_EQ(value(mulit.at(2).record, PropKind_Mat, "name"), "") << "an empty node still gets its names";
}

// json is raw JSON spliced in after the property name, so a text value carries its own quotes.
// stored is what value() must return afterwards.
struct PropertyValueCase {
    const char* name;
    QString json;
    QString stored;
};

class PropertyValueTest : public NodeDocTest, public ::testing::WithParamInterface<PropertyValueCase> {};

TEST_P(PropertyValueTest, FollowsTheValueToTextRule)
{
    CJsonParse parse;
    BOMInfoNode node;
    // For the integer case this builds {"Property":{"图号":12}}, and the from-CAD flag of 图号 lets it
    // reach the material code.
    ASSERT_TRUE(parse.parseCadText(R"({"Property":{"图号":)" + GetParam().json + "}}", 0, node));
    EXPECT_EQ(value(node.record, PropKind_Mat, "code"), GetParam().stored);
}

// Empty text, null, arrays and objects store nothing, so the property stays absent. Whole numbers
// keep no decimals, while a fraction gets two: 2.5 becomes "2.50".
INSTANTIATE_TEST_SUITE_P(NodeDoc, PropertyValueTest,
    ::testing::Values(PropertyValueCase{"text", R"("A-1")", "A-1"},
                      PropertyValueCase{"emptyText", R"("")", "<absent>"},
                      PropertyValueCase{"null", "null", "<absent>"},
                      PropertyValueCase{"array", "[1]", "<absent>"},
                      PropertyValueCase{"object", R"({"a":1})", "<absent>"},
                      PropertyValueCase{"boolean", "true", "true"},
                      PropertyValueCase{"integer", "12", "12"},
                      PropertyValueCase{"fraction", "2.5", "2.50"}),
    CaseName());

TEST_F(NodeDocTest, DirectionFlagsDecideWhatTravels)
{
    CJsonParse parse;
    BOMInfoNode node;
    // CAD_name and 名称 both target the material name, so the order of reading shows: "N" is stored
    // first and "Name" then replaces it.
    ASSERT_TRUE(parse.parseCadText(R"({"CAD_name":"N","Property":{"重量":"5","名称":"Name"}})", 0, node));
    EXPECT_EQ(value(node.record, PropKind_Mat, "weight"), "<absent>") << "flagged only to CAD: not read";
    EXPECT_EQ(value(node.record, PropKind_Mat, "name"), "Name") << "a mapped property is read after CAD_name";

    // Parsing left the weight out, so it is set by hand to exercise the writing direction.
    node.record.setProperty(PropKind_Mat, "weight", CBasePropertyUnit("7"));
    QString text;
    ASSERT_TRUE(CJsonParse::buildNodeJson(text, 1, node));
    const QJsonObject properties = objectOf(text).value("Property").toObject();
    EXPECT_EQ(properties.value("重量").toString(), "7") << "flagged to CAD: written";
    EXPECT_FALSE(properties.contains("名称")) << "flagged only from CAD: not written";
}

TEST_F(NodeDocTest, WrittenNodeCarriesFilesPropertiesAndChildren)
{
    BOMInfoNode node = namedNode("Bracket");
    node.record.setProperty(PropKind_Ebom, "CAD_config", CBasePropertyUnit("Default"));
    node.record.setProperty(PropKind_Mat, "code", CBasePropertyUnit("BR-100"));
    // CAD-local properties are keyed by the CAD name 图号, not by the business name code. This value
    // therefore meets the material's "BR-100" only when both are written to the same JSON key.
    node.record.setProperty(PropKind_CadLocal, "图号", CBasePropertyUnit("local wins"));
    node.record.setProperty(PropKind_Doc, "drawer", CBasePropertyUnit("Li Wei"));
    auto* doc = &node.record.document();
    // The five entries cover each outcome. Type 2 is the main file, and of the two the later gives
    // CAD_path. Type 0 goes to CAD_RelFilePath under its file name. The entry without a type and
    // the one without a url are left out, which the exact comparison of CAD_RelFilePath below
    // confirms.
    doc->addFile({{"fileType", "2"}, {"url", "C:\\cad\\old.dwg"}});
    doc->addFile({{"fileType", "0"}, {"url", "C:\\cad\\bracket.pdf"}});
    doc->addFile({{"url", "C:\\cad\\no-type.txt"}});
    doc->addFile({{"fileType", "3"}});
    doc->addFile({{"fileType", "2"}, {"url", "C:\\cad\\bracket.dwg"}});
    node.appendChild(namedNode("Bolt"));

    QString text;
    ASSERT_TRUE(CJsonParse::buildNodeJson(text, 1, node));
    EXPECT_FALSE(text.contains('\n')) << "compact";
    const QJsonObject object = objectOf(text);
    EXPECT_EQ(object.value("CAD_name").toString(), "Bracket");
    EXPECT_EQ(object.value("CAD_config").toString(), "Default");
    EXPECT_EQ(object.value("CAD_path").toString(), "C:\\cad\\bracket.dwg") << "the later main file wins";
    EXPECT_EQ(object.value("CAD_fullpath").toString(), "C:\\cad\\bracket.dwg");
    EXPECT_EQ(object.value("CAD_RelFilePath").toObject(), (QJsonObject{{"bracket.pdf", "C:\\cad\\bracket.pdf"}}));
    const QJsonObject properties = object.value("Property").toObject();
    EXPECT_EQ(properties.value("图号").toString(), "local wins") << "CAD-local beats material and document";
    EXPECT_EQ(properties.value("设计").toString(), "Li Wei");
    const QJsonArray children = object.value("Child").toArray();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0].toObject().value("CAD_name").toString(), "Bolt");
    EXPECT_EQ(children[0].toObject().value("Child").toArray().size(), 0);
    EXPECT_FALSE(children[0].toObject().contains("CAD_path"));
}

TEST_F(NodeDocTest, AliasesWriteTheirSubValues)
{
    BOMInfoNode node = namedNode("Shaft");
    CBasePropertyUnit reference("shown");
    // An alias leads from a business name to the key of a sub-value. On writing, code leads to "c"
    // and so to "A-1", which the document mapping puts under 图号; drawer leads to "n" and puts
    // "Shaft" under 设计. The name ref itself has no mapping.
    reference.setAliases({{"code", "c"}, {"drawer", "n"}});
    reference.setSubValue("c", "A-1");
    reference.setSubValue("n", "Shaft");
    node.record.setProperty(PropKind_Doc, "ref", reference);
    QString text;
    ASSERT_TRUE(CJsonParse::buildNodeJson(text, 1, node));
    const QJsonObject properties = objectOf(text).value("Property").toObject();
    EXPECT_EQ(properties.value("图号").toString(), "A-1");
    EXPECT_EQ(properties.value("设计").toString(), "Shaft");
}

TEST_F(NodeDocTest, MaterialWriteBackListsOnlyPropertiesOfDirectChildren)
{
    BOMInfoNode material = namedNode("Plate");
    BOMInfoNode child = namedNode("Bolt");
    child.record.setProperty(PropKind_Mat, "code", CBasePropertyUnit("GB-5782"));
    // The grandchild is there to be left out: the exact comparison of Child below would fail if
    // it, or the child's own name, were written.
    child.appendChild(namedNode("Grandchild"));
    material.appendChild(child);

    QString text;
    ASSERT_TRUE(CJsonParse::buildMatParentsJson(text, 1, material, BOMInfoNodeArray()));
    const QJsonObject object = objectOf(text);
    EXPECT_EQ(object.value("Parents").toArray(), QJsonArray());
    const QJsonObject entry = object.value("Mat").toObject();
    EXPECT_EQ(entry.value("CAD_fullpath").toString(), "") << "present even without a main file";
    EXPECT_FALSE(entry.contains("CAD_path"));
    // CAD_CreatePDF is expected although this test does not set it, so every written child carries
    // at least that key besides its mapped properties.
    EXPECT_EQ(entry.value("Child").toArray(),
              (QJsonArray{QJsonObject{{"Property", QJsonObject{{"图号", "GB-5782"}, {"CAD_CreatePDF", "false"}}}}}))
        << "CAD-local properties travel under their own names";

    // Parents are written as full nodes with their CAD_name, in the order in which they were
    // appended.
    BOMInfoNodeArray parents;
    parents.append(namedNode("Frame"));
    EXPECT_EQ(parents.append(namedNode("Stand")), 2);
    ASSERT_TRUE(CJsonParse::buildMatParentsJson(text, 1, material, parents));
    const QJsonArray parentEntries = objectOf(text).value("Parents").toArray();
    ASSERT_EQ(parentEntries.size(), 2);
    EXPECT_EQ(parentEntries[1].toObject().value("CAD_name").toString(), "Stand");
}

TEST_F(NodeDocTest, EmptyRecordIsNotWritten)
{
    // The text starts non-empty to show that a refused build leaves the caller's string alone.
    QString text = "unchanged";
    EXPECT_FALSE(CJsonParse::buildNodeJson(text, 1, BOMInfoNode()));
    EXPECT_FALSE(CJsonParse::buildMatParentsJson(text, 1, BOMInfoNode(), BOMInfoNodeArray()));
    EXPECT_EQ(text, "unchanged");
}

// A chain of nodes, each the only child of the one before.
QString deepChain(int depth)
{
    // The chain is built from the inside out. For depth 3 the leaf is wrapped by n2 and then by
    // n1, giving three nodes; depth 1 gives the leaf alone. The level is filled in before the
    // nested text, so the text inserted last is not searched for place markers.
    QString text = R"({"CAD_name":"leaf","Property":{"图号":"L"}})";
    for (int level = depth - 1; level > 0; --level)
        text = QStringLiteral(R"({"CAD_name":"n%1","Property":{"图号":"C%1","数量":"1"},"Child":[%2]})").arg(level).arg(text);
    return text;
}

// Parsing, writing and parsing again must lose no level and no code at a depth of 200.
TEST_F(NodeDocTest, DeepTreeSurvivesTheRoundTrip)
{
    constexpr int depth = 200;
    CJsonParse parse;
    BOMInfoNode root;
    ASSERT_TRUE(parse.parseCadText(deepChain(depth), 0, root));
    QString written;
    ASSERT_TRUE(CJsonParse::buildNodeJson(written, 1, root));
    BOMInfoNode again;
    ASSERT_TRUE(parse.parseCadText(written, 0, again));

    const BOMInfoNode* node = &again;
    // Counting starts at one for the root. The loop steps down 199 times, comparing C1 to C199 on
    // the way, and stops at the leaf with levels at 200. A chain cut short anywhere would end with
    // a smaller count.
    int levels = 1;
    for (; node->childCount() == 1; node = node->child(0), ++levels)
        EXPECT_EQ(value(node->record, PropKind_Mat, "code"), QStringLiteral("C%1").arg(levels));
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(value(node->record, PropKind_Mat, "name"), "leaf");
    EXPECT_EQ(value(node->record, PropKind_Doc, "code"), "L");
}

TEST_F(NodeDocTest, ATreeDeeperThanTheLimitIsRefusedAndChangesNothing)
{
    // One level above the limit is the smallest depth that must be refused.
    const QString tooDeep = deepChain(CJsonParse::kMaxTreeDepth + 1);
    const QString shallow = deepChain(2);
    // In the second case the root and the first further drawing are fine and only the last is too
    // deep, so nothing may be handed over until the whole answer has been read. The bracket cases,
    // one unclosed with 1048576 levels and one properly closed, must end in a plain false and not
    // exhaust the stack.
    const struct {
        const char* name;
        QString treeAnswer;
    } cases[] = {
        {"root too deep", QStringLiteral(R"({"Root":%1,"Mulit":[%2]})").arg(tooDeep, shallow)},
        {"further drawing too deep", QStringLiteral(R"({"Root":%1,"Mulit":[%2,%3]})").arg(shallow, shallow, tooDeep)},
        {"a megabyte of brackets", QString(1 << 20, QLatin1Char('['))},
        {"brackets closed 100000 deep", QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CJsonParse parse;
        BOMInfoNode root = namedNode("before");
        BOMInfoNodeArray mulit;
        mulit.append(namedNode("kept"));
        EXPECT_FALSE(parse.parseCadTree(c.treeAnswer, 0, root, mulit));
        EXPECT_EQ(value(root.record, PropKind_Mat, "name"), "before");
        EXPECT_EQ(root.childCount(), 0);
        EXPECT_EQ(mulit.count(), 1);
    }
    // The same limit holds when a single node object is read without the tree wrapper.
    CJsonParse parse;
    BOMInfoNode node = namedNode("before");
    EXPECT_FALSE(parse.parseCadText(tooDeep, 0, node));
    EXPECT_EQ(value(node.record, PropKind_Mat, "name"), "before");
    EXPECT_EQ(node.childCount(), 0);
}

TEST_F(NodeDocTest, AutoCadRootRoundTripKeepsWhatTravelsBothWays)
{
    writeFile("bracket.dwg", "bytes");
    CJsonParse parse;
    BOMInfoNode root;
    BOMInfoNodeArray mulit;
    ASSERT_TRUE(parse.parseCadTree(fixture("autocad-drawing-with-two-further-drawings.json"), 0, root, mulit));
    QString written;
    ASSERT_TRUE(CJsonParse::buildNodeJson(written, 1, root));
    const QJsonObject object = objectOf(written);
    EXPECT_EQ(object.value("CAD_path").toString(), dir() + "/bracket.dwg") << "the plug-in finds the drawing by it";
    // Comparing the whole object also proves what is missing: 名称 is flagged only from CAD and 比例
    // has no mapping, so neither is written back.
    EXPECT_EQ(object.value("Property").toObject(),
              (QJsonObject{{"图号", "BR-100"}, {"设计", "Li Wei"}, {"数量", "2"}, {"CAD_CreatePDF", "false"}}));
    EXPECT_EQ(object.value("Child").toArray().size(), 2);
}

} // namespace
