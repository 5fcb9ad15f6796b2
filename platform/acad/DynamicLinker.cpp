/*
 * Keeps a set of case-folded module names, so "Tools.arx" and "TOOLS.ARX" are one module; no code
 * is loaded.
 */
#include "platform/acad/DynamicLinker.h"

#include "platform/acad/CallEvent.h"
#include "platform/win/CaseInsensitive.h"

namespace kelto::acad {

bool DynamicLinker::loadModule(const std::string& name, bool printMessages, bool asCommand)
{
    CallEvent call("DynamicLinker", "loadModule");
    call.arg(name).arg(printMessages).arg(asCommand);
    if (name.empty()) {
        call.finish(Status::InvalidInput);
        return false;
    }
    // A set holds no count: loading a name twice still succeeds, and one unload clears it.
    m_loaded.insert(win::foldCase(name));
    call.finish(Status::Ok);
    return true;
}

bool DynamicLinker::unloadModule(const std::string& name, bool asCommand)
{
    CallEvent call("DynamicLinker", "unloadModule");
    call.arg(name).arg(asCommand);
    // erase returns how many names went, 0 or 1, which decides the result.
    const bool loaded = m_loaded.erase(win::foldCase(name)) > 0;
    call.finish(loaded ? Status::Ok : Status::KeyNotFound);
    return loaded;
}

bool DynamicLinker::isLoaded(const std::string& name) const
{
    return m_loaded.count(win::foldCase(name)) > 0;
}

} // namespace kelto::acad
