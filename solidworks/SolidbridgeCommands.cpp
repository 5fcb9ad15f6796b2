#include "solidworks/SolidbridgeCommands.h"

#include "platform/win/ModulePath.h"
#include "platform/win/VersionInfo.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/cadlink/CadNodeWriter.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "solidworks/SolidbridgeNotice.h"

namespace {

constexpr unsigned kClientUnreachableNotice = 210;

kelto::sw::Result runCommand(CCadPipeClient& link, int code, const std::string& text)
{
    // A command that cannot be written shows in the receive loop, whose
    // first read then fails; the method has run either way.
    std::string error;
    link.sendCommand(code, error, text);
    link.receiveLoop();
    return kelto::sw::Result::ok();
}

kelto::sw::Result reachAndRun(int code, const std::string& text)
{
    CCadPipeClient& link = CCadPipeClient::instance();
    if (!link.ensureConnected()) {
        showAddinNotice(kClientUnreachableNotice);
        return kelto::sw::Result::no("the client could not be reached");
    }
    return runCommand(link, code, text);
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
    CCadPipeClient& link = CCadPipeClient::instance();
    if (link.isPlatformAlive())
        runCommand(link, PipeCmd_Logout, {});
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
