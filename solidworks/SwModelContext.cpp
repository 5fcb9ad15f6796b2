/*
 * Completes a pair of model and component from whichever half is known, and answers questions
 * about the pair. Readers and writers build a pair holding only a child component, have it
 * completed here, and then ask for that component's own children, which is how they walk down an
 * assembly. The results land in the caller's context, so a call that returns false may still have
 * filled in the model.
 */
#include "solidworks/SwModelContext.h"

#include "platform/sldworks/Component2.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"

bool ensureModelContext(kelto::sw::SldWorks& sldWorks, SwModelContext& context)
{
    if (!context.model) {
        if (context.component) {
            context.component->GetModelDoc(context.model);
            return context.model != nullptr;
        }
        sldWorks.ActiveDoc(context.model);
        if (!context.model)
            return false;
    }
    // A part-filled context matters here: when no root component comes back the result is false,
    // but the model found above stays set, and SwModelReader::readComponentNode goes on with it.
    if (!context.component) {
        std::shared_ptr<kelto::sw::Configuration> configuration;
        context.model->GetActiveConfiguration(configuration);
        if (configuration)
            configuration->GetRootComponent3(true, context.component);
        return context.component != nullptr;
    }
    return true;
}

bool childComponentsOf(const SwModelContext& context, std::vector<std::shared_ptr<kelto::sw::Component2>>& children)
{
    children.clear();
    int count = 0;
    if (!context.component || !context.component->IGetChildrenCount(count).isOk())
        return false;
    // A count below 1 is a success with an empty list, and SolidWorks is then not asked for the
    // children.
    return count < 1 || context.component->IGetChildren(children).isOk();
}

kelto::sw::DocumentType modelTypeOf(kelto::sw::ModelDoc2& model)
{
    int type = 0;
    model.GetType(type);
    return static_cast<kelto::sw::DocumentType>(type);
}

bool isAssembly(kelto::sw::ModelDoc2& model)
{
    return modelTypeOf(model) == kelto::sw::DocumentType::Assembly;
}
