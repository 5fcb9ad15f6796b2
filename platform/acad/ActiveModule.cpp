/*
 * Keeps the id of the module whose code is running in one process-wide variable. A Scope saves the
 * old id and puts it back when it ends, so nested calls unwind correctly; call() adds a barrier
 * that turns an escaping exception into a "fault" event.
 */
#include "platform/acad/ActiveModule.h"

#include "platform/hostscript/TranscriptEvent.h"

#include <exception>

namespace kelto::acad {
namespace {

ModuleId& currentModule()
{
    static ModuleId module = 0;
    return module;
}

} // namespace

ModuleId ActiveModule::current()
{
    return currentModule();
}

bool ActiveModule::call(ModuleId module, const std::string& what, const std::function<void()>& body)
{
    // Lives until the function returns, so the id is restored after an exception too, and the
    // fault event is still emitted within the module's scope.
    const Scope scope(module);
    std::string reason;
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "an exception that is not a standard one";
    }
    host::TranscriptEvent("fault").set("module", module).set("call", what).set("reason", reason).emit();
    return false;
}

// The initializer reads the old id before the body overwrites it.
ActiveModule::Scope::Scope(ModuleId module)
    : m_previous(currentModule())
{
    currentModule() = module;
}

ActiveModule::Scope::~Scope()
{
    currentModule() = m_previous;
}

} // namespace kelto::acad
