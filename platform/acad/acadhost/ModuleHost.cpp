/*
 * Takes modules through their life in the host. load opens the library, checks its exports, gives
 * it an id, attaches and initialises it, and only then puts it into m_loaded; unloadAll takes
 * modules out again through unload and release. The attach hook, entry function and detach hook
 * are called through ActiveModule::call with the module's id. m_loaded keeps load order, which
 * unloading reverses, and the same list decides which modules hear of a new drawing.
 */
#include "platform/acad/acadhost/ModuleHost.h"

#include "platform/acad/Application.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/ContextMenus.h"
#include "platform/acad/Document.h"
#include "platform/acad/DocumentManager.h"
#include "platform/hostscript/ScriptFailure.h"
#include "platform/hostscript/TranscriptEvent.h"

namespace kelto::acad {

using host::failWith;

namespace {

void recordFault(ModuleId module, const std::string& reason)
{
    host::TranscriptEvent("fault").set("module", module).set("call", "unload").set("reason", reason).emit();
}

void recordModule(const char* event, const std::string& path, ModuleId id, const std::string& result)
{
    host::TranscriptEvent(event).set("module", path).set("id", id).set("result", result).emit();
}

} // namespace

ModuleHost::ModuleHost()
{
    // The listener holds `this`, so the destructor has to clear it before the host goes.
    Application::instance().documentManager().setLoadListener(
        [this](Document& document) { announceDrawing(document); });
}

ModuleHost::~ModuleHost()
{
    std::string ignored;
    // A destructor cannot report a refusal, so the reason is dropped. The listener is cleared only
    // afterwards, so a drawing loaded during unloading still reaches the remaining modules.
    unloadAll(ignored);
    Application::instance().documentManager().setLoadListener(nullptr);
}

bool ModuleHost::startupModules(const win::RegistryStore& store, std::vector<std::string>& paths,
                                std::string& error)
{
    std::vector<std::string> applications;
    const auto listed = store.subkeyNames(win::RegistryRoot::LocalMachine, kApplicationsKey, applications, &error);
    // Only a failed read stops here; with no application names the result is an empty list and
    // success.
    if (listed == win::RegistryStatus::Failed)
        return false;
    paths.clear();
    for (const std::string& application : applications) {
        const std::string key = std::string(kApplicationsKey) + "\\" + application;
        win::RegistryData controls;
        if (store.readValue(win::RegistryRoot::LocalMachine, key, "LOADCTRLS", controls, &error)
                == win::RegistryStatus::Failed)
            return false;
        // An application is passed over when the value is not a 32-bit number or has the start-up
        // bit clear: 14 & 2 is 2 and loads, 4 & 2 is 0 and does not.
        const auto* bits = std::get_if<std::uint32_t>(&controls);
        if (!bits || (*bits & kLoadAtStartup) == 0)
            continue;
        win::RegistryData loader;
        if (store.readValue(win::RegistryRoot::LocalMachine, key, "LOADER", loader, &error)
            != win::RegistryStatus::Ok)
            return failWith(error, "the application " + application + " names no module: " + error);
        const auto* path = std::get_if<std::string>(&loader);
        if (!path || path->empty())
            return failWith(error, "the application " + application + " names no module");
        paths.push_back(*path);
    }
    return true;
}

bool ModuleHost::checkExports(LoadedModule& module, std::string& error)
{
    std::string reason;
    module.entry = module.library.function<EntryFunction>(kEntryExport, &reason);
    if (!module.entry)
        return failWith(error, "the module " + module.path + " has no entry function " + kEntryExport);
    const auto version = module.library.function<ApiVersionFunction>(kApiVersionExport, &reason);
    if (!version)
        return failWith(error, "the module " + module.path + " tells no interface version (" + kApiVersionExport
                                   + ")");
    const int built = version();
    if (built != kModuleApiVersion)
        return failWith(error, "the module " + module.path + " was built for interface version "
                                   + std::to_string(built) + "; this host offers version "
                                   + std::to_string(kModuleApiVersion));
    module.detach = module.library.function<DetachFunction>(kDetachExport);
    return true;
}

bool ModuleHost::load(const std::string& path, std::string& error)
{
    auto module = std::make_unique<LoadedModule>();
    module->path = path;
    std::string reason;
    if (!module->library.load(path, &reason))
        return failWith(error, "the module " + path + " does not load: " + reason);
    if (!checkExports(*module, error))
        return false;
    // Ids are not reused: if module 1 refuses to attach, the next one gets 2.
    module->id = m_nextId++;
    const auto attach = module->library.function<AttachFunction>(kAttachExport);
    // Starts at 1 so that a module without an attach hook is accepted.
    int attached = 1;
    if (attach && !ActiveModule::call(module->id, "attach", [&] { attached = attach(); }))
        attached = 0;
    if (attached == 0) {
        recordModule("load", path, module->id, "refused");
        return failWith(error, "the module " + path + " refused to attach");
    }
    if (sendMessage(*module, AppMessage::Init) != kEntryOk) {
        // The module may have registered things before it refused, so they are taken back before
        // its library goes with `module`.
        release(*module);
        recordModule("load", path, module->id, "refused");
        return failWith(error, "the module " + path + " refused to initialise");
    }
    recordModule("load", path, module->id, "ok");
    // From here the list owns the module, hence back() below. A drawing loaded during init was
    // announced without this module, but the loop reaches it among the open documents.
    m_loaded.push_back(std::move(module));
    DocumentManager& documents = Application::instance().documentManager();
    Document* current = documents.curDocument();
    for (Document* document : documents.documents()) {
        // The entry function receives no document, so each one is made current for its message;
        // the earlier current document is put back after the loop.
        documents.makeCurrent(document);
        sendMessage(*m_loaded.back(), AppMessage::LoadDrawing);
    }
    documents.makeCurrent(current);
    return true;
}

int ModuleHost::sendMessage(const LoadedModule& module, AppMessage message)
{
    const Document* document = Application::instance().documentManager().curDocument();
    // Stays an error when the call gets no result from the entry function, so such an init or
    // unload counts as refused.
    int result = kEntryError;
    ActiveModule::call(module.id, appMessageName(message),
                       [&] { result = module.entry(static_cast<int>(message), module.id); });
    host::TranscriptEvent("message")
        .set("module", module.id)
        .set("message", appMessageName(message))
        .set("document", document ? document->fileName() : std::string())
        .set("result", result)
        .emit();
    return result;
}

void ModuleHost::announceDrawing(Document&)
{
    for (const auto& module : m_loaded)
        sendMessage(*module, AppMessage::LoadDrawing);
}

void ModuleHost::release(LoadedModule& module)
{
    // The hook runs first, so that the module can withdraw its own registrations; what is still
    // there afterwards is removed and recorded as a fault.
    if (module.detach)
        ActiveModule::call(module.id, "detach", module.detach);
    Application& application = Application::instance();
    for (const std::string& group : application.commandStack().removeModule(module.id))
        recordFault(module.id, "left the command group " + group + " registered");
    if (const int menus = application.contextMenus().removeModule(module.id))
        recordFault(module.id, "left " + std::to_string(menus) + " context menu(s) registered");
    if (const int reactors = application.documentManager().removeModule(module.id))
        recordFault(module.id, "left " + std::to_string(reactors) + " document reactor(s) registered");
}

bool ModuleHost::unload(LoadedModule& module, std::string& error)
{
    if (sendMessage(module, AppMessage::Unload) != kEntryOk) {
        recordModule("unload", module.path, module.id, "refused");
        module.library.keepLoaded();
        return failWith(error, "the module " + module.path + " refused to unload");
    }
    release(module);
    recordModule("unload", module.path, module.id, "ok");
    return true;
}

bool ModuleHost::unloadAll(std::string& error)
{
    bool allDone = true;
    std::vector<std::unique_ptr<LoadedModule>> kept;
    while (!m_loaded.empty()) {
        // The module leaves the list before it is told to unload; unless it refuses, its library
        // goes with it at the end of the pass, after release.
        std::unique_ptr<LoadedModule> module = std::move(m_loaded.back());
        m_loaded.pop_back();
        if (!unload(*module, error)) {
            allDone = false;
            // Inserting at the front restores load order: if 1 and 3 of 1, 2, 3 refuse, kept
            // becomes {3}, then {1, 3}.
            kept.insert(kept.begin(), std::move(module));
        }
    }
    m_loaded = std::move(kept);
    return allDone;
}

} // namespace kelto::acad
