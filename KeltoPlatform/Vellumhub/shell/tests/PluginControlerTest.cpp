// The tree work of the controllers: related files, default amounts, grafting
// of AutoCAD sub-drawings with the material parents of a write-back, and the
// folding of SolidWorks components.
#include "foundation/BOMInfoNode.h"
#include "foundation/SessionStore.h"
#include "serverapi/BOMInfoNodeArray.h"
#include "shell/CMyACADControler.h"
#include "shell/CMySWControler.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

using kelto::testing::CaseName;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

namespace {

// The result refers into the record itself, so a file added through it stays in the record. It is
// valid only as long as that record.
CDocPropertyEnum& documents(BOMInfo& record)
{
    return *static_cast<CDocPropertyEnum*>(record.enumOf(PropKind_Doc));
}

QString property(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    record.getProperty(kind, name, unit);
    return unit.getValue();
}

void setProperty(BOMInfo& record, int kind, const QString& name, const QString& value)
{
    record.setProperty(kind, name, CBasePropertyUnit(value));
}

// Code and revision are the two names in kRelation, so parts built with the same code and the
// default revision count as the same item in the graft tests.
BOMInfoNode part(const QString& code, const QString& revision = QStringLiteral("A"))
{
    BOMInfoNode node;
    setProperty(node.record, PropKind_Mat, QStringLiteral("code"), code);
    setProperty(node.record, PropKind_Mat, QStringLiteral("revision"), revision);
    return node;
}

// Takes the node by value and returns it, so calls can be nested around part(). File type "2"
// marks the main file, from whose path the related files are looked up.
BOMInfoNode withMainFile(BOMInfoNode node, const QString& url)
{
    documents(node.record).addFile({{QStringLiteral("fileType"), QStringLiteral("2")}, {QStringLiteral("url"), url}});
    return node;
}

QStringList fileUrls(const BOMInfoNode& node)
{
    QStringList urls;
    // documents() needs a record it may change, while the node is const, so the files are read
    // from a local copy.
    BOMInfo record = node.record;
    for (const DocFileMap& file : documents(record).getFiles())
        urls.append(file.value(QStringLiteral("url")));
    return urls;
}

// Writes the tree below the node as one line, with children in brackets after their parent:
// "SUB(INNER(PIN)) BOLT". The node's own code is left out.
QString codes(const BOMInfoNode& node)
{
    QStringList lines;
    for (const BOMInfoNode* child : node.children()) {
        QString line = property(child->record, PropKind_Mat, QStringLiteral("code"));
        if (child->childCount() > 0)
            line += QLatin1Char('(') + codes(*child) + QLatin1Char(')');
        lines.append(line);
    }
    return lines.join(QLatin1Char(' '));
}

// Counts levels including the node itself, so a node without children has depth 1.
int depth(const BOMInfoNode& node)
{
    int deepest = 0;
    for (const BOMInfoNode* child : node.children())
        deepest = std::max(deepest, depth(*child));
    return deepest + 1;
}

// The flag at a position belongs to the extension at the same position; both lists need the same
// length.
FileRelationRule rule(const QVector<QString>& nameParts, const QVector<QString>& extensions,
                      const QVector<bool>& typeFlags)
{
    return FileRelationRule{nameParts, extensions, typeFlags};
}

// Lines and drawings are matched by these two properties together.
const QStringList kRelation = {QStringLiteral("code"), QStringLiteral("revision")};

} // namespace

class RelatedFilesTest : public ::testing::Test {
protected:
    // Each file gets content of its own and really exists on disk, since only existing files are
    // attached.
    QString write(const std::string& name)
    {
        return QString::fromStdString(m_folder.write(name, "content of " + name));
    }
    QString path(const std::string& name) const { return QString::fromStdString(m_folder.file(name)); }

    TempDir m_folder;
};

