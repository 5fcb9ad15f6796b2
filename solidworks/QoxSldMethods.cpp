/*
 * Holds the interface's methods in one constant table and looks them up by name, with a linear
 * scan, or by dispatch id, with direct indexing. Both return a copy of the row, or nothing when
 * none fits.
 */
#include "solidworks/QoxSldMethods.h"

#include <strings.h>

namespace {

// Rows must stand in id order without gaps, since byId takes id - 1 as the index: id 17 reads
// kMethods[16], ToolbarUpdateUploadDrawing. kCount must match the rows, as one left unfilled would
// give byName a null name to compare.
constexpr QoxSldMethod kMethods[QoxSldMethods::kCount] = {
    {DispToolbarUpdate, "ToolbarUpdate", true},
    {DispImportComponent, "ImportComponent", false},
    {DispExportStandardPart, "ExportStandardPart", false},
    {DispSaveStandardPart, "SaveStandardPart", false},
    {DispLoadStandardPart, "LoadStandardPart", false},
    {DispUploadDocument, "UploadDocument", false},
    {DispDownPartInfo, "DownPartInfo", false},
    {DispDownloadDocument, "DownloadDocument", false},
    {DispUploadPartInfo, "UploadPartInfo", false},
    {DispRefPartMaterial, "RefPartMaterial", false},
    {DispSetSTPartInfo, "SetSTPartInfo", false},
    {DispLogonSys, "LogonSys", false},
    {DispExitSys, "ExitSys", false},
    {DispAttriMapping, "AttriMapping", false},
    {DispPLMAbout, "PLMAbout", false},
    {DispSignature, "Signature", false},
    {DispToolbarUpdateUploadDrawing, "ToolbarUpdateUploadDrawing", true},
    {DispToolbarUpdateUploadMaterial, "ToolbarUpdateUploadMaterial", true},
    {DispToolbarUpdateSignDrawing, "ToolbarUpdateSignDrawing", true},
    {DispToolbarUpdateRefPart, "ToolbarUpdateRefPart", true},
    {DispLoginPlm, "LoginPlm", false},
    {DispMatchFileMapping, "MatchFileMapping", false},
    {DispMaterialEdit, "MaterialEdit", false},
    {DispToolbarUpdateMaterialEdit, "ToolbarUpdateMaterialEdit", true},
};

} // namespace

namespace QoxSldMethods {

std::optional<QoxSldMethod> byName(const std::string& name)
{
    for (const QoxSldMethod& method : kMethods) {
        if (strcasecmp(method.name, name.c_str()) == 0)
            return method;
    }
    return std::nullopt;
}

std::optional<QoxSldMethod> byId(int dispatchId)
{
    // Ids 0 and 25 are refused here, so the index below stays within 0 to 23.
    if (dispatchId < 1 || dispatchId > kCount)
        return std::nullopt;
    return kMethods[dispatchId - 1];
}

} // namespace QoxSldMethods
