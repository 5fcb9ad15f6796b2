// Write-backs (108 to 111) and opening (112) through the client stand-in,
// with the write-back texts the real client sends (WriteBackTexts) and the
// fake viewer as Sheetglass; every saved drawing is compared with ezdxf.
#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"
#include "KeltoPlatform/Draftlink/tests/WriteBackTexts.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "platform/win/Process.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/mount.h>

namespace {

using draftlink::test::DraftlinkSession;
using draftlink::test::ReadFrame;
using draftlink::test::writeBackText;
using kelto::testing::CaseName;
using kelto::testing::operator<<;
namespace fs = std::filesystem;

constexpr char kTitleFailed[] = "更新标题栏信息失败";
constexpr char kDetailFailed[] = "更新明细信息失败";

bool containsText(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string bytesOf(const std::string& path)
{
    return kelto::testing::readFile(path);
}

// The 109 of the folder whose tree names the part `part` once more, as `other`;
// empty when the tree does not name it.
std::string ebomNamingAgain(const std::string& part, const std::string& other)
{
    const std::string text = writeBackText(109, fs::path(part).parent_path().string());
    QJsonObject tree = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    QJsonArray children = tree.value("Child").toArray();
    QJsonObject again;
    for (const QJsonValue child : children) {
        if (child.toObject().value("CAD_path").toString().toStdString() == part)
            again = child.toObject();
    }
    if (again.isEmpty())
        return {};
    again.insert("CAD_path", QString::fromStdString(other));
    children.append(again);
    tree.insert("Child", children);
    return QJsonDocument(tree).toJson(QJsonDocument::Compact).toStdString();
}

// Whether `path` is a working copy of the closed drawing `drawing`: where the
// viewer writes it before it replaces the drawing.
bool isWorkingCopyOf(const std::string& path, const std::string& drawing)
{
    const std::string prefix = drawing + ".writing-";
    return path.rfind(prefix, 0) == 0 && path.size() > prefix.size() + 4 && path.substr(path.size() - 4) == ".dxf";
}

// What a closed drawing's writes left beside it: working copies and their ini files.
std::vector<std::string> writingFiles(const std::string& drawing)
{
    std::vector<std::string> left;
    const fs::path place(drawing);
    const std::string prefix = place.filename().string() + ".writing-";
    for (const auto& entry : fs::directory_iterator(place.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            left.push_back(entry.path().string());
    }
    return left;
}

// A drawing's bytes and mode, the "as it was" of a closed drawing.
struct FileState {
    std::string bytes;
    fs::perms mode = fs::perms::none;

    static FileState of(const std::string& path) { return {bytesOf(path), fs::status(path).permissions()}; }
    bool operator==(const FileState& other) const { return bytes == other.bytes && mode == other.mode; }
};

// What ezdxf sees changed between two drawings, apart from attribute texts
// and their width factors (the fitting).
std::string otherChanges(const std::string& before, const std::string& after)
{
    return kelto::drawkit::test::changesBesideAttributeTexts("compare", before, after);
}

// The attributes ezdxf reads, one "BLOCK TAG=TEXT ..." line per reference.
std::string inserts(const std::string& path)
{
    return kelto::drawkit::test::ezdxfCheck({"inserts", path});
}

class WriteBackTest : public ::testing::Test {
protected:
    WriteBackTest()
    {
        m_session.layOutFolderTree();
        m_session.installModule(true);
    }

    std::string drawing(const std::string& relative) const { return m_session.dir().file("drawings/" + relative); }
    std::string folder() const { return m_session.dir().file("drawings"); }

    // The client's steps: the drawing read of a save (it gives the
    // documents their candidate blocks), then the requests, then code 1
    // and the logout at unload.
    void installClient(const std::vector<std::pair<int, std::string>>& requests)
    {
        std::string script = std::string("listen\naccept-register AutoCAD\nawait 3\nrequest 104 ")
                             + draftlink::test::kTitleCandidates + "\n";
        for (std::size_t index = 0; index < requests.size(); ++index) {
            const std::string file = "request_" + std::to_string(index) + ".txt";
            // Beside the stand-in's script, where its "@" texts are found.
            fs::create_directories(m_session.client().installDir() + "/bin");
            std::ofstream(m_session.client().installDir() + "/bin/" + file, std::ios::binary) << requests[index].second;
            script += "request " + std::to_string(requests[index].first) + " @" + file + "\n";
        }
        m_session.installClient(script + "send 1\nawait 5\nsend 1\nwait-closed\n");
    }

    // Opens the drawings in order (the last is current) and runs the upload.
    void run(const std::vector<std::string>& open)
    {
        ASSERT_TRUE(m_session.start());
        for (const std::string& name : open)
            ASSERT_TRUE(m_session.run("open " + drawing(name))) << name;
        ASSERT_TRUE(m_session.run("command qoxuploadtocloud"));
        ASSERT_TRUE(m_session.run("docs"));
        ASSERT_TRUE(m_session.finish()) << m_session.host().output.toStdString();
    }

    std::vector<QJsonObject> viewerRuns() const
    {
        std::vector<QJsonObject> runs;
        std::ifstream file(m_session.viewerRecordPath());
        for (std::string line; std::getline(file, line);)
            runs.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        return runs;
    }

    std::vector<ReadFrame> repliesTo(int code) const
    {
        std::vector<ReadFrame> replies;
        for (const ReadFrame& frame : m_session.frames()) {
            if (frame.code == code)
                replies.push_back(frame);
        }
        return replies;
    }

    DraftlinkSession m_session;
};

TEST_F(WriteBackTest, AnOpenDrawingIsWrittenAndSavedInPlaceAndTheRequestingDrawingStaysCurrent)
{
    const std::string original = bytesOf(drawing("b_qox.dwg"));
    installClient({{110, writeBackText(110, folder())}});
    run({"b_qox.dwg", "A.dwg"});

    ASSERT_EQ(repliesTo(110).size(), 1u) << m_session.client().record();
    EXPECT_EQ(repliesTo(110)[0].text, "");
    EXPECT_EQ(bytesOf(drawing("b_qox.bak")), original);
    EXPECT_EQ(otherChanges(drawing("b_qox.bak"), drawing("b_qox.dwg")), "");
    EXPECT_TRUE(containsText(inserts(drawing("b_qox.dwg")), "图号=QX-200-B 名称=底座B")) << inserts(drawing("b_qox.dwg"));
    EXPECT_TRUE(viewerRuns().empty());
    EXPECT_EQ(m_session.host().count({{"event", "docs"}, {"current", QString::fromStdString(drawing("A.dwg"))}}), 1);
}

TEST_F(WriteBackTest, AClosedDrawingGetsItsTitleFromTheViewerAndThenItsRows)
{
    const std::string original = bytesOf(drawing("A.dwg"));
    const std::string originalPart = bytesOf(drawing("b_qox.dwg"));
    installClient({{109, writeBackText(109, folder())}});
    run({"A.dwg"});

    const auto runs = viewerRuns();
    ASSERT_EQ(runs.size(), 1u);
    const std::string part = drawing("b_qox.dwg");
    const QJsonArray args = runs[0].value("args").toArray();
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args.at(0).toString(), "flag_writedata");
    EXPECT_TRUE(isWorkingCopyOf(args.at(1).toString().toStdString(), part)) << args.at(1).toString().toStdString();
    EXPECT_EQ(args.at(2).toString(), args.at(1).toString() + ".ini");
    const std::string ini = runs[0].value("ini").toString().toStdString();
    EXPECT_TRUE(containsText(ini, "[CADWriteDwgData]\n")) << ini;
    EXPECT_TRUE(containsText(ini, "图号=QX-200-B\n")) << ini;
    EXPECT_TRUE(containsText(ini, "名称=底座B\n")) << ini;
    EXPECT_TRUE(containsText(ini, "[CADWriteDwgBlock]\nTitle=QOX-TITLE\n")) << ini;
    EXPECT_TRUE(writingFiles(part).empty());
    EXPECT_TRUE(runs[0].value("attributes").toArray().contains("MW_BOM:名称=零件1")) << "rows not yet written";

    EXPECT_EQ(otherChanges(drawing("b_qox.bak"), part), "");
    EXPECT_EQ(bytesOf(drawing("b_qox.bak")), originalPart) << "the backup is the user's drawing, not the viewer's";
    const std::string written = inserts(part);
    EXPECT_TRUE(containsText(written, "QOX-TITLE 图号=QX-200-B 名称=底座B")) << written;
    EXPECT_TRUE(containsText(written, "序号=1 名称=底座件1")) << written;
    EXPECT_TRUE(containsText(written, "序号=2 名称=底座件2")) << written;
    EXPECT_EQ(bytesOf(drawing("A.dwg")), original) << "the current drawing is changed in memory only";
    EXPECT_FALSE(fs::exists(drawing("A.bak")));
}

TEST_F(WriteBackTest, TheEbomChangesTheCurrentDrawingInMemory)
{
    installClient({{109, writeBackText(109, folder())},
                   {104, draftlink::test::kTitleCandidates}});
    run({"A.dwg"});

    const auto reread = repliesTo(104);
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_TRUE(containsText(reread[1].text, "\"MW_TITLE:名称\":\"支架总成\"")) << reread[1].text;
    EXPECT_TRUE(containsText(reread[1].text, "\"MW_BOM:名称\":\"新件3\"")) << reread[1].text;
}

TEST_F(WriteBackTest, AMaterialIsWrittenIntoItsDrawingAndItsParentsRows)
{
    installClient({{108, writeBackText(108, folder())}});
    run({"A.dwg"});

    ASSERT_EQ(viewerRuns().size(), 1u);
    EXPECT_TRUE(containsText(inserts(drawing("b_qox.dwg")), "图号=QX-200-B 名称=底座B"));
    EXPECT_EQ(otherChanges(drawing("A.bak"), drawing("A.dwg")), "");
    const std::string parent = inserts(drawing("A.dwg"));
    EXPECT_TRUE(containsText(parent, "序号=2 名称=底座B")) << parent;
}

TEST_F(WriteBackTest, AnEbomWithoutRowsSaysSo)
{
    installClient({{109, writeBackText(110, folder())}});
    run({"A.dwg"});
    EXPECT_TRUE(m_session.hasPrinted(kDetailFailed));
    EXPECT_TRUE(viewerRuns().empty());
}

struct ViewerFailureRow {
    const char* name;
    bool viewer;
    std::string exitCode;
    bool hang;
};

class ViewerFailure : public WriteBackTest, public ::testing::WithParamInterface<ViewerFailureRow> {};

TEST_P(ViewerFailure, WritesNothingAndSaysSo)
{
    const ViewerFailureRow& row = GetParam();
    if (!row.viewer)
        fs::remove(fs::path(m_session.client().installDir()) / "plugin/acad/common/writedwg/Sheetglass");
    m_session.setHostVariable("KELTO_FAKEVIEWER_EXIT", row.exitCode);
    m_session.setHostVariable("KELTO_FAKEVIEWER_HANG", row.hang ? "1" : "0");
    // Long enough for the viewer to have noted its run on a busy machine.
    if (row.hang)
        m_session.setHostVariable("KELTO_WRITE_BACK_TIMEOUT_MS", "2000");
    const std::string part = drawing("b_qox.dwg");
    const std::string original = bytesOf(part);
    installClient({{109, writeBackText(109, folder())}});
    run({"A.dwg"});

    EXPECT_TRUE(m_session.hasPrinted(kTitleFailed));
    EXPECT_EQ(bytesOf(part), original);
    EXPECT_FALSE(fs::exists(drawing("b_qox.bak")));
    EXPECT_TRUE(writingFiles(part).empty());
    for (const QJsonObject& viewerRun : viewerRuns())
        EXPECT_FALSE(kelto::win::isProcessAlive(viewerRun.value("pid").toInt()));
    EXPECT_EQ(viewerRuns().size(), row.viewer ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Runs, ViewerFailure, ::testing::Values(
    ViewerFailureRow{"Missing", false, "0", false},
    ViewerFailureRow{"ExitCode1", true, "1", false},
    ViewerFailureRow{"ExitCode2", true, "2", false},
    ViewerFailureRow{"ExitCode3", true, "3", false},
    ViewerFailureRow{"HangsPastTheTimeOut", true, "0", true}), CaseName());

// What stands in the way of a save.
enum class Obstacle {
    BackupIsAFolder,
    ReadOnlyForItsUser, // the drawing, for a user that is not root
    FullDisk,
};

struct SaveFailureRow {
    const char* name;
    bool open; // the drawing written is open in AutoCAD
    Obstacle obstacle;
};

// Moves a folder onto a small file system of its own and fills that up, so
// that every write into it fails for want of room; the file system goes
// with this object.
class FullDisk {
public:
    explicit FullDisk(const std::string& folder)
        : m_mount(folder + ".disk")
    {
        fs::create_directory(m_mount);
        if (::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=1m") != 0) {
            m_reason = std::string("no small file system can be mounted: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
        fs::copy(folder, m_mount, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::remove_all(folder);
        fs::create_directory_symlink(m_mount, folder);
        std::ofstream filler(m_mount + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(m_mount.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when the folder is on the full file system.
    const std::string& reason() const { return m_reason; }

private:
    std::string m_mount;
    bool m_mounted = false;
    std::string m_reason;
};

class SaveFailure : public WriteBackTest, public ::testing::WithParamInterface<SaveFailureRow> {};

// A save that fails is named with its drawing on the command line, the
// client still gets its empty reply, and the file is wholly as it was.
TEST_P(SaveFailure, IsNamedAndLeavesTheDrawingAsItWas)
{
    const SaveFailureRow& row = GetParam();
    const std::string part = drawing("b_qox.dwg");
    const std::string original = bytesOf(part);
    std::optional<FullDisk> disk;
    std::string reason;
    switch (row.obstacle) {
    case Obstacle::BackupIsAFolder:
        fs::create_directory(drawing("b_qox.bak"));
        break;
    case Obstacle::ReadOnlyForItsUser:
        if (!m_session.runUnprivileged(reason))
            GTEST_SKIP() << "the user's write protection needs a user that is not root: " << reason;
        fs::permissions(part, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    case Obstacle::FullDisk:
        disk.emplace(folder());
        if (!disk->reason().empty())
            GTEST_SKIP() << disk->reason();
        break;
    }
    installClient({{110, writeBackText(110, folder())}});
    run(row.open ? std::vector<std::string>{"b_qox.dwg", "A.dwg"} : std::vector<std::string>{"A.dwg"});

    ASSERT_EQ(repliesTo(110).size(), 1u) << m_session.client().record();
    EXPECT_EQ(repliesTo(110)[0].text, "");
    EXPECT_EQ(bytesOf(part), original);
    const std::string named = "\n写回图纸 " + part + " 失败：";
    const auto printed = m_session.printed();
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(),
                            [&](const std::string& line) { return line.rfind(named, 0) == 0; }))
        << m_session.host().output.toStdString();
    EXPECT_TRUE(writingFiles(part).empty());
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFailure, ::testing::Values(
    SaveFailureRow{"OpenWithTheBackupAFolder", true, Obstacle::BackupIsAFolder},
    SaveFailureRow{"OpenAndReadOnlyForItsUser", true, Obstacle::ReadOnlyForItsUser},
    SaveFailureRow{"OpenOnAFullDisk", true, Obstacle::FullDisk},
    SaveFailureRow{"ClosedWithTheBackupAFolder", false, Obstacle::BackupIsAFolder},
    SaveFailureRow{"ClosedAndReadOnlyForItsUser", false, Obstacle::ReadOnlyForItsUser},
    SaveFailureRow{"ClosedOnAFullDisk", false, Obstacle::FullDisk}), CaseName());

// The kit writes no binary DWG: an open binary drawing that is written back
// is saved as DXF under its name, and the user is told which drawing.
TEST_F(WriteBackTest, AnOpenBinaryDrawingSavedAsDxfIsNamed)
{
    const std::string binary = drawing("E.dwg");
    fs::copy_file(kelto::drawkit::test::dwgFixturePath("example_2000.dwg"), binary);
    const std::string original = bytesOf(binary);
    m_session.useStagedHost();
    const std::string node = R"({"CAD_name":"E","CAD_path":")" + binary + R"(","CAD_fullpath":")" + binary
                             + R"(","CAD_config":"","Property":{"bloko:ETIKEDO":"KP-9"}})";
    installClient({{104, R"({"BKOCKS":[{"title":"bloko","detail":"MW_BOM"}]})"}, {110, node}});
    run({"E.dwg", "A.dwg"});

    ASSERT_EQ(repliesTo(110).size(), 1u) << m_session.client().record();
    EXPECT_EQ(m_session.host().count({{"event", "save"}, {"path", QString::fromStdString(binary)},
                                      {"result", "saved as dxf"}}), 1) << m_session.host().output.toStdString();
    EXPECT_TRUE(m_session.hasPrinted("\n图纸 " + binary + " 原为二进制 DWG 文件，已按 DXF 格式保存。"));
    EXPECT_EQ(bytesOf(drawing("E.bak")), original);
    EXPECT_TRUE(containsText(inserts(binary), "bloko ETIKEDO=KP-9")) << inserts(binary);
}

TEST_F(WriteBackTest, ValuesAndPathsReachTheViewerWhole)
{
    const std::string odd = "odd \"folder\"";
    m_session.drawing("qox_title.dxf", odd + "/b_qox.dwg");
    std::string text = writeBackText(110, m_session.dir().file("drawings/" + odd));
    const auto replaceAll = [&text](const std::string& from, const std::string& to) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
    };
    replaceAll("QX-200-B", "a=b");
    replaceAll("底座B", "two\\nlines");
    installClient({{110, text}});
    run({"A.dwg"});

    const auto runs = viewerRuns();
    ASSERT_EQ(runs.size(), 1u);
    const std::string part = drawing(odd + "/b_qox.dwg");
    EXPECT_TRUE(isWorkingCopyOf(runs[0].value("args").toArray().at(1).toString().toStdString(), part));
    const std::string ini = runs[0].value("ini").toString().toStdString();
    EXPECT_TRUE(containsText(ini, "图号=a\\u003db\n")) << ini;
    EXPECT_TRUE(containsText(ini, "名称=two lines\n")) << ini;
    EXPECT_TRUE(containsText(inserts(part), "图号=a=b 名称=two lines")) << inserts(part);
}

// A title-block tag no ini line can hold: the viewer is not run with an ini
// that leaves a value out, and the drawing stays as it was.
TEST_F(WriteBackTest, ATitleTagTheIniCannotHoldWritesNothingAndSaysSo)
{
    const std::string part = drawing("b_qox.dwg");
    std::string dxf = bytesOf(part);
    const std::string tag = "\n图号\n";
    for (std::size_t at; (at = dxf.find(tag)) != std::string::npos;)
        dxf.replace(at, tag.size(), "\nA=B\n");
    std::ofstream(part, std::ios::binary | std::ios::trunc) << dxf;
    std::string text = writeBackText(110, folder());
    const std::string key = "\"QOX-TITLE:图号\"";
    ASSERT_NE(text.find(key), std::string::npos);
    text.replace(text.find(key), key.size(), "\"QOX-TITLE:A=B\"");
    installClient({{110, text}});
    run({"A.dwg"});

    EXPECT_TRUE(viewerRuns().empty());
    EXPECT_EQ(bytesOf(part), dxf);
    EXPECT_TRUE(m_session.hasPrinted(kTitleFailed));
    const auto printed = m_session.printed();
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const std::string& line) {
        return line.rfind("\n写回图纸 " + part + " 失败：", 0) == 0 && containsText(line, "A=B");
    })) << m_session.host().output.toStdString();
    EXPECT_TRUE(writingFiles(part).empty());
}

TEST_F(WriteBackTest, OpeningAnswersWhetherTheDrawingIsOpen)
{
    std::string differentCase = drawing("B_QOX.dwg");
    installClient({{112, drawing("A.dwg")}, {112, drawing("b_qox.dwg")}, {112, differentCase}});
    run({"A.dwg"});

    const auto replies = repliesTo(112);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].text, "Secuss");
    EXPECT_EQ(replies[1].text, "Secuss");
    EXPECT_EQ(replies[2].text, "Error");
    EXPECT_EQ(m_session.host().count({{"event", "document"}, {"action", "open"},
                                      {"name", QString::fromStdString(drawing("b_qox.dwg"))}}), 1);
}

