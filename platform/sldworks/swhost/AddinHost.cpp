/*
 * Finds add-ins in the registry, loads each module, connects the object its class factory makes,
 * and takes them down in reverse. registeredAddin resolves a class id to a module path; load makes
 * that an entry of m_loaded only when every step has succeeded, and unloadAll drains the list. The
 * cookie given at connect ties an add-in to its commands in the application's command UI, so it is
 * also the key for forgetting them. Objects must be released before the module that holds their
 * code, which governs the order of members and locals here.
 */
#include "platform/sldworks/swhost/AddinHost.h"

#include "platform/sldworks/ClassFactory.h"
#include "platform/sldworks/DeniedApplication.h"
#include "platform/sldworks/ModuleExports.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/sldworks/SwAddin.h"
#include "platform/hostscript/ScriptFailure.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <filesystem>

namespace kelto::sw {

using host::failWith;

namespace {

std::string failureText(const Result& result)
{
    return result.reason().empty() ? result.name() : result.name() + " (" + result.reason() + ")";
}

} // namespace

// Members in this order, so the object goes before its module.
struct AddinHost::LoadedAddin {
    win::SharedModule module;
    AddinSource source;
    int cookie = 0;
    std::shared_ptr<SwAddin> addin;
};

AddinHost::AddinHost(std::shared_ptr<SldWorks> application)
    : m_application(std::move(application))
{
}

// Add-ins still loaded are disconnected while m_application is alive, since members are destroyed
// only after this body; a failure has nowhere to be reported.
AddinHost::~AddinHost()
{
    std::string ignored;
    unloadAll(ignored);
}

bool AddinHost::registeredAddin(const win::RegistryStore& store, const std::string& classId, AddinSource& addin,
                                std::string& error)
{
    if (store.keyExists(win::RegistryRoot::LocalMachine, std::string(kAddinsKey) + "\\" + classId, &error)
        != win::RegistryStatus::Ok)
        return failWith(error, "the add-in " + classId + " is not registered: " + error);
    win::RegistryData module;
    const std::string serverKey = "CLSID\\" + classId + "\\InprocServer32";
    if (store.readValue(win::RegistryRoot::ClassesRoot, serverKey, "", module, &error) != win::RegistryStatus::Ok)
        return failWith(error, "the class " + classId + " names no module: " + error);
    const auto* path = std::get_if<std::string>(&module);
    if (!path || path->empty())
        return failWith(error, "the class " + classId + " names no module");
    addin = AddinSource{*path, classId};
    return true;
}

bool AddinHost::registeredAddins(const win::RegistryStore& store, std::vector<AddinSource>& addins,
                                 std::string& error)
{
    std::vector<std::string> classIds;
    const auto status = store.subkeyNames(win::RegistryRoot::LocalMachine, kAddinsKey, classIds, &error);
    // Only Failed ends the search. Any other status goes on with the ids found, so an empty list
    // is still a success.
    if (status == win::RegistryStatus::Failed)
        return false;
    addins.clear();
    for (const std::string& classId : classIds) {
        AddinSource addin;
        std::string reason;
        std::error_code missing;
        if (registeredAddin(store, classId, addin, reason)) {
            // This form of exists does not throw: a path that cannot be examined counts as missing
            // and is skipped.
            if (std::filesystem::exists(addin.module, missing)) {
                addins.push_back(addin);
                continue;
            }
            reason = "the module " + addin.module + " of the class " + classId + " is missing";
        }
        // A stale key (its class unregistered, its module gone) stops no
        // other add-in.
        host::TranscriptEvent("skip").set("class", classId).set("reason", reason).emit();
    }
    return true;
}

bool AddinHost::registerModule(const std::string& path, bool unregister, std::string& error)
{
    const char* entryPoint = unregister ? kDllUnregisterServer : kDllRegisterServer;
    win::SharedModule module;
    if (!module.load(path, &error))
        return false;
    const auto function = module.function<DllRegisterServerFunction>(entryPoint, &error);
    if (!function)
        return false;
    const Result result = Result::fromCode(function());
    host::TranscriptEvent("register").set("module", path).set("call", entryPoint).set("result", result.name()).emit();
    if (result.isOk())
        return true;
    std::string why = std::string(entryPoint) + " failed: " + failureText(result);
    // The module's own cause, when it tells one.
    const auto errorText = module.function<DllRegisterErrorTextFunction>(kDllRegisterErrorText);
    // The text is copied into why while the module is still loaded, as the pointer may lead into
    // the module's own memory.
    const char* cause = errorText ? errorText() : nullptr;
    if (cause && *cause)
        why += std::string(": ") + cause;
    return failWith(error, why);
}

bool AddinHost::load(const AddinSource& source, std::string& error)
{
    auto loaded = std::make_unique<LoadedAddin>();
    loaded->source = source;
    if (!loaded->module.load(source.module, &error))
        return false;
    // Both exports are checked before any object is made, so unload can call DllCanUnloadNow
    // without testing for null.
    const auto getClassObject = loaded->module.function<DllGetClassObjectFunction>(kDllGetClassObject, &error);
    if (!getClassObject || !loaded->module.function<DllCanUnloadNowFunction>(kDllCanUnloadNow, &error))
        return false;

    // These locals are declared after loaded, so on an early return they are released first, while
    // the module is still there.
    std::shared_ptr<Unknown> factoryObject;
    Result result = Result::fromCode(getClassObject(source.classId.c_str(), ClassFactory::kInterfaceId,
                                                    &factoryObject));
    std::shared_ptr<ClassFactory> factory;
    if (result.isOk())
        result = queryInterface(factoryObject, factory);
    if (!result.isOk())
        return failWith(error, "the module has no class " + source.classId + ": " + failureText(result));
    std::shared_ptr<Unknown> object;
    result = factory->CreateInstance(SwAddin::kInterfaceId, object);
    if (result.isOk())
        result = queryInterface(object, loaded->addin);
    if (!result.isOk())
        return failWith(error, "the class " + source.classId + " makes no add-in: " + failureText(result));

    // A cookie is used up even when the connect fails: if the first add-in got 1 and failed, the
    // next gets 2.
    loaded->cookie = m_nextCookie++;
    std::shared_ptr<Unknown> application = m_application;
    if (m_denyNextConnect)
        application = std::make_shared<DeniedApplication>();
    // Cleared whatever the outcome of this connect; a load that fails before this point leaves it
    // set for the next.
    m_denyNextConnect = false;
    bool connected = false;
    result = loaded->addin->ConnectToSW(application, loaded->cookie, &connected);
    host::TranscriptEvent("connect")
        .set("module", source.module)
        .set("class", source.classId)
        .set("cookie", loaded->cookie)
        .set("result", result.name())
        .set("connected", connected)
        .emit();
    // An Ok result with connected still false is a failure too. The entry is dropped, and its
    // cookie is forgotten in the command UI.
    if (!result.isOk() || !connected) {
        m_application->commandUi().forget(loaded->cookie);
        return failWith(error, "the add-in did not connect: " + failureText(result));
    }
    m_loaded.push_back(std::move(loaded));
    return true;
}

bool AddinHost::unload(LoadedAddin& addin, std::string& error)
{
    bool disconnected = false;
    const Result result = addin.addin->DisconnectFromSW(&disconnected);
    m_application->commandUi().forget(addin.cookie);
    // Released before DllCanUnloadNow is asked, since a module that counts its live objects would
    // otherwise still count this one.
    addin.addin.reset();
    // A module whose objects are still in use stays loaded: its code must
    // outlive them.
    const auto canUnload = addin.module.function<DllCanUnloadNowFunction>(kDllCanUnloadNow);
    const Result unloadable = Result::fromCode(canUnload());
    host::TranscriptEvent("disconnect")
        .set("class", addin.source.classId)
        .set("cookie", addin.cookie)
        .set("result", result.name())
        .set("disconnected", disconnected)
        .set("canUnload", unloadable.isOk())
        .emit();
    if (!unloadable.isOk())
        addin.module.keepLoaded();
    return (result.isOk() && disconnected)
        || failWith(error, "the add-in did not disconnect: " + failureText(result));
}

// Goes on after a failure, so one add-in does not keep the others loaded. Each failure overwrites
// error: if the add-ins with cookies 3 and 1 fail, the caller gets the reason of 1.
bool AddinHost::unloadAll(std::string& error)
{
    bool allDone = true;
    while (!m_loaded.empty()) {
        std::string reason;
        if (!unload(*m_loaded.back(), reason)) {
            error = reason;
            allDone = false;
        }
        m_loaded.pop_back();
    }
    return allDone;
}

} // namespace kelto::sw
