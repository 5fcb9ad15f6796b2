/*
 * Turns SolidWorks models into a tree of nodes for the client. One method fills a single node with
 * file fields, configuration name and properties; another walks an assembly's components and calls
 * itself for assemblies below. Both work on a context that is completed on demand, so a child
 * needs only its component to start with. Properties are gathered in two passes over the same map,
 * document first and configuration second, and the SolidWorks revision decides whether an empty
 * value may replace an earlier one.
 */
#include "solidworks/SwModelReader.h"

#include "platform/sldworks/Component2.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/ConfigurationManager.h"
#include "platform/sldworks/CustomPropertyManager.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/ModelDocExtension.h"
#include "platform/sldworks/SldWorks.h"
#include "shared/cadlink/CadFilePath.h"
#include "solidworks/SolidbridgeNotice.h"

#include <cstdlib>

namespace {

constexpr int kFirstRevisionKeepingValues = 22;

// Gives an empty name when the manager or the active configuration is missing. Callers pass the
// name on, and an empty one stands for the document level.
std::string activeConfigurationName(kelto::sw::ModelDoc2& model)
{
    std::shared_ptr<kelto::sw::ConfigurationManager> manager;
    std::shared_ptr<kelto::sw::Configuration> configuration;
    std::string name;
    model.ConfigurationManager(manager);
    if (manager)
        manager->ActiveConfiguration(configuration);
    if (configuration)
        configuration->Name(name);
    return name;
}

// The count of the configuration's properties; nothing when the call failed.
std::optional<int> propertyCount(kelto::sw::ModelDoc2& model, const std::string& configuration)
{
    int count = 0;
    if (!model.GetCustomInfoCount2(configuration, count).isOk())
        return std::nullopt;
    return count;
}

} // namespace

bool SwModelReader::readComponentNode(SwModelContext& context, CadNode& node)
{
    // The component is not used below, so a model without a root component can still be read; only
    // a missing model ends the step.
    if (!ensureModelContext(m_sldWorks, context) && !context.model)
        return false;
    std::string path;
    // A model that was never saved has no path, and so no folder to name.
    if (!context.model->GetPathName(path).isOk() || CadFilePath::folderOf(path).empty()) {
        showAddinNotice(kNeverSavedNotice);
        return false;
    }
    CadFilePath::setFileFields(node, path);
    const std::string configuration = activeConfigurationName(*context.model);
    node.fields["CAD_config"] = configuration;

    const std::optional<int> documentCount = propertyCount(*context.model, "");
    // From here on nothing fails the read: the file fields and the configuration name are already
    // set, so the node is kept even when its properties cannot be counted.
    if (!documentCount)
        return true;
    if (*documentCount > 0)
        readProperties(*context.model, "", node.properties);
    // This pass comes second so that the configuration's values win over document values of the
    // same name.
    const std::optional<int> configurationCount = propertyCount(*context.model, configuration);
    if (configurationCount && *configurationCount > 0)
        readProperties(*context.model, configuration, node.properties);
    return true;
}

void SwModelReader::readProperties(kelto::sw::ModelDoc2& model, const std::string& configuration,
                                   CadNode::TextMap& properties)
{
    std::shared_ptr<kelto::sw::ModelDocExtension> extension;
    std::shared_ptr<kelto::sw::CustomPropertyManager> manager;
    model.Extension(extension);
    if (!extension || !extension->CustomPropertyManager(configuration, manager).isOk() || !manager)
        return;
    std::vector<std::string> names;
    std::vector<int> types;
    std::vector<std::string> values;
    // Before revision 22 each name is asked for singly, and its resolved value replaces an earlier
    // one even when it is empty.
    if (!keepsEarlierValuesOverEmptyOnes()) {
        manager->GetAll(names, types, values);
        for (const std::string& name : names) {
            std::string value;
            std::string resolved;
            manager->Get2(name, value, resolved);
            properties[name] = resolved;
        }
        return;
    }
    std::vector<std::string> resolved;
    manager->GetAll2(names, types, values, resolved);
    // Names and resolved values are parallel lists; the loop stops at the shorter one.
    for (std::size_t index = 0; index < names.size() && index < resolved.size(); ++index) {
        // With "Steel" read at document level and an empty value in the configuration, "Steel"
        // stays. A name not seen before is stored even when empty, so the client still learns that
        // the property exists.
        if (properties.count(names[index]) == 0 || !resolved[index].empty())
            properties[names[index]] = resolved[index];
    }
}

bool SwModelReader::keepsEarlierValuesOverEmptyOnes()
{
    // The major number as a number: as text "100.0" would sort below "22.0".
    std::string revision;
    m_sldWorks.RevisionNumber(revision);
    // atoi stops at the first character that is no digit, so "22.1.0" gives 22. An empty revision
    // gives 0 and takes the older way of reading.
    return std::atoi(revision.c_str()) >= kFirstRevisionKeepingValues;
}

// The first reason that applies wins. A failed question about lightweight or suppressed counts as
// a no, but a failed path counts as having no file.
SwModelReader::ComponentClass SwModelReader::classifyComponent(kelto::sw::Component2& component)
{
    bool lightweight = false;
    bool suppressed = false;
    std::string path;
    if (component.IsLightWeight(lightweight).isOk() && lightweight)
        return Lightweight;
    if (component.IsSuppressed(suppressed).isOk() && suppressed)
        return Suppressed;
    if (!component.GetPathName(path).isOk() || path.empty())
        return WithoutFile;
    return Kept;
}

bool SwModelReader::readChildComponents(SwModelContext& context, CadNode& node)
{
    std::vector<std::shared_ptr<kelto::sw::Component2>> children;
    if (!childComponentsOf(context, children))
        return false;
    for (const auto& child : children) {
        if (classifyComponent(*child) != Kept)
            continue;
        // The model starts out null so that the child's own document is fetched. Left to the
        // active document, every child would read as the open assembly.
        SwModelContext childContext{nullptr, child};
        if (!ensureModelContext(m_sldWorks, childContext))
            continue;
        CadNode childNode;
        // The subtree is read before the child's own fields, and its result is not checked: an
        // assembly whose children cannot be told is still listed, without them. A child that
        // cannot be read itself is dropped together with its subtree.
        if (isAssembly(*childContext.model))
            readChildComponents(childContext, childNode);
        if (readComponentNode(childContext, childNode))
            node.appendChild(childNode);
    }
    return true;
}
