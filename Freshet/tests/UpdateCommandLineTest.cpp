/*
 * Runs the updater's command line functions on tables of texts: taking values out of tags,
 * deriving the install root from the program's path, filling an UpdateRequest, and joining and
 * blanking the process arguments. The parse rows each edit one complete line by a single
 * replacement, so a row shows the effect of one departure from a good line. The last test depends
 * on its order: the arguments are joined and read first, because blanking overwrites the password
 * in the argument storage itself.
 */
#include "Freshet/engine/UpdateCommandLine.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UpdateCommandLine;
using kelto::testing::operator<<;

namespace {

// The parse rows cut pieces such as "2121</FTP_Port>" out of this line. Each piece has to occur
// here exactly once: QString::replace changes all occurrences, and a piece that is not found
// leaves the line whole without any error. The password holds a blank, so a value must run to its
// end tag and not to the next blank.
const QString full = QStringLiteral(
    "/opt/X/common/Update/Updater <Cmd_Flag>1002</Cmd_Flag> <CAD_Name>AutoCAD</CAD_Name> "
    "<CAD_Version>2018</CAD_Version> <FTP_Server>127.0.0.1</FTP_Server> <FTP_Port>2121</FTP_Port> "
    "<FTP_User>plm</FTP_User> <FTP_Pwd>se cret</FTP_Pwd> <FTP_Passive>1</FTP_Passive>");

// One function of the command line on one text.
struct TextRow {
    const char* name;
    QString (*function)(const QString&);
    const char* text;
    const char* result;
};

// Fixes the two tags, so that the three-argument ExtractTag fits the one-argument function pointer
// of TextRow.
QString tagA(const QString& text)
{
    return ExtractTag(text, QStringLiteral("<A>"), QStringLiteral("</A>"));
}

class CommandLineText : public ::testing::TestWithParam<TextRow> {};

TEST_P(CommandLineText, Gives)
{
    // QString compares null and empty as equal, so a row that expects "" accepts either.
    EXPECT_EQ(GetParam().function(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().result));
}

// A tag's value keeps its outer blanks, and without an end tag it runs to the end of the text. The
// root is what stands before the last whole "common/Update" that holds the program directly:
// "/a/common/Update/b/common/Update/Updater" gives "/a/common/Update/b". In
// "/P/common/Update/K/Updater" the program stands one folder deeper, so its own folder
// "/P/common/Update/K" is the root.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLineText,
    ::testing::Values(TextRow{"TagAsItStands", tagA, "x <A> v 1 </A> y", " v 1 "},
                      TextRow{"TagWithoutStartTag", tagA, "x </A>", ""},
                      TextRow{"TagWithoutEndTagTakesTheRest", tagA, "x <A>rest of it", "rest of it"},
                      TextRow{"TagWithEndTagFirst", tagA, "</A> x <A>v</A>", ""},
                      TextRow{"TagInOtherCase", tagA, "<a>v</a>", ""},
                      TextRow{"FirstOfTwoTags", tagA, "<A>1</A><A>2</A>", "1"},
                      TextRow{"RootWithSlashes", GetInstallRoot, "/opt/X/common/Update/Updater", "/opt/X"},
                      TextRow{"RootWithBackslashes", GetInstallRoot, "C:\\X\\common\\Update\\Updater.exe", "C:\\X"},
                      TextRow{"RootAtLastOccurrence", GetInstallRoot, "/a/common/Update/b/common/Update/Updater", "/a/common/Update/b"},
                      TextRow{"RootAtLastOccurrenceWithBackslashes", GetInstallRoot,
                              "C:\\a\\common\\Update\\K\\common\\Update\\Updater.exe", "C:\\a\\common\\Update\\K"},
                      TextRow{"RootInTheProgramsFolderBelowAnUpdateFolder", GetInstallRoot, "/P/common/Update/K/Updater",
                              "/P/common/Update/K"},
                      TextRow{"RootNotInALongerFolderName", GetInstallRoot, "/x/common/Updates/K/common/Update/Updater",
                              "/x/common/Updates/K"},
                      TextRow{"RootNotInALongerFolderNameWithBackslashes", GetInstallRoot,
                              "C:\\x\\common\\UpdateOld\\K\\common\\Update\\Updater.exe", "C:\\x\\common\\UpdateOld\\K"},
                      TextRow{"RootByProgramName", GetInstallRoot, "/opt/Y/Updater", "/opt/Y"},
                      TextRow{"RootByProgramNameOfTheLastComponent", GetInstallRoot, "/opt/Updaters/Y/Updater",
                              "/opt/Updaters/Y"},
                      TextRow{"NoRootByAFolderOfTheProgramsName", GetInstallRoot, "/opt/Updater/bin/tool", ""},
                      TextRow{"NoRoot", GetInstallRoot, "/opt/Z/bin/program", ""},
                      TextRow{"NoRootInOtherCase", GetInstallRoot, "/opt/W/Common/update/updater", ""},
                      TextRow{"ProELowerCase", NormalizeCadName, "proe", "ProE"},
                      TextRow{"ProEUpperCase", NormalizeCadName, "PROE", "ProE"},
                      TextRow{"OtherCadAsGiven", NormalizeCadName, "AutoCAD", "AutoCAD"}),
    kelto::testing::CaseName());

