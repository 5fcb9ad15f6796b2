#include "solidworks/SolidbridgeCommands.h"

#include "platform/win/ModulePath.h"
#include "platform/win/VersionInfo.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/cadlink/CadNodeWriter.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "solidworks/SolidbridgeNotice.h"

namespace {

constexpr unsigned kClientUnreachableNotice = 210;
constexpr unsigned kLinkBrokenNotice = 268;

void noticeBrokenLink(const CCadPipeClient& link)
{
    showAddinNotice(kLinkBrokenNotice, link.lastError());
}

kelto::sw::Result reachAndRun(int code, const std::string& text)
{
    CCadPipeClient& link = CCadPipeClient::instance();
    if (!link.ensureConnected()) {
        showAddinNotice(kClientUnreachableNotice);
        return kelto::sw::Result::no("the client could not be reached");
    }
    // The method has run either way; a broken link is the user's to know.
    if (!link.runCommand(code, text))
        noticeBrokenLink(link);
    return kelto::sw::Result::ok();
}

} // namespace

namespace SolidbridgeCommands {

kelto::sw::Result runUserCommand(int code)
{
    return reachAndRun(code, {});
}

kelto::sw::Result PLMAbout()
{
    return reachAndRun(PipeCmd_About, aboutDocument());
}

kelto::sw::Result ExitSys()
{
    // Only a running client has a user to log out: none is started for it,
    // and one that ended meanwhile took its session along.
    CCadPipeClient& link = CCadPipeClient::instance();
    if (link.linkToRunningPlatform() && !link.runCommand(PipeCmd_Logout) && link.isPlatformAlive())
        noticeBrokenLink(link);
    return kelto::sw::Result::ok();
}

std::string aboutDocument()
{
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&aboutDocument));
    return CadNodeWriter::writeFlatMapJson({{"SOFT_Company", "Merrow Soft"},
                                            {"SOFT_Name", "Solidworks"},
                                            {"SOFT_Version", kelto::win::moduleFileVersion(module)}});
}

} // namespace SolidbridgeCommands
