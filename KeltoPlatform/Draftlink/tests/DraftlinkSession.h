#pragma once
#include "testing/HelperProcess.h"
#include "testing/HostRun.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"
#include "testing/pipepeer/ClientStandIn.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace draftlink::test {

// The block list the client sends for the test drawings' two templates.
inline constexpr char kTitleCandidates[] =
    R"({"BKOCKS":[{"title":"MW_TITLE","detail":"MW_BOM"},{"title":"QOX-TITLE","detail":"MW_BOM"}]})";

// One frame the client stand-in read from the plug-in.
struct ReadFrame {
    int code = 0;
    std::string text;
};

// acadhost with Draftlink loaded, driven one script line at a time (each
// line is waited for until the host has run it), in a temporary
// installation whose client "bin/Vellumhub" is pipepeer in the client role.
class DraftlinkSession {
public:
    DraftlinkSession();
    ~DraftlinkSession();

    // Installs the client stand-in with its script and names the
    // installation in the registry.
    void installClient(const std::string& peerScript);
    void setInstallDir(const std::string& folder);
    // Copies a committed drawing into the session's folder; its full path.
    std::string drawing(const std::string& fixture, const std::string& relative) const;

    // Loads a copy of the module from "plugin/acad/acad2018" of the installation,
    // so that it finds the viewer there; with `viewer`, the fake viewer is
    // "plugin/acad/common/writedwg/Sheetglass" (records to viewerRecordPath()).
    void installModule(bool viewer);
    std::string viewerRecordPath() const { return m_dir.file("viewer.jsonl"); }
    // An environment variable of the host (and what it starts).
    void setHostVariable(const std::string& name, const std::string& value);

    // A folder of drawings beside the current one "A.dwg": a drawing with
    // the second candidate title (b_qox.dwg), one without any title, a
    // titled drawing without extension, a subfolder with a titled drawing
    // (sub/c_style7.dwg) and a link back up the tree.
    void layOutFolderTree() const;
    // Opens the drawings (below the session's folder; "new" for one never
    // saved) in order, runs the upload command against a client that asks
    // request 104 with `request`, and gives the reply (empty when none came).
    std::string uploadReply(const std::string& request, const std::vector<std::string>& open);

    // Runs the host (and so what it starts) as the unprivileged user
    // "nobody", whose write protection root would not meet; the session's
    // folder is handed to that user when the host starts. False, with the
    // reason, when no such user can be had.
    bool runUnprivileged(std::string& reason);

    // Runs the staged host, which finds what an installation has (the DWG reader among it).
    void useStagedHost();

    bool start();
    // Runs one line of acadhost's script; whether it worked.
    bool run(const std::string& line);
    // Hands the host one line without waiting for it to be run.
    bool send(const std::string& line);
    // Ends the host at once (SIGKILL), as a user ends a frozen AutoCAD;
    // whether it has ended.
    bool kill();
    // Ends the host ("quit") and reads its transcript; false also when the
    // module threw (a "fault" event).
    bool finish();

    const kelto::testing::HostRun& host() const { return m_run; }
    qint64 hostPid() const { return m_hostPid; }
    ClientStandIn& client() { return m_client; }
    // What the client stand-in read, in order.
    std::vector<ReadFrame> frames() const;
    // The texts the module printed, in order.
    std::vector<std::string> printed() const;
    // Whether the module printed `text` as one of its texts.
    bool hasPrinted(const std::string& text) const;
    const kelto::testing::TempDir& dir() const { return m_dir; }

private:
    // Copies what the host runs as another user into the session's folder,
    // which that user reaches wherever the checkout lies (a home folder may
    // be closed to others): the host with its libraries, the client
    // stand-in's peer and the fake viewer.
    void placeProgramsForUser();

    kelto::testing::TempDir m_dir;
    kelto::testing::ScopedEnvironment m_environment;
    ClientStandIn m_client;
    kelto::testing::HelperProcess m_process;
    kelto::testing::HostRun m_run;
    qint64 m_hostPid = 0;
    int m_lines = 0;
    std::string m_module = KELTO_DRAFTLINK_MODULE;
    QString m_hostProgram = KELTO_ACADHOST_PROGRAM;
    QStringList m_hostEnvironment;
    // The user the host runs as; none: the test's own.
    std::optional<std::pair<uid_t, gid_t>> m_user;
};

} // namespace draftlink::test