// "FileName" stands for the main file's name without its extension, here A01. A01.dwf was never
// written, so only the pdf is added.
TEST_F(RelatedFilesTest, FilesBesideTheMainFileThatExistAreAddedOnceWithTheirType)
{
    write("w/A01.dwg");
    write("w/A01.pdf");
    BOMInfoNode node = withMainFile(part(QStringLiteral("A01")), path("w/A01.dwg"));
    const QVector<FileRelationRule> rules = {rule({QStringLiteral("FileName")}, {"pdf", "dwf"}, {false, true})};

    InterFace_CMyPluginControler::attachRelatedFiles(node, rules);
    // The second call must change nothing: a file that is already listed is not added again.
    InterFace_CMyPluginControler::attachRelatedFiles(node, rules);

    EXPECT_EQ(fileUrls(node), QStringList({path("w/A01.dwg"), path("w/A01.pdf")}));
    const DocFileMap pdf = documents(node.record).getFiles().at(1);
    // The flag false of the pdf rule becomes type "3"; a true flag gives "0", as the next test
    // shows.
    EXPECT_EQ(pdf.value("fileType"), "3");
    EXPECT_EQ(pdf.value("fileFullName"), "A01.pdf");
    EXPECT_EQ(pdf.value("name"), "A01");
    EXPECT_EQ(pdf.value("format"), "pdf");
    EXPECT_EQ(pdf.value("IsLocalFile"), "true");
    // An MD5 digest of 16 bytes written as hexadecimal has 32 characters.
    EXPECT_EQ(pdf.value("md5").size(), 32);
}

// A name part that is a property gives its value, any other part gives its own text: code, "_" and
// revision become "KP-1_A" for the root. The child is looked up beside its own main file in w/sub,
// not beside the root's.
TEST_F(RelatedFilesTest, NamePartsJoinPropertyValuesAndTheirOwnTextForEveryNodeOfTheTree)
{
    write("w/KP-1_A.pdf");
    write("w/sub/KP-2_B.pdf");
    BOMInfoNode root = withMainFile(part(QStringLiteral("KP-1")), path("w/KP-1.dwg"));
    root.appendChild(withMainFile(part(QStringLiteral("KP-2"), QStringLiteral("B")), path("w/sub/KP-2.dwg")));
    const QVector<FileRelationRule> rules = {rule({"code", "_", "revision"}, {"pdf"}, {true})};

    InterFace_CMyPluginControler::attachRelatedFiles(root, rules);

    EXPECT_EQ(fileUrls(root), QStringList({path("w/KP-1.dwg"), path("w/KP-1_A.pdf")}));
    EXPECT_EQ(fileUrls(*root.child(0)), QStringList({path("w/sub/KP-2.dwg"), path("w/sub/KP-2_B.pdf")}));
    EXPECT_EQ(documents(root.record).getFiles().at(1).value("fileType"), "0");
}

// The three pdf files exist, so a missing file cannot explain why nothing is attached: the name
// itself is refused. "a..b" would even stay in the folder, yet two dots in a row are enough to
// rule it out.
TEST_F(RelatedFilesTest, PropertyValuesThatLeaveTheFolderBuildNoFile)
{
    write("w/A01.dwg");
    write("secret.pdf");
    write("w/inner/secret.pdf");
    write("w/a..b.pdf");
    for (const QString value : {"../secret", "inner/secret", "inner\\secret", "a..b"}) {
        SCOPED_TRACE(value.toStdString());
        BOMInfoNode node = withMainFile(part(value), path("w/A01.dwg"));
        InterFace_CMyPluginControler::attachRelatedFiles(node, {rule({"code"}, {"pdf"}, {false})});
        EXPECT_EQ(fileUrls(node), QStringList({path("w/A01.dwg")}));
    }
}

// The file w/.pdf is what an empty base name would lead to; without a main file there is neither a
// name nor a folder to start from.
TEST_F(RelatedFilesTest, ANodeWithoutMainFileGetsNone)
{
    write("w/.pdf");
    BOMInfoNode node = part(QStringLiteral("A01"));
    InterFace_CMyPluginControler::attachRelatedFiles(node, {rule({"FileName"}, {"pdf"}, {false})});
    EXPECT_TRUE(fileUrls(node).isEmpty());
}

// appendChild returns the child stored in the tree, which lets the second call hang P2 below P1.
// The root keeps its 4 and both levels below get "1".
TEST(DefaultAmountsTest, LinesWithoutAmountGetOneAndOthersKeepTheirs)
{
    BOMInfoNode root = part(QStringLiteral("ASM"));
    setProperty(root.record, PropKind_Ebom, QStringLiteral("amount"), QStringLiteral("4"));
    root.appendChild(part(QStringLiteral("P1")))->appendChild(part(QStringLiteral("P2")));

    EXPECT_TRUE(InterFace_CMyPluginControler::setDefaultAmounts(root));

    EXPECT_EQ(property(root.record, PropKind_Ebom, "amount"), "4");
    EXPECT_EQ(property(root.child(0)->record, PropKind_Ebom, "amount"), "1");
    EXPECT_EQ(property(root.child(0)->child(0)->record, PropKind_Ebom, "amount"), "1");
}

