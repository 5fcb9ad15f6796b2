/*
 * Keeps the one shared context and reads the version of the plug-in's own file.
 */
#include "KeltoPlatform/Draftlink/CadAppContext.h"

#include "platform/win/ModulePath.h"
#include "platform/win/VersionInfo.h"

CadAppContext& CadAppContext::instance()
{
    static CadAppContext context;
    return context;
}

std::string CadAppContext::getHostFileVersion()
{
    // The address of a function compiled into this module leads to the plug-in's file rather than
    // to the host's executable.
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&CadAppContext::instance));
    return module.empty() ? std::string() : kelto::win::moduleFileVersion(module);
}
