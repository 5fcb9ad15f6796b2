#pragma once
#include "platform/sldworks/Result.h"
#include "platform/win/RegistryStore.h"

#include <string>

// The add-in's registration: its two ProgIDs, its class key (module,
// apartment threading, type library), SolidWorks' add-in key (not loaded at
// start-up, with description and title) and the type library's record.
//
// The class key, its "Programmable" key and the add-in key are replaced:
// cleared with everything below them before they are written, and removed
// whole on unregistration. "CLSID", "SOFTWARE", "SolidWorks" and "AddIns"
// are kept: unregistration never removes them.
class SolidbridgeRegistration {
public:
    explicit SolidbridgeRegistration(kelto::win::RegistryStore store);

    // `modulePath` is the module's own full path.
    kelto::sw::Result registerServer(const std::string& modulePath);
    kelto::sw::Result unregisterServer();

private:
    bool writeProgIds(std::string& error);
    bool writeClass(const std::string& modulePath, std::string& error);
    bool writeAddin(std::string& error);
    bool writeTypeLibrary(const std::string& modulePath, std::string& error);
    bool removeTypeLibrary(std::string& error);
    bool set(kelto::win::RegistryRoot root, const std::string& key, const std::string& name,
             const kelto::win::RegistryData& data, std::string& error);
    bool remove(kelto::win::RegistryRoot root, const std::string& key, std::string& error);

    kelto::win::RegistryStore m_store;
};
