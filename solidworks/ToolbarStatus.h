#pragma once

namespace kelto::sw {
class SldWorks;
}

// Whether a button of the add-in is enabled (1) or not (0), by the type of
// SolidWorks' active document: some buttons always, others for parts and
// assemblies, or drawings. With no application or no active document only
// the unconditional ones are enabled.
namespace ToolbarStatus {

// `dispatchId` is a status method's id; any other id gives 0.
int of(int dispatchId, kelto::sw::SldWorks* sldWorks);

} // namespace ToolbarStatus
