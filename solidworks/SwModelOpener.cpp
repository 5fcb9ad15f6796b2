/*
 * Brings one model file into SolidWorks in a way that depends on what is active at that moment.
 * The entry method checks the file type, then the active document, and hands over to a plain open
 * or to an insert into the active assembly. The insert is a fixed chain of opening the model,
 * adding it, returning to the assembly, closing the model and selecting the new component. Each
 * link needs the one before it, and a link that fails shows its notice and ends the chain.
 */
#include "solidworks/SwModelOpener.h"

#include "platform/sldworks/AssemblyDoc.h"
#include "platform/sldworks/DocumentType.h"
#include "platform/sldworks/Component2.h"
#include "platform/sldworks/Feature.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"
#include "solidworks/SolidbridgeNotice.h"
#include "solidworks/SwModelPath.h"

#include <strings.h>

namespace {

enum Notice : unsigned {
    NotOpened = 233,
    NotAPartOrAssembly = 234,
    NoActiveDocument = 235,
    NoAssembly = 236,
    SameNameOpen = 237,
    NotAdded = 239,
    NotActivatedAgain = 240,
};

constexpr int kSilent = 1;
constexpr int kPart = static_cast<int>(kelto::sw::DocumentType::Part);
constexpr int kAssembly = static_cast<int>(kelto::sw::DocumentType::Assembly);

bool fail(Notice notice)
{
    showAddinNotice(notice);
    return false;
}

} // namespace

bool SwModelOpener::openModelDocument(const std::string& path)
{
    const int type = SwModelPath::typeOf(path);
    // Drawings (type 3) and unknown endings (type 0) are refused here, before SolidWorks is asked
    // anything.
    if (type != kPart && type != kAssembly)
        return fail(NotAPartOrAssembly);
    std::shared_ptr<kelto::sw::ModelDoc2> active;
    m_sldWorks.ActiveDoc(active);
    if (!active) {
        std::shared_ptr<kelto::sw::ModelDoc2> opened;
        return m_sldWorks.OpenDoc(path, type, opened).isOk() && opened;
    }
    std::string activePath;
    active->GetPathName(activePath);
    // The model is already in front, so there is nothing to do. Without this check an active
    // assembly would go on to be inserted into itself.
    if (strcasecmp(activePath.c_str(), path.c_str()) == 0)
        return true;
    // The type starts at 0, which the next test treats like a part, so a document whose type is
    // not told leads to a plain open.
    int activeType = 0;
    active->GetType(activeType);
    if (activeType <= kPart)
        return openBeside(path, type);
    if (activeType == kAssembly)
        return insertIntoAssembly(path, type);
    // With another type active, such as a drawing, the model is neither opened nor inserted, and
    // the answer is still true.
    return true;
}

bool SwModelOpener::openBeside(const std::string& path, int type)
{
    // A model that does not open is no success, whatever else is active.
    int errors = 0;
    int warnings = 0;
    std::shared_ptr<kelto::sw::ModelDoc2> opened;
    if (!m_sldWorks.OpenDoc6(path, type, kSilent, "", errors, warnings, opened).isOk())
        return fail(NotOpened);
    return true;
}

bool SwModelOpener::insertIntoAssembly(const std::string& path, int type)
{
    std::shared_ptr<kelto::sw::ModelDoc2> assembly;
    m_sldWorks.ActiveDoc(assembly);
    if (!assembly)
        return fail(NoActiveDocument);
    std::string assemblyPath;
    // The path is taken before the model is opened, because it is what brings the assembly back to
    // the front further down.
    assembly->GetPathName(assemblyPath);
    std::shared_ptr<kelto::sw::AssemblyDoc> assemblyDoc;
    if (!kelto::sw::queryInterface(std::static_pointer_cast<kelto::sw::Unknown>(assembly), assemblyDoc).isOk())
        return fail(NoAssembly);

    int errors = 0;
    int warnings = 0;
    std::shared_ptr<kelto::sw::ModelDoc2> opened;
    // The model is opened first because AddComponent4 adds a file that is already loaded. A failed
    // call gives notice 233, while a call that succeeds without a document gives 237.
    if (!m_sldWorks.OpenDoc6(path, type, kSilent, "", errors, warnings, opened).isOk())
        return fail(NotOpened);
    if (!opened)
        return fail(SameNameOpen);
    std::shared_ptr<kelto::sw::Component2> component;
    // The three zeros are the assembly's origin. Success is judged by the component that comes
    // back, not by the call's status.
    assemblyDoc->AddComponent4(path, "", 0, 0, 0, component);
    if (!component)
        return fail(NotAdded);
    std::shared_ptr<kelto::sw::ModelDoc2> activated;
    // The assembly must be in front again before the model's own window is closed and the
    // component's feature is selected.
    m_sldWorks.ActivateDoc2(assemblyPath, false, errors, activated);
    if (!activated)
        return fail(NotActivatedAgain);
    m_sldWorks.CloseDoc(path);
    std::string componentName;
    component->Name2(componentName);
    selectComponentFeature(*assembly, componentName);
    return true;
}

// Walks the assembly's features from the first one and selects the first whose type and name both
// match. Finding none is not an error: the insert has succeeded by then, and only the selection is
// missing.
void SwModelOpener::selectComponentFeature(kelto::sw::ModelDoc2& assembly, const std::string& componentName)
{
    std::shared_ptr<kelto::sw::Feature> feature;
    for (assembly.FirstFeature(feature); feature;) {
        std::string typeName;
        std::string name;
        feature->GetTypeName(typeName);
        if (!feature->Name(name).isOk())
            return;
        if ((typeName == "Reference" || typeName == "ReferencePattern") && name == componentName) {
            bool selected = false;
            // The first argument adds the feature to the current selection instead of replacing
            // it; the second is the selection mark.
            feature->Select2(true, 1, selected);
            return;
        }
        // A fresh pointer for each round: when no next feature comes back it stays null and ends
        // the loop, where reusing the old one could repeat the same feature for ever.
        std::shared_ptr<kelto::sw::Feature> next;
        feature->GetNextFeature(next);
        feature = next;
    }
}
