/*
 * Finds AutoCAD's installation folder, the values and files of its current user profile, and the
 * Java runtime's home by walking the registry key by key. releaseKey works out the versioned
 * product key, under the machine's root for the installation and under the user's for the profile,
 * and the other AutoCAD lookups build on it. No result is kept between calls, so a lookup walks
 * the keys again. A step that finds nothing gives an empty text, which is tested before a deeper
 * key is built from it.
 */
#include "shared/acadprofile/AcadProfile.h"

#include "platform/win/UserFolders.h"
#include "shared/acadprofile/FontSearch.h"

#include <cctype>

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;

namespace {

const std::string kAutocadKey = "SOFTWARE\\Autodesk\\AutoCAD";
const std::string kAutocadKey32 = "SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD";
const std::string kJavaKey = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const std::string kJavaKey32 = "SOFTWARE\\Wow6432Node\\JavaSoft\\Java Runtime Environment";
const std::string kUserProfile = "%USERPROFILE%";

} // namespace

// The store is held by reference and must outlive this object.
AcadProfile::AcadProfile(const kelto::win::RegistryStore& store) : m_store(store) {}

std::string AcadProfile::readRegistryText(RegistryRoot root, const std::string& key,
                                          const std::string& valueName) const
{
    RegistryData data;
    if (m_store.readValue(root, key, valueName, data) == RegistryStatus::Ok) {
        // A value that holds something other than text falls through to the subkeys like a missing
        // one. An empty text counts as found and is returned as it is.
        if (const auto* text = std::get_if<std::string>(&data))
            return *text;
    }
    std::vector<std::string> subkeys;
    // The first name in the store's own order is taken; releases are not compared to find the
    // newest.
    if (m_store.subkeyNames(root, key, subkeys) == RegistryStatus::Ok && !subkeys.empty())
        return subkeys.front();
    return {};
}

// The product key of the current release: two "CurVer" steps down.
std::string AcadProfile::releaseKey(RegistryRoot root, const std::string& rootKey) const
{
    const std::string release = readRegistryText(root, rootKey, "CurVer");
    if (release.empty())
        return {};
    const std::string product = readRegistryText(root, rootKey + "\\" + release, "CurVer");
    if (product.empty())
        return {};
    // With "CurVer" R24.0 under the root key and ACAD-4101:409 under that release, this gives
    // rootKey\R24.0\ACAD-4101:409.
    return rootKey + "\\" + release + "\\" + product;
}

std::string AcadProfile::acadLocation(const std::string& rootKey) const
{
    const std::string product = releaseKey(RegistryRoot::LocalMachine, rootKey);
    if (product.empty())
        return {};
    // Read straight from the store, not through readRegistryText: its fallback would return a
    // subkey's name, which the caller would take for a folder.
    RegistryData data;
    if (m_store.readValue(RegistryRoot::LocalMachine, product, "AcadLocation", data) != RegistryStatus::Ok)
        return {};
    const auto* text = std::get_if<std::string>(&data);
    return text ? *text : std::string();
}

std::string AcadProfile::autocadFolder() const
{
    const std::string folder = acadLocation(kAutocadKey);
    return folder.empty() ? acadLocation(kAutocadKey32) : folder;
}

std::string AcadProfile::acadProfileKey() const
{
    const std::string product = releaseKey(RegistryRoot::CurrentUser, kAutocadKey);
    if (product.empty())
        return {};
    const std::string profiles = product + "\\Profiles";
    // Without a readable value here, the first profile listed under "Profiles" stands for the
    // current one.
    const std::string current = readRegistryText(RegistryRoot::CurrentUser, profiles, "");
    return current.empty() ? std::string() : profiles + "\\" + current;
}

std::string AcadProfile::readAcadProfileValue(const std::string& valueName) const
{
    const std::string profile = acadProfileKey();
    if (profile.empty())
        return {};
    RegistryData data;
    if (m_store.readValue(RegistryRoot::CurrentUser, profile + "\\General", valueName, data) != RegistryStatus::Ok)
        return {};
    const auto* text = std::get_if<std::string>(&data);
    if (!text)
        return {};
    std::string value = *text;
    const std::string userProfile = kelto::win::environmentOr("USERPROFILE", kelto::win::environmentOr("HOME", ""));
    // The search resumes behind the inserted folder, so a folder that itself contains the token
    // cannot keep the loop running. With C:\Users\me, "%USERPROFILE%\Plotters" becomes
    // "C:\Users\me\Plotters"; the token is matched in this exact case.
    for (auto at = value.find(kUserProfile); at != std::string::npos;
         at = value.find(kUserProfile, at + userProfile.size()))
        value.replace(at, kUserProfile.size(), userProfile);
    return value;
}

std::string AcadProfile::readEditorValue(const std::string& valueName) const
{
    const std::string profile = acadProfileKey();
    RegistryData data;
    // The empty test comes first, so that no key starting at "\Editor Configuration" is read when
    // there is no profile.
    if (profile.empty() || m_store.readValue(RegistryRoot::CurrentUser, profile + "\\Editor Configuration",
                                             valueName, data) != RegistryStatus::Ok)
        return {};
    const auto* text = std::get_if<std::string>(&data);
    return text ? *text : std::string();
}

std::string AcadProfile::findInAcadProfileFolder(const std::string& folderValueName, const std::string& fileName) const
{
    const std::string folder = readAcadProfileValue(folderValueName);
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + fileName;
    return FontSearch::isReadableFile(path) ? path : std::string();
}

std::optional<std::string> AcadProfile::findPlotterFile(const std::string& name) const
{
    // "A1.pc3" gives ".PC3" whatever its case; a name shorter than four characters is compared
    // whole and so matches no kind.
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    for (char& c : extension)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (extension == ".PC3")
        return findInAcadProfileFolder("PrinterConfigDir", name);
    if (extension == ".STB" || extension == ".CTB")
        return findInAcadProfileFolder("PrinterStyleSheetDir", name);
    if (extension == ".PMP")
        return findInAcadProfileFolder("PrinterDescDir", name);
    // No value means "not a plotter file", which lets FontSearch::hostFile go on searching. A
    // plotter file that is not found gives an empty text instead, and that ends the search there.
    return std::nullopt;
}

std::string AcadProfile::javaHome() const
{
    // A key without a usable version or "JavaHome" does not end the search; the second key is
    // still tried.
    for (const std::string& key : {kJavaKey, kJavaKey32}) {
        RegistryData data;
        if (m_store.readValue(RegistryRoot::LocalMachine, key, "CurrentVersion", data) != RegistryStatus::Ok)
            continue;
        const auto* version = std::get_if<std::string>(&data);
        if (!version || version->empty())
            continue;
        RegistryData home;
        if (m_store.readValue(RegistryRoot::LocalMachine, key + "\\" + *version, "JavaHome", home) == RegistryStatus::Ok)
            if (const auto* text = std::get_if<std::string>(&home))
                return *text;
    }
    return {};
}