// SUB matches a drawing by code and revision and takes over its properties and lines. The INNER
// line gained that way is then matched itself and receives PIN, while BOLT has no drawing and
// stays a leaf.
TEST(AutoCadGraftTest, LinesReceiveTheirDrawingsAndTheirDrawingsLinesInTurn)
{
    BOMInfoNode root = part(QStringLiteral("ASM"));
    root.appendChild(part(QStringLiteral("SUB")));
    root.appendChild(part(QStringLiteral("BOLT")));
    BOMInfoNodeArray drawings;
    BOMInfoNode sub = part(QStringLiteral("SUB"));
    setProperty(sub.record, PropKind_Mat, QStringLiteral("name"), QStringLiteral("Frame"));
    sub.appendChild(part(QStringLiteral("INNER")));
    drawings.append(sub);
    BOMInfoNode inner = part(QStringLiteral("INNER"));
    inner.appendChild(part(QStringLiteral("PIN")));
    drawings.append(inner);

    EXPECT_TRUE(CMyACADControler::graftSubDrawings(root, drawings, kRelation));

    EXPECT_EQ(codes(root), "SUB(INNER(PIN)) BOLT");
    EXPECT_EQ(property(root.child(0)->record, PropKind_Mat, "name"), "Frame");
}

// A line is not expanded again when the same item is already above it. From A the path runs to B
// and C; C's drawing names B and A, both of which are on that path, so they are added as leaves.
// This rule is what ends the recursion.
TEST(AutoCadGraftTest, DrawingsThatReferToEachOtherEnd)
{
    BOMInfoNode root = part(QStringLiteral("A"));
    root.appendChild(part(QStringLiteral("B")));
    BOMInfoNodeArray drawings;
    BOMInfoNode a = part(QStringLiteral("A"));
    a.appendChild(part(QStringLiteral("B")));
    drawings.append(a);
    BOMInfoNode b = part(QStringLiteral("B"));
    b.appendChild(part(QStringLiteral("C")));
    drawings.append(b);
    BOMInfoNode c = part(QStringLiteral("C"));
    c.appendChild(part(QStringLiteral("B")));
    c.appendChild(part(QStringLiteral("A")));
    drawings.append(c);

    CMyACADControler::graftSubDrawings(root, drawings, kRelation);

    EXPECT_EQ(codes(root), "B(C(B A))");
    // The longest path is A, B, C and then B or A, which makes 4 levels.
    EXPECT_EQ(depth(root), 4);
}

// Line and drawing agree in both values, but the revision is empty on each side. Equal empty
// values must not count as a match, or unrelated parts without a revision would receive each
// other's lines.
TEST(AutoCadGraftTest, LinesWithAnEmptyRelationValueAreNeverGrafted)
{
    BOMInfoNode root = part(QStringLiteral("ASM"));
    root.appendChild(part(QStringLiteral("SUB"), QString()));
    BOMInfoNodeArray drawings;
    BOMInfoNode sub = part(QStringLiteral("SUB"), QString());
    sub.appendChild(part(QStringLiteral("INNER")));
    drawings.append(sub);

    CMyACADControler::graftSubDrawings(root, drawings, kRelation);

    EXPECT_EQ(codes(root), "SUB");
}

