#pragma once
#include "shared/cadlink/CadNode.h"

#include <string>

// What the client's requests do with SolidWorks' models, through the
// application the add-in was last connected to: read the active model,
// alone or with its component tree; write a node tree back into the models
// it names; open a downloaded model.
class SwModelService {
public:
    static SwModelService& instance();

    bool readActiveModel(CadNode& node);
    // Fails (after message 247 or 248) when no part, assembly or drawing is active.
    bool readAssemblyTree(CadNode& node);
    bool writeBackNodeTree(CadNode& node);
    bool openModelDocument(const std::string& path);

private:
    SwModelService() = default;
};
