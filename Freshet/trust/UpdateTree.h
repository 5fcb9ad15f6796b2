#pragma once
#include <array>

// The names of the update tree and of the updater's own files, in one place
// for the updater, its administrator window and the codesign tool. Relative
// paths here use "/"; the manifest's own paths use "\" (ManifestPath).
namespace UpdateTree {

// The updater's folder below the install root, and its program there.
inline constexpr const char* kUpdateFolder = "common/Update";
inline constexpr const char* kProgramName = "Updater";

// Beside the program.
inline constexpr const char* kManifest = "settings.ini";
inline constexpr const char* kConfiguration = "UpdateConfig.xml";
inline constexpr const char* kTexts = "Updater_res.ini";
inline constexpr const char* kLog = "LogUpdate.txt";
inline constexpr const char* kWorkFolder = "TempUpdate";
inline constexpr const char* kSigners = "Signers";
// The signed list of the tree's files, beside the program on a reference
// workstation and beside the manifest on the server.
inline constexpr const char* kCodeList = "CodeList.sig";
// In the work folder.
inline constexpr const char* kRunLock = "UpdateLock";

// What beside the program decides what the updater trusts, does or says: no
// update item may write any of them, whatever the layout.
inline constexpr std::array<const char*, 7> kOwnFiles{kManifest, kConfiguration, kTexts, kLog,
                                                      kWorkFolder, kSigners, kCodeList};

} // namespace UpdateTree
