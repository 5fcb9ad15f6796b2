#pragma once
#include "platform/win/RegistryStore.h"

#include <optional>
#include <string>

// Where an installed AutoCAD keeps what the drawing programs look for: its
// installation folder and its current user profile's folders, read from the
// registry as the drawing programs read them. One place for the converter
// and the viewer.
//
// Every read is a registry text that falls back on the key's first subkey
// when the value is missing (so a missing "CurVer" takes the first release
// listed); every lookup fails quietly to an empty text.
class AcadProfile {
public:
    explicit AcadProfile(const kelto::win::RegistryStore& store);

    // The value, else the key's first subkey; empty when neither is there.
    std::string readRegistryText(kelto::win::RegistryRoot root, const std::string& key,
                                 const std::string& valueName) const;
    // "CurVer" of `rootKey` (under HKLM), its "CurVer", then "AcadLocation".
    std::string acadLocation(const std::string& rootKey) const;
    // The installation folder: the plain key, else the 32-bit programs'
    // "WOW6432Node" key.
    std::string autocadFolder() const;
    // The current profile's key under HKCU, or empty.
    std::string acadProfileKey() const;
    // A value of the profile's "General" key with every "%USERPROFILE%"
    // replaced by USERPROFILE (HOME when that is unset).
    std::string readAcadProfileValue(const std::string& valueName) const;
    // A value of the profile's "Editor Configuration" key ("FontMappingFile").
    std::string readEditorValue(const std::string& valueName) const;
    // The folder named by a profile value plus the file, when that file can
    // be read; else empty.
    std::string findInAcadProfileFolder(const std::string& folderValueName, const std::string& fileName) const;
    // A plotter file (".pc3", ".ctb", ".stb", ".pmp") from the profile folder
    // that holds its kind: the path or empty; none for any other name.
    std::optional<std::string> findPlotterFile(const std::string& name) const;
    // The Java runtime's "JavaHome" (its SHX fonts lie in "bin"), or empty.
    std::string javaHome() const;

private:
    std::string releaseKey(kelto::win::RegistryRoot root, const std::string& rootKey) const;

    const kelto::win::RegistryStore& m_store;
};