TEST_F(WriteBackTest, OpeningTakesPathsNotInNormalForm)
{
    installClient({{112, folder() + "//b_qox.dwg"}, {112, folder() + "/./A.dwg"},
                   {112, folder() + "/sub/../b_qox.dwg"}});
    run({"A.dwg"});

    const auto replies = repliesTo(112);
    ASSERT_EQ(replies.size(), 3u);
    for (const ReadFrame& reply : replies)
        EXPECT_EQ(reply.text, "Secuss");
}

TEST_F(WriteBackTest, OnlyServedCodesAreAnswered)
{
    m_session.installClient(std::string("listen\naccept-register AutoCAD\nawait 3\nsend 105\nsend 107\nrequest 111 ")
                            + "{}\nsend 1\nawait 5\nsend 1\nwait-closed\n");
    run({"A.dwg"});

    std::vector<int> codes;
    for (const ReadFrame& frame : m_session.frames())
        codes.push_back(frame.code);
    EXPECT_EQ(codes, (std::vector<int>{8, 3, 111, 5}));
    EXPECT_EQ(repliesTo(111)[0].text, "");
}

// A closed drawing is wholly old or wholly new: whatever fails after the
// viewer has started, or when AutoCAD is ended while it waits, the drawing
// holds the user's bytes (and mode), no backup replaced it, and nothing of
// the write is left beside it.
struct ClosedDrawingFailureRow {
    const char* name;
    std::vector<std::pair<std::string, std::string>> viewer; // its environment
    bool backupIsAFolder;
    const char* cause; // a part of what message 894 says
};

