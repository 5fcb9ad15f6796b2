/*
 * Writes the chain of registry values that leads from AutoCAD's current release to its current
 * product and that product's current profile, and returns the profile's key, under which a caller
 * can put further settings.
 */
#pragma once
#include "platform/win/RegistryStore.h"

#include <string>

// Registers a current AutoCAD profile under HKCU in `store`; its key.
inline std::string registerAcadProfile(kelto::win::RegistryStore& store)
{
    using kelto::win::RegistryRoot;
    const std::string autocad = "SOFTWARE\\Autodesk\\AutoCAD";
    const std::string product = autocad + "\\R22.0\\ACAD-1001:804";
    store.setValue(RegistryRoot::CurrentUser, autocad, "CurVer", std::string("R22.0"));
    store.setValue(RegistryRoot::CurrentUser, autocad + "\\R22.0", "CurVer", std::string("ACAD-1001:804"));
    // The profile name written here has to match the last part of the returned key, or settings
    // put there would belong to another profile.
    store.setValue(RegistryRoot::CurrentUser, product + "\\Profiles", "", std::string("<<Unnamed Profile>>"));
    return product + "\\Profiles\\<<Unnamed Profile>>";
}