// The walk reports the deepest assemblies first: LEFT, RIGHT, then TOP, which holds a BOLT
// directly. The result carries the merged material, not the old one.
TEST(AutoCadGraftTest, AMaterialIsMergedIntoEachAssemblyThatHoldsItAndEachAssemblyIsSentOnce)
{
    BOMInfoNode root = part(QStringLiteral("TOP"));
    BOMInfoNode* left = root.appendChild(part(QStringLiteral("LEFT")));
    left->appendChild(part(QStringLiteral("BOLT")));
    BOMInfoNode* right = root.appendChild(part(QStringLiteral("RIGHT")));
    right->appendChild(part(QStringLiteral("BOLT")));
    root.appendChild(part(QStringLiteral("BOLT")));
    // A second LEFT with the same code and revision; it has to be missing from the parents,
    // because LEFT is already among them.
    root.appendChild(part(QStringLiteral("LEFT")))->appendChild(part(QStringLiteral("BOLT")));
    BOMInfo bolt = part(QStringLiteral("BOLT")).record;
    setProperty(bolt, PropKind_Mat, QStringLiteral("name"), QStringLiteral("Hex bolt"));

    BOMInfoNodeArray parents;
    CMyACADControler::collectMaterialParents(bolt, root, parents, kRelation);

    QStringList parentCodes;
    for (int at = 0; at < parents.count(); ++at)
        parentCodes.append(property(parents.at(at).record, PropKind_Mat, "code"));
    EXPECT_EQ(parentCodes, QStringList({"LEFT", "RIGHT", "TOP"}));
    // The name was set only on the bolt record passed in, so finding it here proves that the merge
    // happened before the assembly was collected.
    EXPECT_EQ(property(parents.at(0).child(0)->record, PropKind_Mat, "name"), "Hex bolt");
}

// A null value means that the setting is absent, which differs from a setting that is present but
// empty; both count as not loaded.
struct RelationSettingCase {
    const char* name;
    const char* value;
    bool loaded;
    QStringList names;
};

class AutoCadRelationSettingTest : public ::testing::TestWithParam<RelationSettingCase> {};

TEST_P(AutoCadRelationSettingTest, SplitsTheSettingIntoNames)
{
    const RelationSettingCase& row = GetParam();
    QMap<QString, QString> config;
    if (row.value)
        config.insert(QStringLiteral("ACAD_FileRelation"), QString::fromUtf8(row.value));
    // The session store is one shared instance, so each row sets its configuration before the
    // controller reads it.
    SessionStore::instance()->setSysConfig(config);
    CMyACADControler controler;
    EXPECT_EQ(controler.loadRelationProps(), row.loaded);
    EXPECT_EQ(controler.relationProps(), row.names);
}

// Separators at the two ends are treated differently: "code;" gives a second, empty name, while
// ";code" is kept whole as a single name.
INSTANTIATE_TEST_SUITE_P(
    Values, AutoCadRelationSettingTest,
    ::testing::Values(RelationSettingCase{"TwoNames", "code;revision", true, {"code", "revision"}},
                      RelationSettingCase{"OneName", "code", true, {"code"}},
                      RelationSettingCase{"TrailingSeparator", "code;", true, {"code", ""}},
                      RelationSettingCase{"LeadingSeparator", ";code", true, {";code"}},
                      RelationSettingCase{"Empty", "", false, {}},
                      RelationSettingCase{"Missing", nullptr, false, {}}),
    CaseName());

// Each pair holds the title block and the detail block of one template, cut from the file property
// before its colon: "TB:DWGNO" gives TB. The item for name does not count, as the one for code
// comes first. A4 has no colon, so the whole text is used, and no detail item, so its second half
// is empty; the other area is ignored.
TEST(AutoCadBlockListTest, OnePairPerTemplateFromTheFirstTitleAndDetailItems)
{
    AttrMap mapping;
    mapping[QStringLiteral("A3")][AttrMapArea_Title][QStringLiteral("code")].fileProperty = QStringLiteral("TB:DWGNO");
    mapping[QStringLiteral("A3")][AttrMapArea_Title][QStringLiteral("name")].fileProperty = QStringLiteral("OTHER:NAME");
    mapping[QStringLiteral("A3")][AttrMapArea_Detail][QStringLiteral("code")].fileProperty = QStringLiteral("BOM:PARTNO");
    mapping[QStringLiteral("A4")][AttrMapArea_Title][QStringLiteral("code")].fileProperty = QStringLiteral("TITLE4");
    mapping[QStringLiteral("A4")][AttrMapArea_Other][QStringLiteral("code")].fileProperty = QStringLiteral("X:Y");
    SessionStore::instance()->setMatAttrMap(mapping);

    QVector<QPair<QString, QString>> pairs;
    CMyACADControler::buildBlockList(pairs);

    EXPECT_EQ(pairs, (QVector<QPair<QString, QString>>{{"TB", "BOM"}, {"TITLE4", ""}}));
}