class ClosedDrawingFailure : public WriteBackTest, public ::testing::WithParamInterface<ClosedDrawingFailureRow> {};

TEST_P(ClosedDrawingFailure, LeavesTheDrawingAsItWasAndNamesIt)
{
    const ClosedDrawingFailureRow& row = GetParam();
    for (const auto& [name, value] : row.viewer)
        m_session.setHostVariable(name, value);
    m_session.setHostVariable("KELTO_WRITE_BACK_TIMEOUT_MS", "2000");
    const std::string part = drawing("b_qox.dwg");
    if (row.backupIsAFolder)
        fs::create_directory(drawing("b_qox.bak"));
    const FileState before = FileState::of(part);
    installClient({{110, writeBackText(110, folder())}});
    run({"A.dwg"});

    ASSERT_EQ(viewerRuns().size(), 1u);
    EXPECT_FALSE(kelto::win::isProcessAlive(viewerRuns()[0].value("pid").toInt()));
    EXPECT_TRUE(FileState::of(part) == before) << "the drawing is the user's";
    EXPECT_EQ(fs::is_regular_file(drawing("b_qox.bak")), false);
    EXPECT_TRUE(writingFiles(part).empty());
    const std::string named = "\n写回图纸 " + part + " 失败：";
    const auto printed = m_session.printed();
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const std::string& line) {
        return line.rfind(named, 0) == 0 && containsText(line, row.cause);
    })) << m_session.host().output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Steps, ClosedDrawingFailure, ::testing::Values(
    ClosedDrawingFailureRow{"ViewerSavesThenExits1",
                            {{"KELTO_FAKEVIEWER_AFTER_SAVE", "1"}, {"KELTO_FAKEVIEWER_EXIT", "1"}}, false,
                            "exit code 1"},
    ClosedDrawingFailureRow{"ViewerSavesThenNeverEnds",
                            {{"KELTO_FAKEVIEWER_AFTER_SAVE", "1"}, {"KELTO_FAKEVIEWER_HANG", "1"}}, false,
                            "did not end"},
    ClosedDrawingFailureRow{"BackupCannotBeWritten", {}, true, "backup"},
    ClosedDrawingFailureRow{"ViewerOutputCannotBeReadAgain", {{"KELTO_FAKEVIEWER_DAMAGE", "1"}}, false,
                            "the viewer's output cannot be read"}), CaseName());

