#pragma once
#include "platform/hostscript/ScriptRunner.h"

#include <string>

namespace kelto::acad {

class ModuleHost;

// The commands of acadhost's script (run by a host::ScriptRunner, one
// command a line; NAME is a document's full path or file name):
//
//   open PATH             opens a drawing as a new document, which becomes
//                         current and active
//   new                   a new drawing that was never saved
//   close [NAME]          closes a document (default: the current one)
//   activate NAME         makes a document active and current
//   visible on|off        shows or hides the main window
//   command NAME          runs a command in the current document (an
//                         unknown name prints "Unknown command", as
//                         AutoCAD does, and is no failure of the line)
//   menu ID               picks the item of that id of a context menu
//   on-pump COMMAND       runs the command when a module next lets the
//                         host serve its windows (MessagePump)
//   answer BUTTON         answers the next message box (ok, cancel, yes, no,
//                         retry) instead of its first button
//   docs                  records the open documents
//   unload                unloads every module
//   quit                  unloads every module and ends the script
//
// After each line the command input sent to documents meanwhile
// (sendStringToExecute) runs, each command name in its document, recorded as
// {"event": "input", "document", "text"}.
class AcadHostScript {
public:
    explicit AcadHostScript(ModuleHost& modules);

    // Runs one line; false with the reason when it failed.
    bool run(const host::ScriptLine& line, std::string& error);
    bool quitRequested() const { return m_quit; }

private:
    bool dispatch(const host::ScriptLine& line, std::string& error);
    bool close(const std::string& name, std::string& error);
    // Runs each command name of the text; an unknown one prints an
    // "Unknown command" line, as AutoCAD answers it.
    void runCommandLine(const std::string& text);
    void runSentInput();
    void recordDocuments() const;

    ModuleHost& m_modules;
    bool m_quit = false;
};

} // namespace kelto::acad