TEST(ParseCommandLine, FillsEveryValue)
{
    UpdateRequest request;
    ASSERT_TRUE(ParseCommandLine(full, request));
    EXPECT_EQ(request.commandFlag, QStringLiteral("1002"));
    EXPECT_EQ(request.cadName, QStringLiteral("AutoCAD"));
    EXPECT_EQ(request.cadVersion, QStringLiteral("2018"));
    EXPECT_EQ(request.server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(request.port, 2121);
    EXPECT_EQ(request.user, QStringLiteral("plm"));
    EXPECT_EQ(request.password, QStringLiteral("se cret"));
}

struct ParseRow {
    const char* name;
    const char* from;   // replaced in the full command line
    const char* to;
    // When false, the columns after it are not compared.
    bool parsed;
    int port;
    const char* user;
    const char* version;
};

class ParseCommandLineTable : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseCommandLineTable, Parses)
{
    const ParseRow& row = GetParam();
    UpdateRequest request;
    QString text = full;
    text.replace(QString::fromUtf8(row.from), QString::fromUtf8(row.to));
    EXPECT_EQ(ParseCommandLine(text, request), row.parsed);
    if (row.parsed) {
        EXPECT_EQ(request.port, row.port);
        EXPECT_EQ(request.user, QString::fromUtf8(row.user));
        EXPECT_EQ(request.cadVersion, QString::fromUtf8(row.version));
    }
}

// A port is read from its leading digits: "21abc" gives 21 and "abc" gives 0, and neither makes
// the line fail. A missing end tag lets the user swallow the rest of the line, yet the password
// inside that rest is still found, since an empty one would fail the line. The version may be
// missing; the command flag, the password and the server may not.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTable,
    ::testing::Values(
        ParseRow{"PortWithLetters", "2121</FTP_Port>", "21abc</FTP_Port>", true, 21, "plm", "2018"},
        ParseRow{"PortWithoutDigits", "2121</FTP_Port>", "abc</FTP_Port>", true, 0, "plm", "2018"},
        ParseRow{"UserWithoutEndTag", "plm</FTP_User>", "plm", true, 2121,
                 "plm <FTP_Pwd>se cret</FTP_Pwd> <FTP_Passive>1</FTP_Passive>", "2018"},
        ParseRow{"NoVersion", "<CAD_Version>2018</CAD_Version>", "", true, 2121, "plm", ""},
        ParseRow{"TagsInOtherCase", "<Cmd_Flag>1002</Cmd_Flag>", "<cmd_flag>1002</cmd_flag>", false, 0, "", ""},
        ParseRow{"EmptyPassword", "se cret", "", false, 0, "", ""},
        ParseRow{"NoServer", "<FTP_Server>127.0.0.1</FTP_Server>", "", false, 0, "", ""}),
    kelto::testing::CaseName());

TEST(CommandLineArguments, JoinedWithBlanksAndThePasswordBlanked)
{
    // The password "se cret" is split over two words, as a shell would split it; joining with one
    // blank restores it.
    std::vector<std::string> words{"/opt/X/common/Update/Updater", "<FTP_User>plm</FTP_User><FTP_Pwd>se",
                                   "cret</FTP_Pwd>", "<CAD_Name>AutoCAD</CAD_Name>"};
    // The pointers lead into the strings' own buffers, so the words must not be resized or moved
    // while argv is in use.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    const int argc = static_cast<int>(argv.size());
    UpdateRequest request;
    ParseCommandLine(joinArguments(argc, argv.data()), request);
    EXPECT_EQ(ExtractTag(joinArguments(argc, argv.data()), QStringLiteral("<FTP_Pwd>"), QStringLiteral("</FTP_Pwd>")),
              QStringLiteral("se cret"));
    blankPasswordInArguments(argc, argv.data());
    // Blanking keeps every length: "se" becomes two blanks here and "cret" four in the next word,
    // while the tags around them stay.
    EXPECT_EQ(std::string(argv[1]), "<FTP_User>plm</FTP_User><FTP_Pwd>  ");
    EXPECT_EQ(std::string(argv[2]), "    </FTP_Pwd>");
    EXPECT_EQ(std::string(argv[3]), "<CAD_Name>AutoCAD</CAD_Name>");
}

} // namespace