TEST_F(WriteBackTest, AutoCadEndedWhileTheViewerWaitsLeavesTheClosedDrawingAsItWas)
{
    m_session.setHostVariable("KELTO_FAKEVIEWER_AFTER_SAVE", "1");
    m_session.setHostVariable("KELTO_FAKEVIEWER_HANG", "1");
    const std::string part = drawing("b_qox.dwg");
    const FileState before = FileState::of(part);
    installClient({{110, writeBackText(110, folder())}});
    ASSERT_TRUE(m_session.start());
    ASSERT_TRUE(m_session.run("open " + drawing("A.dwg")));
    ASSERT_TRUE(m_session.send("command qoxuploadtocloud"));
    // The viewer has saved once it waits: its record comes before the save,
    // the copy's new bytes after it.
    const auto viewerSaved = [&] {
        if (viewerRuns().size() != 1)
            return false;
        const std::string copy = viewerRuns()[0].value("args").toArray().at(1).toString().toStdString();
        return fs::exists(copy) && bytesOf(copy) != before.bytes;
    };
    ASSERT_TRUE(kelto::testing::waitUntil(viewerSaved, std::chrono::seconds(60)));
    ASSERT_TRUE(m_session.kill());
    kelto::win::terminateProcess(viewerRuns()[0].value("pid").toInt());

    EXPECT_TRUE(FileState::of(part) == before) << "the drawing is the user's";
    EXPECT_FALSE(fs::exists(drawing("b_qox.bak")));
}

