#pragma once
#include <string>
#include <vector>

namespace kelto::acad {

struct MenuItem {
    unsigned id = 0;
    std::string text;
};

// A popup of a context menu: its title and its items.
struct MenuPopup {
    std::string text;
    std::vector<MenuItem> items;
};

// A module's default context menu (ContextMenus::addDefault): the popup
// the host shows, and what happens when the user picks one of its items.
class ContextMenu {
public:
    virtual ~ContextMenu() = default;
    virtual MenuPopup menuContext() = 0;
    virtual void onCommand(unsigned itemId) = 0;
};

} // namespace kelto::acad
