/*
 * Checks which configuration file is read for a node and which two tag words come out of it. Each
 * row writes up to four small XML files into a temporary folder, points the program and Windows
 * folders there, and makes one lookup. In the rows about search order, the words DESIGNER and MEC
 * show which file was read.
 */
#include "viewer/titleblock/ViewerUiConfig.h"

#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <string>

using kelto::testing::ScopedEnvironment;
using kelto::testing::TempDir;

namespace {

// The texts built here carry no XML declaration, so the reader has to work out the encoding from
// the bytes themselves.
std::string gbkText(const char* utf8)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(utf8)).toStdString();
}

// The two audit texts differ in element order: the date word is expected only when its element
// follows the node's. The blanks round AUDIT also check trimming, as the expected tag has none.
const std::string auditFirst = gbkText("<DWGUI>\r\n  <审核> AUDIT </审核>\r\n  <审核时间>AUDITDATE</审核时间>\r\n</DWGUI>\r\n");
const std::string dateFirst = gbkText("<DWGUI><审核时间>AUDITDATE</审核时间><审核>AUDIT</审核></DWGUI>");
// These two skip gbkText and keep the literal's UTF-8 bytes, so the rows cover both encodings.
const std::string design = "<DWGUI><设计>DESIGNER</设计></DWGUI>";
const std::string mechanical = "<DWGUI><设计>MEC</设计></DWGUI>";

// Where a row puts its files: beside the program, under the Windows folder
// for drawings with and without a title block, or at a configured path.
struct Files {
    std::string module;
    std::string autocad;
    std::string autocadmec;
    std::string configured;
};

struct ConfigRow {
    const char* name;
    Files files;
    bool configure;       // set the sign configuration path (to a missing file when none is written)
    bool hasTitleBlock;
    const char* node;
    bool loaded;
    const char* tag1;     // both tags start as " in1 " and " in2 "
    const char* tag2;
};
using kelto::testing::operator<<;

class LoadUiConfig : public ::testing::TestWithParam<ConfigRow> {};

TEST_P(LoadUiConfig, FindsTheNodesWords)
{
    const ConfigRow& row = GetParam();
    TempDir dir;
    const ScopedEnvironment windows({{"KELTO_WINDOWS_DIR", dir.file("windows")}});
    const Files& files = row.files;
    // An empty string means that the file is not written at all, not that an empty file is there.
    if (!files.module.empty())
        dir.write("program/dwgui.xml", files.module);
    if (!files.autocad.empty())
        dir.write("windows/VTNInterface/AutoCAD/data/dwgui.xml", files.autocad);
    if (!files.autocadmec.empty())
        dir.write("windows/VTNInterface/autocadmec/data/DWGUI.xml", files.autocadmec);
    if (!files.configured.empty())
        dir.write("sign/config.xml", files.configured);

    ViewerUiConfig config(QString::fromStdString(dir.file("program")));
    if (row.configure)
        config.setSignConfig(QString::fromStdString(dir.file("sign/config.xml")));
    // The blanks tell three outcomes apart: " in1 " is untouched, as after a failed load; "in1" is
    // trimmed, after a load that found no entry; another word is a replacement.
    QString tag1 = QStringLiteral(" in1 ");
    QString tag2 = QStringLiteral(" in2 ");
    EXPECT_EQ(config.loadUiConfig(QString::fromUtf8(row.node), row.hasTitleBlock, tag1, tag2), row.loaded);
    EXPECT_EQ(tag1.toStdString(), row.tag1);
    EXPECT_EQ(tag2.toStdString(), row.tag2);
}

// A configured path that is missing ends the search, while a missing program file lets it go on to
// the Windows folder. There the title-block flag picks one subfolder, and NoFileAnywhere shows
// that the other one is not tried afterwards.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadUiConfig,
    ::testing::Values(
        ConfigRow{"NodeAndDateBesideTheProgram", {auditFirst, "", "", ""}, false, true, "审核", true, "AUDIT",
                  "AUDITDATE"},
        ConfigRow{"DateElementFirstIsNotFound", {dateFirst, "", "", ""}, false, true, "审核", true, "AUDIT", "in2"},
        ConfigRow{"NoEntryKeepsTagsTrimmed", {auditFirst, "", "", ""}, false, true, "批准", true, "in1", "in2"},
        ConfigRow{"ConfiguredPathWins", {design, "", "", auditFirst}, true, true, "审核", true, "AUDIT",
                  "AUDITDATE"},
        ConfigRow{"ConfiguredMissingPathHasNoFallback", {auditFirst, auditFirst, "", ""}, true, true, "审核", false,
                  " in1 ", " in2 "},
        ConfigRow{"MalformedFileLeavesTags", {"<DWGUI><审核>AUDIT</DWGUI>", "", "", ""}, false, true, "审核", false,
                  " in1 ", " in2 "},
        ConfigRow{"ProgramFolderBeforeWindowsFolder", {design, mechanical, mechanical, ""}, false, true, "设计", true,
                  "DESIGNER", "in2"},
        ConfigRow{"WindowsFolderWithTitleBlock", {"", design, mechanical, ""}, false, true, "设计", true, "DESIGNER",
                  "in2"},
        ConfigRow{"WindowsFolderWithoutTitleBlock", {"", design, mechanical, ""}, false, false, "设计", true, "MEC",
                  "in2"},
        ConfigRow{"NoFileAnywhere", {"", "", mechanical, ""}, false, true, "设计", false, " in1 ", " in2 "},
        ConfigRow{"EmptyNodeFindsNothing", {design, "", "", ""}, false, true, "", true, "in1", "in2"}),
    kelto::testing::CaseName());

} // namespace
