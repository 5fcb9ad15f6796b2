#pragma once
#include "platform/sldworks/DocumentType.h"

#include <memory>
#include <vector>

namespace kelto::sw {
class Component2;
class ModelDoc2;
class SldWorks;
} // namespace kelto::sw

// What one step of reading or writing models works on: a model document and
// the component standing for it in its parent assembly (or the root
// component of the model's active configuration). Either may be unknown
// until the context is resolved.
struct SwModelContext {
    std::shared_ptr<kelto::sw::ModelDoc2> model;
    std::shared_ptr<kelto::sw::Component2> component;
};

// Resolves the context: a missing model from the component (which ends the
// step), or else SolidWorks' active document; a missing component as the
// model's root component. False when what was missing did not come back.
bool ensureModelContext(kelto::sw::SldWorks& sldWorks, SwModelContext& context);

// The children of the context's component, in SolidWorks' order: false when
// SolidWorks cannot tell them, none when the count is below 1.
bool childComponentsOf(const SwModelContext& context, std::vector<std::shared_ptr<kelto::sw::Component2>>& children);

// The model's type as SolidWorks gives it.
kelto::sw::DocumentType modelTypeOf(kelto::sw::ModelDoc2& model);
bool isAssembly(kelto::sw::ModelDoc2& model);
