#pragma once
#include <optional>
#include <string>

// The methods of the add-in's automation interface, which SolidWorks calls
// by name from the add-in's menus and toolbar: each has a fixed dispatch id;
// status methods answer whether a button is enabled, command methods act.
// The dispatch ids, in the interface's order.
enum QoxSldDispatchId : int {
    DispToolbarUpdate = 1,
    DispImportComponent = 2,
    DispExportStandardPart = 3,
    DispSaveStandardPart = 4,
    DispLoadStandardPart = 5,
    DispUploadDocument = 6,
    DispDownPartInfo = 7,
    DispDownloadDocument = 8,
    DispUploadPartInfo = 9,
    DispRefPartMaterial = 10,
    DispSetSTPartInfo = 11,
    DispLogonSys = 12,
    DispExitSys = 13,
    DispAttriMapping = 14,
    DispPLMAbout = 15,
    DispSignature = 16,
    DispToolbarUpdateUploadDrawing = 17,
    DispToolbarUpdateUploadMaterial = 18,
    DispToolbarUpdateSignDrawing = 19,
    DispToolbarUpdateRefPart = 20,
    DispLoginPlm = 21,
    DispMatchFileMapping = 22,
    DispMaterialEdit = 23,
    DispToolbarUpdateMaterialEdit = 24,
};

struct QoxSldMethod {
    int dispatchId;
    const char* name;
    bool isStatus;
};

namespace QoxSldMethods {

inline constexpr int kCount = 24;

// The method of that name (compared without regard to case, as dispatch
// names are); nothing when there is none.
std::optional<QoxSldMethod> byName(const std::string& name);
std::optional<QoxSldMethod> byId(int dispatchId);

} // namespace QoxSldMethods
