/*
 * Writes and removes the registry keys through which the add-in is found, in four groups: ProgIDs,
 * class, SolidWorks add-in and type library. The steps are chained with &&, so the first that
 * fails ends the run, and the shared error string becomes the result's reason. Keys handled before
 * that point stay as they are; nothing is rolled back. Since an absent key counts as removed,
 * registering and unregistering can both be repeated.
 */
#include "solidworks/SolidbridgeRegistration.h"

#include "solidworks/SolidbridgeLib.h"

#include <cstdint>

using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;

namespace {

const std::string kClassKey = std::string("CLSID\\") + SOLIDBRIDGELib::kClassId;
const std::string kAddinKey = std::string("SOFTWARE\\SolidWorks\\AddIns\\") + SOLIDBRIDGELib::kClassId;
const std::string kTypeLibraryKey = std::string("TypeLib\\") + SOLIDBRIDGELib::kLibraryId;
// Built from kTypeLibraryKey, so it must stay below it: these strings are initialised in the order
// they are written. It ends in the version, 1.0.
const std::string kTypeLibraryVersionKey = kTypeLibraryKey + "\\" + SOLIDBRIDGELib::kLibraryVersion;
// Below the version: the library's locale in hexadecimal and the platform,
// as type libraries are recorded.
const std::string kTypeLibraryModuleKey = kTypeLibraryVersionKey + "\\409\\linux64";

constexpr std::uint32_t kNotLoadedAtStartup = 0;

// The error text is used only on failure; a success carries none.
kelto::sw::Result outcome(bool done, const std::string& error)
{
    return done ? kelto::sw::Result::ok() : kelto::sw::Result::failure(kelto::sw::Fault::Failed, error);
}

} // namespace

SolidbridgeRegistration::SolidbridgeRegistration(kelto::win::RegistryStore store)
    : m_store(std::move(store))
{
}

// modulePath goes into two records, the class's InprocServer32 and the type library's, so both
// name the same file.
kelto::sw::Result SolidbridgeRegistration::registerServer(const std::string& modulePath)
{
    std::string error;
    const bool done = writeProgIds(error) && writeClass(modulePath, error) && writeAddin(error)
                      && writeTypeLibrary(modulePath, error);
    return outcome(done, error);
}

kelto::sw::Result SolidbridgeRegistration::unregisterServer()
{
    std::string error;
    const bool done = remove(RegistryRoot::ClassesRoot, SOLIDBRIDGELib::kProgId, error)
                      && remove(RegistryRoot::ClassesRoot, SOLIDBRIDGELib::kVersionIndependentProgId, error)
                      && remove(RegistryRoot::ClassesRoot, kClassKey, error)
                      && remove(RegistryRoot::LocalMachine, kAddinKey, error) && removeTypeLibrary(error);
    return outcome(done, error);
}

bool SolidbridgeRegistration::writeProgIds(std::string& error)
{
    const std::string progId = SOLIDBRIDGELib::kProgId;
    const std::string independent = SOLIDBRIDGELib::kVersionIndependentProgId;
    // These keys are written over without being cleared first, unlike the class and add-in keys.
    // CurVer leads from the version-independent ProgID to the versioned one.
    return set(RegistryRoot::ClassesRoot, progId, "", std::string(SOLIDBRIDGELib::kClassName), error)
           && set(RegistryRoot::ClassesRoot, progId + "\\CLSID", "", std::string(SOLIDBRIDGELib::kClassId), error)
           && set(RegistryRoot::ClassesRoot, independent, "", std::string(SOLIDBRIDGELib::kClassName), error)
           && set(RegistryRoot::ClassesRoot, independent + "\\CLSID", "", std::string(SOLIDBRIDGELib::kClassId), error)
           && set(RegistryRoot::ClassesRoot, independent + "\\CurVer", "", progId, error);
}

