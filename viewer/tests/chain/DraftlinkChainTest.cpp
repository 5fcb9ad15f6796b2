// The real chain of a write-back into a drawing that is not open: acadhost
// with Draftlink, the client played by pipepeer behind its wrapper as
// "bin/Vellumhub", and the staged Sheetglass where Draftlink looks for it.
#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"
#include "KeltoPlatform/Draftlink/tests/WriteBackTexts.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using draftlink::test::DraftlinkSession;
namespace fs = std::filesystem;

constexpr char kTitleFailed[] = "更新标题栏信息失败";

std::string stagedViewer()
{
    return kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Sheetglass";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}


class DraftlinkChain : public ::testing::Test {
protected:
    DraftlinkChain()
    {
        m_session.layOutFolderTree();
        m_session.installModule(false);
        fs::create_directories(viewerFolder());
    }

    fs::path viewerFolder()
    {
        return fs::path(m_session.client().installDir()) / "plugin" / "acad" / "common" / "writedwg";
    }
    std::string drawing(const std::string& relative) const { return m_session.dir().file("drawings/" + relative); }

    // The client's steps: the read of a save, the EBOM write-back 109, code 1.
    void runWriteBack()
    {
        const std::string request = draftlink::test::writeBackText(109, m_session.dir().file("drawings"));
        fs::create_directories(m_session.client().installDir() + "/bin");
        std::ofstream(m_session.client().installDir() + "/bin/request_109.txt", std::ios::binary) << request;
        m_session.installClient(std::string("listen\naccept-register AutoCAD\nawait 3\nrequest 104 ")
                                + draftlink::test::kTitleCandidates + "\nrequest 109 @request_109.txt\n"
                                + "send 1\nawait 5\nsend 1\nwait-closed\n");
        ASSERT_TRUE(m_session.start());
        ASSERT_TRUE(m_session.run("open " + drawing("A.dwg")));
        ASSERT_TRUE(m_session.run("command qoxuploadtocloud"));
        ASSERT_TRUE(m_session.finish()) << m_session.host().output.toStdString();
    }

    bool printed(const std::string& text) const
    {
        const auto lines = m_session.printed();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    DraftlinkSession m_session;
};

TEST_F(DraftlinkChain, TheViewerWritesTheTitleBlockOfAClosedDrawing)
{
    fs::create_symlink(stagedViewer(), viewerFolder() / "Sheetglass");
    const std::string part = drawing("b_qox.dwg");
    const std::string original = m_session.dir().file("b_qox.original.dxf");
    fs::copy_file(part, original);
    runWriteBack();

    EXPECT_FALSE(printed(kTitleFailed));
    EXPECT_FALSE(fs::exists(part + ".ini"));
    const std::string written = kelto::drawkit::test::ezdxfCheck({"inserts", part});
    EXPECT_TRUE(contains(written, "QOX-TITLE 图号=QX-200-B 名称=底座B")) << written;
    EXPECT_TRUE(contains(written, "序号=1 名称=底座件1")) << written;
    EXPECT_TRUE(contains(written, "序号=2 名称=底座件2")) << written;
    std::string other = kelto::drawkit::test::changesBesideAttributeTexts("changes", original, part);
    // The title style the viewer adds to a drawing without "BomFont" or "STANDARD".
    if (other.rfind("added STYLE ", 0) == 0)
        other.erase(0, other.find('\n') + 1);
    EXPECT_EQ(other, "");
}

// As root, the viewer runs as a user without privileges, who cannot replace
// a drawing in a folder of root's.
TEST_F(DraftlinkChain, ADrawingTheViewerCannotWriteGetsMessage890AndNoRows)
{
    const fs::path wrapper = viewerFolder() / "Sheetglass";
    std::ofstream(wrapper) << "#!/bin/sh\n"
                           << (::geteuid() == 0 ? "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "
                                                : "exec ")
                           << "'" << stagedViewer() << "' \"$@\"\n";
    fs::permissions(wrapper, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                             | fs::perms::others_read | fs::perms::others_exec);
    const std::string part = drawing("b_qox.dwg");
    const std::string before = kelto::testing::readFile(part);
    // Readable by the viewer, not writable: the drawing and its folder.
    for (fs::path open = fs::path(part).parent_path(); open != fs::path(m_session.dir().path()).parent_path();
         open = open.parent_path())
        fs::permissions(open, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(part, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(fs::path(part).parent_path(), fs::perms::owner_write, fs::perm_options::remove);
    runWriteBack();
    fs::permissions(fs::path(part).parent_path(), fs::perms::owner_write, fs::perm_options::add);

    EXPECT_TRUE(printed(kTitleFailed));
    EXPECT_EQ(kelto::testing::readFile(part), before) << "neither the title nor the rows";
    EXPECT_FALSE(fs::exists(drawing("b_qox.bak")));
}

} // namespace