// Lines are the same when their main files are the same. The three bolts add up to 1 + 2 + 0.5 =
// 3.5. Of the two SUB lines the first keeps its child PIN, and NUT under the second is dropped.
// The LOOSE lines have no main file and are therefore never folded together.
TEST(SolidWorksFoldTest, OccurrencesOfOneFileUnderOneAssemblyBecomeOneLine)
{
    BOMInfoNode top = withMainFile(part(QStringLiteral("ASM")), QStringLiteral("/m/asm.sldasm"));
    for (const char* amount : {"1", "2", "0.5"}) {
        BOMInfoNode* bolt = top.appendChild(withMainFile(part(QStringLiteral("BOLT")), QStringLiteral("/m/bolt.sldprt")));
        setProperty(bolt->record, PropKind_Ebom, QStringLiteral("amount"), QString::fromLatin1(amount));
    }
    BOMInfoNode* first = top.appendChild(withMainFile(part(QStringLiteral("SUB")), QStringLiteral("/m/sub.sldasm")));
    first->appendChild(withMainFile(part(QStringLiteral("PIN")), QStringLiteral("/m/pin.sldprt")));
    BOMInfoNode* second = top.appendChild(withMainFile(part(QStringLiteral("SUB")), QStringLiteral("/m/sub.sldasm")));
    second->appendChild(withMainFile(part(QStringLiteral("NUT")), QStringLiteral("/m/nut.sldprt")));
    top.appendChild(part(QStringLiteral("LOOSE1")));
    top.appendChild(part(QStringLiteral("LOOSE2")));
    // Has to run before the fold: it gives each SUB line the amount 1, on which the expected sum
    // of 2 rests.
    InterFace_CMyPluginControler::setDefaultAmounts(top);

    BOMInfoNode folded;
    folded.record = top.record;
    CMySWControler::mergeSameFileChildren(top, folded);

    EXPECT_EQ(codes(folded), "BOLT SUB(PIN) LOOSE1 LOOSE2");
    EXPECT_EQ(property(folded.child(0)->record, PropKind_Ebom, "amount"), "3.5");
    EXPECT_EQ(property(folded.child(1)->record, PropKind_Ebom, "amount"), "2");
}

// Folding looks only at lines under the same parent, so the shared bolt file stays once under each
// assembly. The assembly path also serves as the code, which makes the two lines visible in the
// result.
TEST(SolidWorksFoldTest, TheSameFileUnderTwoAssembliesStaysTwoLines)
{
    BOMInfoNode top = part(QStringLiteral("TOP"));
    for (const char* assembly : {"/m/left.sldasm", "/m/right.sldasm"}) {
        BOMInfoNode* line = top.appendChild(withMainFile(part(QString::fromLatin1(assembly)), QString::fromLatin1(assembly)));
        line->appendChild(withMainFile(part(QStringLiteral("BOLT")), QStringLiteral("/m/bolt.sldprt")));
    }
    BOMInfoNode folded;
    CMySWControler::mergeSameFileChildren(top, folded);
    EXPECT_EQ(codes(folded), "/m/left.sldasm(BOLT) /m/right.sldasm(BOLT)");
}

// Amounts go in and come out as text, so the way the sum is written is tested together with its
// value.
struct AmountCase {
    const char* name;
    const char* one;
    const char* other;
    const char* sum;
};

class SolidWorksAmountTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(SolidWorksAmountTest, SumsArePlainDecimals)
{
    EXPECT_EQ(CMySWControler::addAmounts(QString::fromLatin1(GetParam().one), QString::fromLatin1(GetParam().other)),
              QString::fromLatin1(GetParam().sum));
}

// Million and Large would fail with a short default number format, which turns 1000000 into 1e+06.
// Rounding asks for 0.3, although the binary sum of 0.1 and 0.2 lies slightly above it. A text
// that is no number counts as 0, so "two" and "3" give "3".
INSTANTIATE_TEST_SUITE_P(Values, SolidWorksAmountTest,
                         ::testing::Values(AmountCase{"Whole", "1", "2", "3"},
                                           AmountCase{"Fraction", "2", "0.5", "2.5"},
                                           AmountCase{"Million", "999999", "1", "1000000"},
                                           AmountCase{"Large", "1234567", "1234567.25", "2469134.25"},
                                           AmountCase{"NotANumber", "two", "3", "3"},
                                           AmountCase{"Rounding", "0.1", "0.2", "0.3"}),
                         CaseName());
