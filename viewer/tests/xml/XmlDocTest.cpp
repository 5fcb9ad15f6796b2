/*
 * Checks the XML parser on well-formed and broken input, from files and from strings. The
 * table-driven part loads the bytes of a row, looks for pieces of the result log, then walks down
 * a path of element names to a text. It shows that a document reported as ill-formed can still be
 * navigated. The single tests cover positions, the parent links of broken elements, name case,
 * file encodings and the size of the log.
 */
#include "viewer/xml/XmlDoc.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kelto::testing::TempDir;

namespace {

std::string gbk(const char* utf8)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(utf8)).toStdString();
}

// Puts the mark FE FF first and then each UTF-16 unit with its high byte leading: 审 is U+5BA1 and
// becomes 5B A1.
std::string utf16be(const char* utf8)
{
    const QString text = QString::fromUtf8(utf8);
    std::string bytes = "\xFE\xFF";
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xFF);
    }
    return bytes;
}

struct LoadRow {
    const char* name;
    std::string bytes;
    bool wellFormed;
    // Each piece has to occur somewhere in the log. Further log entries do not fail a row, so an
    // empty list checks nothing about the log.
    std::vector<const char*> logged;   // pieces of the result log
    std::vector<const char*> path;     // element names from the top element down
    const char* text;                  // text of the last element of the path
};
using kelto::testing::operator<<;

class XmlDocLoad : public ::testing::TestWithParam<LoadRow> {};

TEST_P(XmlDocLoad, IndexesLogsAndReadsText)
{
    const LoadRow& row = GetParam();
    TempDir dir;
    XmlDoc doc;
    // The return value tells whether the document is well-formed, not whether it can be used: rows
    // that expect false still go on to search it.
    EXPECT_EQ(doc.Load(QString::fromStdString(dir.write("doc.xml", row.bytes))), row.wellFormed);
    const std::string result = doc.result().toStdString();
    for (const char* piece : row.logged)
        EXPECT_NE(result.find(piece), std::string::npos) << piece << " not in " << result;
    // The first name is looked up at the top level, where a load leaves the position. Before each
    // later name the element just found is entered, so that the search runs among its children.
    for (std::size_t i = 0; i < row.path.size(); ++i) {
        ASSERT_TRUE(i == 0 || doc.EnterElement());
        ASSERT_TRUE(doc.FindElement(QString::fromUtf8(row.path[i]))) << row.path[i];
    }
    // With an empty path no element was looked up, so there is no text to compare and the row's
    // text is ignored.
    if (!row.path.empty()) {
        EXPECT_EQ(doc.ElementText().toStdString(), row.text);
    }
}

