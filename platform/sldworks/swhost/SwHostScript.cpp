/*
 * Turns one script line into calls on the application, its document store or the add-in host, and
 * reports failure as false with a reason. run picks the command; menu, button, call and status all
 * end in callMethod, which reaches the add-in through the command UI by cookie and method name and
 * records the outcome. Menu and button pass through runCommand first, which consults the enable
 * method. The application must be the one the AddinHost was built with, since that is where its
 * add-ins connect.
 */
#include "platform/sldworks/swhost/SwHostScript.h"

#include "platform/sldworks/DocumentStore.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/hostscript/ScriptFailure.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <cstdlib>

namespace kelto::sw {

using host::failWith;
using host::needs;

namespace {

// Takes a whole number from 0 to 1000000 with nothing after it: 12 passes, while 12a, -1, first
// and an empty text give nullopt. A number too large for long comes back from strtol as the
// largest long and so fails the upper limit.
std::optional<int> integerOf(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1000000)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

// The add-in host is kept by reference and must outlive this object.
SwHostScript::SwHostScript(std::shared_ptr<SldWorks> application, AddinHost& addins, win::RegistryStore registry,
                       std::optional<AddinSource> commandLineAddin)
    : m_application(std::move(application))
    , m_addins(addins)
    , m_registry(std::move(registry))
    , m_commandLineAddin(std::move(commandLineAddin))
{
}

bool SwHostScript::run(const host::ScriptLine& line, std::string& error)
{
    // Kept for the result event that callMethod may write for this line.
    m_line = line.number;
    const std::string& command = line.command;
    const std::string& argument = line.argument;
    SldWorks& application = *m_application;
    if (command == "register" || command == "unregister")
        return registerModule(argument, command == "unregister", error);
    if (command == "load")
        return load(argument, error);
    if (command == "deny-app") {
        m_addins.denyNextConnect();
        return true;
    }
    if (command == "open")
        return needs(argument, "a path", error) && application.open(argument, error);
    if (command == "new") {
        const auto type = documentTypeNamed(argument);
        if (!type || *type == DocumentType::None)
            return failWith(error, "new takes part, assembly or drawing");
        application.newDocument(*type);
        return true;
    }
    if (command == "activate")
        return needs(argument, "a document", error) && application.activate(argument, error);
    if (command == "close") {
        // Without a name the active document's path is used, so only then must a document be
        // active.
        const auto active = application.activeDocument();
        if (argument.empty() && !active)
            return failWith(error, "no document is open");
        return application.close(argument.empty() ? active->path() : argument, error);
    }
    if (command == "menu") {
        return needs(argument, "a menu text", error)
            && runCommand(application.commandUi().menuCommand(application.activeType(), argument),
                          "menu item \"" + argument + "\"", error);
    }
    if (command == "button") {
        const auto index = integerOf(argument);
        if (!index)
            return failWith(error, "the command needs a button index");
        return runCommand(application.commandUi().buttonCommand(application.activeType(), *index),
                          "button " + argument, error);
    }
    if (command == "call" || command == "status")
        return needs(argument, "a method name", error) && callByName(argument, command == "status", error);
    // An empty text is passed on as it stands: this command makes no needs check.
    if (command == "revision") {
        application.setRevision(argument);
        return true;
    }
    if (command == "fail-open" || command == "fail-save") {
        if (!needs(argument, "a path", error))
            return false;
        if (command == "fail-open")
            application.documents().failOpening(argument);
        else
            application.documents().failSaving(argument);
        return true;
    }
    if (command == "unload")
        return m_addins.unloadAll(error);
    if (command == "quit") {
        // Set before unloading, so quitRequested holds even when an add-in fails to disconnect.
        m_quit = true;
        return m_addins.unloadAll(error);
    }
    return failWith(error, "unknown command \"" + command + "\"");
}

bool SwHostScript::registerModule(const std::string& module, bool unregister, std::string& error)
{
    if (module.empty() && !m_commandLineAddin)
        return failWith(error, "no module named, and no add-in on the command line");
    return m_addins.registerModule(module.empty() ? m_commandLineAddin->module : module, unregister, error);
}

bool SwHostScript::load(const std::string& classId, std::string& error)
{
    if (!classId.empty()) {
        AddinSource addin;
        return AddinHost::registeredAddin(m_registry, classId, addin, error) && m_addins.load(addin, error);
    }
    if (m_commandLineAddin)
        return m_addins.load(*m_commandLineAddin, error);
    std::vector<AddinSource> addins;
    if (!AddinHost::registeredAddins(m_registry, addins, error))
        return false;
    if (addins.empty())
        return failWith(error, "no add-in is registered");
    // Stops at the first add-in that fails; the ones loaded before it stay loaded.
    for (const AddinSource& addin : addins) {
        if (!m_addins.load(addin, error))
            return false;
    }
    return true;
}

bool SwHostScript::runCommand(const std::optional<CommandUi::Command>& command, const std::string& what,
                            std::string& error)
{
    if (!command)
        return failWith(error, "there is no " + what + " for the active document");
    if (!command->enableMethod.empty()) {
        // This call goes straight to the command UI, so the enable check itself writes no result
        // event. It must give both Ok and a status: 0 disables the command, and any other value
        // lets it run.
        std::optional<int> status;
        const Result enabled = m_application->commandUi().call(command->cookie, command->enableMethod, status);
        if (!enabled.isOk() || !status)
            return failWith(error, "the enable method " + command->enableMethod + " of the " + what + " failed: "
                                       + enabled.name() + " " + enabled.reason());
        if (*status == 0)
            return failWith(error, "the " + what + " is disabled");
    }
    return callMethod(command->cookie, command->callback, false, error);
}

bool SwHostScript::callByName(const std::string& method, bool wantStatus, std::string& error)
{
    // A single cookie is taken, so with several add-ins the name is not looked up in the others.
    const auto cookie = m_application->commandUi().firstCookie();
    if (!cookie)
        return failWith(error, "no add-in has given the host its callbacks");
    return callMethod(*cookie, method, wantStatus, error);
}

bool SwHostScript::callMethod(int cookie, const std::string& method, bool wantStatus, std::string& error)
{
    std::optional<int> status;
    const Result result = m_application->commandUi().call(cookie, method, status);
    host::TranscriptEvent event("result");
    event.set("line", m_line).set("method", method).set("result", result.name());
    if (!result.reason().empty())
        event.set("reason", result.reason());
    if (status)
        event.set("status", *status);
    // Written before the checks below, so a failed call is in the transcript too.
    event.emit();
    // Only a failure stops the line here, whereas the enable check in runCommand insists on Ok.
    if (result.isFailure())
        return failWith(error, "calling " + method + " failed: " + result.name() + " " + result.reason());
    // The method has already run by now, so status on a plain command such as ShowRevision carries
    // it out and then fails.
    if (wantStatus && !status)
        return failWith(error, method + " is not a status method");
    return true;
}

} // namespace kelto::sw