// Files of the user's beside a closed drawing, by the names a write could
// have taken, stay as they are.
TEST_F(WriteBackTest, AClosedDrawingsWriteTakesNoFileOfTheUsers)
{
    const std::string part = drawing("b_qox.dwg");
    const std::vector<std::string> own{part + ".ini", part + ".writing.dxf", part + ".writing-.dxf"};
    for (const std::string& file : own)
        std::ofstream(file, std::ios::binary) << "USER FILE";
    fs::create_symlink(drawing("A.dwg"), part + ".writing-link.dxf");
    installClient({{110, writeBackText(110, folder())}});
    run({"A.dwg"});

    ASSERT_EQ(viewerRuns().size(), 1u);
    EXPECT_TRUE(containsText(inserts(part), "图号=QX-200-B")) << inserts(part);
    for (const std::string& file : own)
        EXPECT_EQ(bytesOf(file), "USER FILE") << file;
    EXPECT_TRUE(fs::is_symlink(part + ".writing-link.dxf"));
}

// A drawing the tree names twice, once through a link: one write, to the
// file the link leads to, the link kept and the backup the user's bytes.
TEST_F(WriteBackTest, AClosedDrawingNamedAgainThroughALinkIsWrittenOnce)
{
    const std::string part = drawing("b_qox.dwg");
    const std::string original = bytesOf(part);
    const std::string alias = drawing("alias.dwg");
    fs::create_symlink(part, alias);
    const std::string text = ebomNamingAgain(part, alias);
    ASSERT_FALSE(text.empty());
    installClient({{109, text}});
    run({"A.dwg"});

    EXPECT_EQ(viewerRuns().size(), 1u);
    EXPECT_TRUE(fs::is_symlink(alias)) << "the user's link stays a link";
    EXPECT_EQ(bytesOf(drawing("b_qox.bak")), original);
    EXPECT_FALSE(fs::exists(drawing("alias.bak")));
    EXPECT_TRUE(containsText(inserts(part), "图号=QX-200-B")) << inserts(part);
}

// One write per drawing per request: a part the tree names twice (once by
// a path not in normal form) gets one viewer run, and its backup holds the
// user's bytes.
TEST_F(WriteBackTest, AClosedDrawingTheTreeNamesTwiceIsWrittenOnce)
{
    const std::string part = drawing("b_qox.dwg");
    const std::string original = bytesOf(part);
    const std::string text = ebomNamingAgain(part, folder() + "/sub/../b_qox.dwg");
    ASSERT_FALSE(text.empty());
    installClient({{109, text}});
    run({"A.dwg"});

    EXPECT_EQ(viewerRuns().size(), 1u);
    EXPECT_EQ(bytesOf(drawing("b_qox.bak")), original) << "the backup is the user's drawing";
    EXPECT_TRUE(containsText(inserts(part), "QOX-TITLE 图号=QX-200-B 名称=底座B")) << inserts(part);
}

} // namespace