// Offsets count from the start of the document: in "<a><b>text</a>" the tag <b> starts at 3 and
// </a> at 10, which gives offset and offset2. In the cut block, "<t>a</t>" takes 8 bytes and the
// two bytes of an unfinished character after it are left out, hence length 8. The row with a null
// passes the length 10 explicitly, because a string built from a plain literal would end at the
// null.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlDocLoad,
    ::testing::Values(
        LoadRow{"EmptyTopElement", "<DWGUI/>", true, {}, {"DWGUI"}, ""},
        LoadRow{"UnendedChild", "<a><b>text</a>", false,
                {R"(<unended_start_tag tagname="b" offset="3" offset2="10"/>)"}, {"a", "b"}, ""},
        LoadRow{"LoneEndTagFirst", "</x><a/>", false, {R"(<lone_end_tag tagname="x" offset="0"/>)"}, {"a"}, ""},
        LoadRow{"TwoTopElements", "<a/><b/>", false, {"<root_has_sibling/>"}, {"b"}, ""},
        LoadRow{"EmptyFile", "", false, {"<no_root_element/>"}, {}, ""},
        LoadRow{"DeclaredGbk", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + gbk("<t>中文</t>"), true,
                {R"(<read encoding="GBK")"}, {"t"}, "中文"},
        LoadRow{"References", "<t>&lt;&#x4E2D;&amp;&undefined;&#65;&AElig;&alpha;</t>", true, {}, {"t"},
                "<中&&undefined;AÆα"},
        LoadRow{"Utf16BigEndianWithMark", utf16be("<t>审核</t>"), true,
                {"<bom/>", "<endian_swap/>"}, {"t"}, "审核"},
        LoadRow{"Utf8WithoutDeclaration", "<DWGUI><t>设计</t></DWGUI>", true,
                {"<utf8_detection/>", R"(<read encoding="UTF-8")"}, {"DWGUI", "t"}, "设计"},
        LoadRow{"HtmlMetaCharset",
                "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head>"
                    + gbk("<body>中文</body></html>"),
                false, {R"(<read encoding="gbk")", R"(<unended_start_tag tagname="meta")"}, {"html", "body"},
                "中文"},
        LoadRow{"BlockCutInsideACharacter", "<t>a</t>\xE8\xAE", true, {R"(<read encoding="UTF-8" length="8"/>)"},
                {"t"}, "a"},
        LoadRow{"UndeclaredGbk", gbk("<DWGUI><审核>张三</审核></DWGUI>"), true,
                {"<utf8_detection/>", R"(<read encoding="GBK")"}, {"DWGUI", "审核"}, "张三"},
        LoadRow{"CdataAndComment", "<t>a<!--c--><![CDATA[<b>]]>&amp;<?pi x?></t>", true, {}, {"t"}, "a<b>&"},
        LoadRow{"BadFirstCharacter", "<a>< b</a>", false, {R"(<first_tag_syntax offset="3"/>)"}, {"a"}, ""},
        LoadRow{"CommentWithOneDash", "<a><!-x></a>", false, {R"(<comment_tag_syntax offset="3"/>)"}, {"a"}, ""},
        LoadRow{"EndsInsideStartTag", "<a><b x='>", false,
                {R"(<unterminated_tag_syntax type="start_tag" offset="3"/>)"}, {"a"}, ""},
        LoadRow{"EndTagLongerThanItsField", "<a>x</a" + std::string(1100, ' ') + ">", false,
                {R"(<tag_too_long offset="4"/>)", R"(<unended_start_tag tagname="a")"}, {"a"}, ""},
        LoadRow{"NullsRemoved", std::string("<t>a\0b</t>", 10), true, {R"(<nulls_removed count="1"/>)"}, {"t"},
                "ab"},
        LoadRow{"DocumentTypeWithSubset", "<!DOCTYPE a [<!ELEMENT a ANY>]><a>x</a>", true, {}, {"a"}, "x"},
        LoadRow{"BadDeclarationInSubset", "<!DOCTYPE a [<!X a>]><a/>", false, {"<doctype_tag_syntax"}, {"a"}, ""}),
    kelto::testing::CaseName());

TEST(XmlDoc, EmptyTopElementCanBeEnteredAndHoldsNothing)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<DWGUI/>")));
    // Goes back to the start, so that the search does not depend on where SetDoc left the
    // position.
    doc.SetPosition(0, 0, 0);
    ASSERT_TRUE(doc.FindElement(QStringLiteral("DWGUI")));
    EXPECT_TRUE(doc.EnterElement());
    // An empty name matches the next element whatever it is called, so a failure here means that
    // there are no children. The position must survive that failure, since LeaveElement has to
    // return to DWGUI.
    EXPECT_FALSE(doc.FindElement(QString()));
    EXPECT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.TagName(doc.current()), "DWGUI");
}

