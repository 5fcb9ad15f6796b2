#pragma once
#include "platform/hostscript/ScriptRunner.h"
#include "platform/sldworks/CommandUi.h"
#include "platform/sldworks/swhost/AddinHost.h"
#include "platform/win/RegistryStore.h"

#include <memory>
#include <optional>
#include <string>

namespace kelto::sw {

class SldWorks;

// The commands of swhost's script (run by a host::ScriptRunner, one command
// a line):
//
//   register [MODULE]     calls the module's DllRegisterServer (default: the
//   unregister [MODULE]   add-in of the command line) / DllUnregisterServer
//   load [CLASSID]        loads and connects an add-in: the one of the command
//                         line, or the registered one of CLASSID, or (neither)
//                         every registered add-in
//   deny-app              the next connect gets an application object that
//                         refuses the application interface
//   open PATH             opens a model file in a window, which becomes active
//   new TYPE              opens a new document that was never saved (part,
//                         assembly or drawing), which becomes active
//   activate NAME         makes a window active (path or file name)
//   close [NAME]          closes a window (default: the active one)
//   menu TEXT             runs a menu item of the active document's type, by
//                         its whole text or its first part
//   button INDEX          runs a button of the toolbar shown for that type
//   call NAME             calls an add-in method by name
//   status NAME           calls a status method and records its value
//   revision TEXT         the application's revision number from now on
//   fail-open PATH        opening that file fails from now on
//   fail-save PATH        saving that file fails from now on
//   unload                disconnects and unloads every add-in
//   quit                  unloads and ends the script
//
// Menu items and buttons run only when their enable method (if any) gives a
// status other than 0. A call's outcome is recorded as {"event": "result",
// ...}.
class SwHostScript {
public:
    SwHostScript(std::shared_ptr<SldWorks> application, AddinHost& addins, win::RegistryStore registry,
               std::optional<AddinSource> commandLineAddin);

    // Runs one line; false with the reason when it failed.
    bool run(const host::ScriptLine& line, std::string& error);
    bool quitRequested() const { return m_quit; }

private:
    bool registerModule(const std::string& module, bool unregister, std::string& error);
    bool load(const std::string& classId, std::string& error);
    // Runs a command of the add-ins' menus or toolbars.
    bool runCommand(const std::optional<CommandUi::Command>& command, const std::string& what, std::string& error);
    bool callMethod(int cookie, const std::string& method, bool wantStatus, std::string& error);
    bool callByName(const std::string& method, bool wantStatus, std::string& error);

    std::shared_ptr<SldWorks> m_application;
    AddinHost& m_addins;
    win::RegistryStore m_registry;
    std::optional<AddinSource> m_commandLineAddin;
    int m_line = 0;
    bool m_quit = false;
};

} // namespace kelto::sw
