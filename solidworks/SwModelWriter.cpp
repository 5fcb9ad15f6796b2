/*
 * Carries the values of a node tree into the custom properties of the matching models. A context
 * gets its model by opening a path or from a component; the node's properties are then written at
 * document level and for one configuration, and the model is saved. Components are paired with
 * child nodes by file path, level by level, so a node takes effect only below the assembly its
 * parent node matched. Failures inside one child do not stop its siblings, except for a child that
 * was never saved.
 */
#include "solidworks/SwModelWriter.h"

#include "platform/sldworks/Component2.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/ModelFile.h"
#include "platform/sldworks/SldWorks.h"
#include "solidworks/SolidbridgeNotice.h"
#include "solidworks/SwCadMessage.h"
#include "solidworks/SwModelPath.h"

#include <strings.h>

namespace {

constexpr unsigned kOtherTypeMessage = 232;
constexpr unsigned kNotOpenedMessage = 233;
constexpr unsigned kSaveFailedNotice = 266;

bool sameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The configuration a model's properties are written for: the one its
// component uses, else the model's active one.
std::string configurationToWrite(const SwModelContext& context, kelto::sw::ModelDoc2& model)
{
    // The component's configuration comes first because one file can be used in several
    // configurations within an assembly, and the active one need not be the one used there.
    std::string name;
    if (context.component) {
        context.component->ReferencedConfiguration(name);
        return name;
    }
    std::shared_ptr<kelto::sw::Configuration> active;
    model.GetActiveConfiguration(active);
    if (active)
        active->Name(name);
    return name;
}

} // namespace

bool SwModelWriter::openDocumentByPath(const std::string& path, SwModelContext& context)
{
    if (path.empty())
        return false;
    const int type = SwModelPath::typeOf(path);
    // Drawings pass this test as type 3, unlike in SwModelOpener; only an unknown ending is
    // refused.
    if (type == 0) {
        sendCadMessage(kOtherTypeMessage);
        return false;
    }
    std::shared_ptr<kelto::sw::ModelDoc2> document;
    if (!m_sldWorks.OpenDoc(path, type, document).isOk()) {
        sendCadMessage(kNotOpenedMessage);
        return false;
    }
    context.model = document;
    return context.model != nullptr;
}

bool SwModelWriter::writeNodeToModel(SwModelContext& context, const CadNode& node)
{
    // A model fetched from the component is kept in this local only; the context stays as the
    // caller gave it.
    std::shared_ptr<kelto::sw::ModelDoc2> model = context.model;
    if (!model) {
        if (!context.component)
            return false;
        bool suppressed = false;
        // A suppressed component has no loaded model to write to, so it is passed over as a
        // success.
        if (context.component->IsSuppressed(suppressed).isOk() && suppressed)
            return true;
        context.component->GetModelDoc(model);
        if (!model)
            return false;
    }
    if (!writeCustomProperties(*model, "", node.properties))
        return false;
    int configurations = 0;
    if (!model->GetConfigurationCount(configurations).isOk())
        return false;
    if (configurations < 1)
        return true;
    // The same properties go in a second time, because a configuration's own value of a name is
    // held apart from the document's.
    if (!writeCustomProperties(*model, configurationToWrite(context, *model), node.properties))
        return false;
    // A failed save shows its notice but does not change the result, which tells only whether the
    // properties were written.
    saveModel(*model);
    return true;
}

// Works through the map in order and stops at the first call that fails; the properties written
// before it stay changed in the open model.
bool SwModelWriter::writeCustomProperties(kelto::sw::ModelDoc2& model, const std::string& configuration,
                                          const CadNode::TextMap& properties)
{
    int count = 0;
    std::vector<std::string> existing;
    if (!model.GetCustomInfoCount2(configuration, count).isOk())
        return false;
    model.IGetCustomInfoNames2(configuration, existing);
    for (const auto& [name, value] : properties) {
        bool known = false;
        for (const std::string& existingName : existing)
            known = known || sameText(existingName, name);
        // The put call is for names that exist and the add call for new ones. With "material" in
        // the model and "Material" in the node, the names count as the same and the existing
        // property takes the value.
        if (known) {
            if (!model.PutCustomInfo2(configuration, name, value).isOk())
                return false;
        } else {
            bool added = false;
            if (!model.AddCustomInfo2(name, kelto::sw::PropertyTypeText, value, added).isOk())
                return false;
        }
    }
    return true;
}

bool SwModelWriter::saveModel(kelto::sw::ModelDoc2& model)
{
    int errors = 0;
    if (model.Save2(true, errors).isOk())
        return true;
    showAddinNotice(kSaveFailedNotice);
    return false;
}

bool SwModelWriter::writeChildComponents(SwModelContext& context, const CadNode& node)
{
    std::vector<std::shared_ptr<kelto::sw::Component2>> children;
    if (!childComponentsOf(context, children))
        return false;
    for (const auto& child : children) {
        SwModelContext childContext{nullptr, child};
        // Unlike the reader, this does not sort components into classes first; a child whose
        // document does not come back is simply skipped.
        if (!ensureModelContext(m_sldWorks, childContext))
            continue;
        std::string path;
        // Without a path the child cannot be matched to a node. The whole level ends here, so the
        // siblings after it are not written.
        if (!childContext.model->GetPathName(path).isOk() || path.empty()) {
            showAddinNotice(kNeverSavedNotice);
            return false;
        }
        // The loop does not stop at the first match. If two nodes name bracket.sldprt with the
        // weights 1 and 2, both are written in order and 2 remains.
        for (std::int32_t index = 0; index < node.childCount(); ++index) {
            const CadNode& childNode = node.child(index);
            if (!sameText(childNode.field("CAD_fullpath"), path))
                continue;
            writeNodeToModel(childContext, childNode);
            // The recursion hands down the matched node, so the children of this component are
            // compared with that node's children only.
            if (isAssembly(*childContext.model))
                writeChildComponents(childContext, childNode);
        }
    }
    return true;
}
