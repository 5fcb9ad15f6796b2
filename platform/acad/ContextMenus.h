#pragma once
#include "platform/acad/ActiveModule.h"
#include "platform/acad/Status.h"

#include <string>
#include <vector>

namespace kelto::acad {

class ContextMenu;

// The default context menus modules add; the module keeps each object and
// removes it before deleting it. Recorded as calls ({"event": "call",
// "object": "ContextMenus", ...}), an addition with the popup it shows.
class ContextMenus {
public:
    Status addDefault(ContextMenu* menu, ModuleId module, const std::string& name);
    Status removeDefault(ContextMenu* menu);

    // For the host: picks the item of that id in the first menu that has it
    // ({"event": "menu", "id", "name", "item"}); false when no menu has it.
    bool pick(unsigned itemId);
    // Takes back the menus the module left behind; how many.
    int removeModule(ModuleId module);

private:
    struct Entry {
        ContextMenu* menu = nullptr;
        ModuleId module = 0;
        std::string name;
    };

    std::vector<Entry> m_menus;
};

} // namespace kelto::acad
