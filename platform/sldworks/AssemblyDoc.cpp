/*
 * Answers the assembly-only calls on a document and puts new components into it. AddComponent4
 * looks the model up in the document store, refuses what the assembly cannot hold, then adds a
 * slot to the shared ModelDoc2 and hands back a Component2 that refers to that slot by index.
 * Refused or not, the call ends in a transcript line.
 */
#include "platform/sldworks/AssemblyDoc.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/Component2.h"
#include "platform/sldworks/DocumentStore.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/win/CaseInsensitive.h"

#include <filesystem>

namespace kelto::sw {
namespace {

// Takes the lowest free number, ignoring case: with "bracket-1" and "bracket-3" present the next
// one is "bracket-2", so gaps are filled.
std::string nextInstanceName(const ModelDoc2& assembly, const std::string& path)
{
    const std::string stem = std::filesystem::path(DocumentStore::normalPath(path)).stem().string();
    for (int instance = 1;; ++instance) {
        const std::string name = stem + "-" + std::to_string(instance);
        bool taken = false;
        for (const ModelDoc2::ComponentSlot& slot : assembly.components())
            taken = taken || win::equalsIgnoringCase(slot.record.name, name);
        if (!taken)
            return name;
    }
}

// Whether `model` is `target` or uses it somewhere below, which would make
// the assembly contain itself.
bool uses(const ModelDoc2& model, const ModelDoc2& target)
{
    if (&model == &target)
        return true;
    // Slots whose model is not loaded are passed over, as there is nothing to descend into.
    for (const ModelDoc2::ComponentSlot& slot : model.components()) {
        if (slot.model && uses(*slot.model, target))
            return true;
    }
    return false;
}

} // namespace

AssemblyDoc::AssemblyDoc(std::shared_ptr<ModelDoc2> assembly)
    : m_assembly(std::move(assembly))
{
}

Result AssemblyDoc::queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object)
{
    if (sameInterfaceId(interfaceId, kInterfaceId) || sameInterfaceId(interfaceId, Unknown::kInterfaceId))
        return answer(object);
    return m_assembly->queryInterface(interfaceId, object);
}

Result AssemblyDoc::AddComponent4(const std::string& path, const std::string& configuration, double x, double y,
                                  double z, std::shared_ptr<Component2>& component)
{
    CallRecord record("AssemblyDoc", "AddComponent4");
    record.on(m_assembly->path()).arg(path).arg(configuration).arg(x).arg(y).arg(z);
    // Cleared first, so that each refusal below leaves the caller with a null component.
    component.reset();
    const auto model = m_assembly->store()->find(path);
    if (!model)
        return record.finish(Result::no("the model " + path + " is not open"));
    // Has to come before the slot is added: with a cycle in place, a walk such as `uses` would
    // recurse without end.
    if (uses(*model, *m_assembly))
        return record.finish(Result::no("the assembly cannot contain itself"));
    if (!configuration.empty() && !model->file().hasConfiguration(configuration))
        return record.finish(Result::no(path + " has no configuration \"" + configuration + "\""));

    ComponentRecord added;
    added.name = nextInstanceName(*m_assembly, path);
    added.path = model->path();
    added.configuration = configuration;
    m_assembly->addComponent({added, model->path(), model});
    // The index is that of the last slot, so this relies on addComponent putting the new slot at
    // the end. The empty parent name marks a direct child of this assembly.
    component = std::make_shared<Component2>(m_assembly, static_cast<int>(m_assembly->components().size()) - 1, "");
    return record.out("name", added.name).finish(Result::ok());
}

} // namespace kelto::sw