TEST(XmlDoc, UnendedElementsHandTheirChildrenToTheirParent)
{
    XmlDoc doc;
    // Neither <b> nor <e> has an end tag. The element c, written after <b>, therefore counts as a
    // child of a, while d stays inside the properly ended c and must not show up in the loop.
    EXPECT_FALSE(doc.SetDoc(QStringLiteral("<a><b><c><d/></c><e></a>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("a")));
    const std::uint32_t a = doc.current();
    ASSERT_TRUE(doc.EnterElement());
    QStringList children;
    while (doc.FindElement(QString())) {
        children << doc.TagName(doc.current());
        EXPECT_EQ(doc.record(doc.current()).parent, a);
        EXPECT_EQ(doc.record(doc.current()).level(), 1u);
    }
    EXPECT_EQ(children, (QStringList{"b", "c", "e"}));
    // The damage is marked in two places: on the element that contains the broken children, and on
    // record 0 for the document as a whole.
    EXPECT_TRUE(doc.record(a).flags & XmlDoc::ErrorInside);
    EXPECT_TRUE(doc.record(0).flags & XmlDoc::IllFormed);
}

TEST(XmlDoc, NamesCompareWithoutCaseOnlyWhenAsked)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<DwgUi><Audit>x</AUDIT></DwgUi>")) == false);
    // The flag has to be set before the text is parsed again, because start and end tags are
    // paired during parsing. The same text that failed above is now well-formed.
    doc.setFlags(XmlDoc::IgnoreCase);
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<DwgUi><Audit>x</AUDIT></DwgUi>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("dwgui")));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(QStringLiteral("AUDIT")));
    EXPECT_EQ(doc.ElementText(), "x");
    // A leading slash does not make the name a path back to the top element, even with case
    // ignored.
    EXPECT_FALSE(doc.FindElement(QStringLiteral("/DwgUi")));
}

TEST(XmlDoc, MissingFileIsAFileError)
{
    TempDir dir;
    XmlDoc doc;
    EXPECT_FALSE(doc.Load(QString::fromStdString(dir.file("missing.xml"))));
    EXPECT_TRUE(doc.result().startsWith(QLatin1String("<file_error msg=")));
}

TEST(XmlDoc, WrittenFilesReadBackInTheirEncoding)
{
    TempDir dir;
    const QString text = QStringLiteral("<t>设计 &amp; 审核</t>");
    // The first three cases are recognised by flags that must come back from reading. The GBK case
    // has no flag and its text no declaration, so the reader has to detect it and return 0.
    struct Case { const char* name; std::uint32_t flags; const char* encoding; };
    for (const Case& c : {Case{"utf16le", XmlDoc::Utf16LeFile, ""}, Case{"utf16be", XmlDoc::Utf16BeFile, ""},
                          Case{"utf8bom", XmlDoc::Utf8BomFile, ""}, Case{"gbk", 0u, "GBK"}}) {
        const QString path = QString::fromStdString(dir.file(std::string(c.name) + ".xml"));
        // A copy is passed because WriteTextFile takes the flags by pointer and the case itself is
        // const.
        std::uint32_t flags = c.flags;
        QString result;
        ASSERT_TRUE(XmlDoc::WriteTextFile(path, text, &result, &flags, QString::fromLatin1(c.encoding))) << c.name;
        QString back;
        std::uint32_t readFlags = 0;
        ASSERT_TRUE(XmlDoc::ReadTextFile(path, back, &result, &readFlags)) << c.name;
        EXPECT_EQ(back, text) << c.name;
        EXPECT_EQ(readFlags, c.flags) << c.name;
    }
}

TEST(XmlDoc, ResultLogStopsGrowingPastItsLimit)
{
    QString result;
    for (int i = 0; i < 200; ++i)
        XmlDoc::LogResult(result, QStringLiteral("lone_end_tag"), {QStringLiteral("tagname"), QStringLiteral("<&\">")});
    // One entry is 45 characters long after escaping, so 200 of them would need 9000. The log has
    // to stop near its limit and keep the earliest entries, which the next check confirms.
    EXPECT_LT(result.size(), 1100);
    EXPECT_TRUE(result.startsWith(QLatin1String(R"(<lone_end_tag tagname="&lt;&amp;&quot;&gt;"/>)")));
}

} // namespace
