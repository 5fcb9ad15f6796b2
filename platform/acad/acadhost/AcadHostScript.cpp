/*
 * Carries out a script of user actions on the shared Application, one line at a time. run hands
 * the line to dispatch, which picks the action by the command word; then run drains the command
 * input sent to documents meanwhile. Command names from a script line, the message pump or sent
 * input all go through runCommandLine to the command stack. Documents are looked up anew for each
 * action, so no pointer to one is kept between lines.
 */
#include "platform/acad/acadhost/AcadHostScript.h"

#include "platform/acad/Application.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/ContextMenus.h"
#include "platform/acad/DocumentManager.h"
#include "platform/acad/MessagePump.h"
#include "platform/acad/NoticeBoxes.h"
#include "platform/acad/acadhost/ModuleHost.h"
#include "platform/hostscript/ScriptFailure.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <cstdlib>
#include <sstream>

namespace kelto::acad {

using host::failWith;
using host::needs;

namespace {

// No document, as when none is current, is recorded as an empty name.
std::string nameOf(const Document* document)
{
    return document ? document->fileName() : std::string();
}

// The command names of a line of command input, as AutoCAD takes them: a
// blank or a line end ends each.
std::vector<std::string> commandNames(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream words(text);
    // Extraction skips runs of white space, so "A  B" gives A and B, and blank text gives no
    // names.
    for (std::string word; words >> word;)
        names.push_back(word);
    return names;
}

} // namespace

AcadHostScript::AcadHostScript(ModuleHost& modules)
    : m_modules(modules)
{
}

bool AcadHostScript::run(const host::ScriptLine& line, std::string& error)
{
    const bool ok = dispatch(line, error);
    // Runs after a failed line as well, since that line may have sent input before it failed; the
    // result stays that of the line itself.
    runSentInput();
    return ok;
}

bool AcadHostScript::dispatch(const host::ScriptLine& line, std::string& error)
{
    Application& application = Application::instance();
    DocumentManager& documents = application.documentManager();
    const std::string& command = line.command;
    const std::string& argument = line.argument;
    if (command == "open")
        return needs(argument, "a path", error) && documents.open(argument, error) != nullptr;
    if (command == "new")
        return documents.newDocument() != nullptr;
    if (command == "close")
        return close(argument, error);
    if (command == "activate") {
        return needs(argument, "a document", error)
            && (documents.activate(documents.find(argument)) == Status::Ok
                || failWith(error, "no document " + argument + " is open"));
    }
    if (command == "visible") {
        if (argument != "on" && argument != "off")
            return failWith(error, "the command needs on or off");
        application.setMainWindowVisible(argument == "on");
        return true;
    }
    if (command == "command") {
        if (!needs(argument, "a command name", error))
            return false;
        runCommandLine(argument);
        return true;
    }
    if (command == "menu") {
        char* end = nullptr;
        const unsigned long id = std::strtoul(argument.c_str(), &end, 10);
        // strtoul stops at the first character it cannot use, so "12a" is refused; empty text
        // needs its own test, as it would pass as 0. The largest id taken is 65535, and "-1" wraps
        // to a huge number and is refused.
        if (argument.empty() || *end != '\0' || id > 0xFFFFu)
            return failWith(error, "the command needs a menu item id");
        return application.contextMenus().pick(static_cast<unsigned>(id))
            || failWith(error, "no context menu has the item " + argument);
    }
    if (command == "on-pump") {
        if (!needs(argument, "a command name", error))
            return false;
        // The lambda holds its own copy of the argument, because the script line may be gone by
        // the time the pump runs it; `this` must still exist then.
        application.messagePump().queue([this, argument] { runCommandLine(argument); });
        return true;
    }
    if (command == "answer") {
        return application.notices().queueAnswer(argument)
            || failWith(error, "the command needs ok, cancel, yes, no or retry");
    }
    if (command == "docs") {
        recordDocuments();
        return true;
    }
    if (command == "unload")
        return m_modules.unloadAll(error);
    if (command == "quit") {
        // Set before unloading, so that quitRequested is true even when a module refuses.
        m_quit = true;
        return m_modules.unloadAll(error);
    }
    return failWith(error, "unknown command \"" + command + "\"");
}

bool AcadHostScript::close(const std::string& name, std::string& error)
{
    DocumentManager& documents = Application::instance().documentManager();
    Document* document = name.empty() ? documents.curDocument() : documents.find(name);
    if (!document)
        return failWith(error, name.empty() ? "no document is open" : "no document " + name + " is open");
    return documents.close(document);
}

void AcadHostScript::runCommandLine(const std::string& text)
{
    for (const std::string& name : commandNames(text))
        Application::instance().commandStack().run(name);
}

void AcadHostScript::runSentInput()
{
    DocumentManager& documents = Application::instance().documentManager();
    // Input is taken until none is left, so what these commands send in turn runs here too, before
    // the next script line.
    while (auto input = documents.takeInput()) {
        auto& [document, text] = *input;
        host::TranscriptEvent("input").set("document", nameOf(document)).set("text", text).emit();
        // Must come before the commands, so that they run in the document the input was sent to.
        documents.makeCurrent(document);
        runCommandLine(text);
    }
}

void AcadHostScript::recordDocuments() const
{
    const DocumentManager& documents = Application::instance().documentManager();
    std::vector<std::string> names;
    for (const Document* document : documents.documents())
        names.push_back(document->fileName());
    host::TranscriptEvent("docs")
        .set("documents", names)
        .set("current", nameOf(documents.curDocument()))
        .set("active", nameOf(documents.activeDocument()))
        .emit();
}

} // namespace kelto::acad