bool SolidbridgeRegistration::writeClass(const std::string& modulePath, std::string& error)
{
    const std::string server = kClassKey + "\\InprocServer32";
    // Clearing keeps values of an earlier registration, such as an old module path, from
    // surviving. It must come before the sets, which it would otherwise undo.
    return remove(RegistryRoot::ClassesRoot, kClassKey, error)
           && set(RegistryRoot::ClassesRoot, kClassKey, "", std::string(SOLIDBRIDGELib::kClassName), error)
           && set(RegistryRoot::ClassesRoot, kClassKey + "\\ProgID", "", std::string(SOLIDBRIDGELib::kProgId), error)
           && set(RegistryRoot::ClassesRoot, kClassKey + "\\VersionIndependentProgID", "",
                  std::string(SOLIDBRIDGELib::kVersionIndependentProgId), error)
           && m_store.createKey(RegistryRoot::ClassesRoot, kClassKey + "\\Programmable", &error) == RegistryStatus::Ok
           && set(RegistryRoot::ClassesRoot, server, "", modulePath, error)
           && set(RegistryRoot::ClassesRoot, server, "ThreadingModel", std::string("Apartment"), error)
           && set(RegistryRoot::ClassesRoot, kClassKey + "\\TypeLib", "",
                  std::string(SOLIDBRIDGELib::kLibraryIdAsRegistered), error);
}

bool SolidbridgeRegistration::writeAddin(std::string& error)
{
    // The add-in key lies under LocalMachine, unlike the other groups under ClassesRoot, so this
    // step can fail on its own where that root cannot be written.
    return remove(RegistryRoot::LocalMachine, kAddinKey, error)
           && set(RegistryRoot::LocalMachine, kAddinKey, "", kNotLoadedAtStartup, error)
           && set(RegistryRoot::LocalMachine, kAddinKey, "Description", std::string("Solidbridge AddIn"), error)
           && set(RegistryRoot::LocalMachine, kAddinKey, "Title", std::string("Solidbridge"), error);
}

bool SolidbridgeRegistration::writeTypeLibrary(const std::string& modulePath, std::string& error)
{
    // Only this version's key is cleared, so other versions recorded under the same library id
    // stay.
    return remove(RegistryRoot::ClassesRoot, kTypeLibraryVersionKey, error)
           && set(RegistryRoot::ClassesRoot, kTypeLibraryVersionKey, "",
                  std::string(SOLIDBRIDGELib::kLibraryHelpString), error)
           && set(RegistryRoot::ClassesRoot, kTypeLibraryModuleKey, "", modulePath, error);
}

bool SolidbridgeRegistration::removeTypeLibrary(std::string& error)
{
    if (!remove(RegistryRoot::ClassesRoot, kTypeLibraryVersionKey, error))
        return false;
    // The library's key goes with its last version.
    std::vector<std::string> versions;
    // Asked after this version's key is gone, so the list holds only what remains: with a 1.1
    // still there the library key is kept, with an empty list it is removed.
    const RegistryStatus listed = m_store.subkeyNames(RegistryRoot::ClassesRoot, kTypeLibraryKey, versions, &error);
    if (listed == RegistryStatus::Failed)
        return false;
    // A library key that is already absent is as good as removed.
    return listed == RegistryStatus::NotFound || !versions.empty()
           || remove(RegistryRoot::ClassesRoot, kTypeLibraryKey, error);
}

bool SolidbridgeRegistration::set(RegistryRoot root, const std::string& key, const std::string& name,
                                  const kelto::win::RegistryData& data, std::string& error)
{
    return m_store.setValue(root, key, name, data, &error) == RegistryStatus::Ok;
}

bool SolidbridgeRegistration::remove(RegistryRoot root, const std::string& key, std::string& error)
{
    // NotFound passes as success, which lets a first registration clear keys that do not exist
    // yet.
    return m_store.deleteKey(root, key, &error) != RegistryStatus::Failed;
}
