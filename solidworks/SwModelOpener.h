#pragma once
#include <string>

namespace kelto::sw {
class ModelDoc2;
class SldWorks;
}

// Opens a model the client downloaded: in a window of its own when no
// document or a part is active, inserted at the origin of the active
// assembly (which stays active, the new component selected) when an
// assembly is, and not at all while a drawing is. Only parts and assemblies
// are opened (notice 234 for anything else); failures show their notice.
class SwModelOpener {
public:
    explicit SwModelOpener(kelto::sw::SldWorks& sldWorks) : m_sldWorks(sldWorks) {}

    bool openModelDocument(const std::string& path);

private:
    bool openBeside(const std::string& path, int type);
    bool insertIntoAssembly(const std::string& path, int type);
    // Selects the assembly's "Reference" feature of the component.
    static void selectComponentFeature(kelto::sw::ModelDoc2& assembly, const std::string& componentName);

    kelto::sw::SldWorks& m_sldWorks;
};
