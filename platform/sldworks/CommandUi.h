#pragma once
#include "platform/sldworks/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelto::sw {

class Dispatch;

// The menus and toolbars that add-ins put into the host, and the objects the
// host calls back by method name when the user picks an item or a button.
//
// Menu texts name their parents after "@": "Item@Submenu@Menu". A menu added
// with `addMenu` is a top menu; an item without a callback is a submenu. Each
// entry belongs to one document type (0 none, 1 part, 2 assembly,
// 3 drawing); a toolbar shows for the types whose bit (1 << type) is set in
// its mask.
class CommandUi {
public:
    struct MenuEntry {
        int documentType = 0;
        int cookie = 0;
        std::string text;
        int position = -1;
        std::string callback;
        std::string enableMethod;
        std::string hint;
        bool topMenu = false;
    };
    struct Button {
        int index = 0;
        std::string callback;
        std::string enableMethod;
        std::string tooltip;
        std::string hint;
    };
    struct Toolbar {
        int id = 0;
        int cookie = 0;
        std::string title;
        std::string smallBitmap;
        std::string largeBitmap;
        int menuPosition = -1;
        int documentTypes = 0;
        std::vector<Button> buttons;
    };
    // What the host calls for a menu item or button.
    struct Command {
        int cookie = 0;
        std::string callback;
        std::string enableMethod;
    };

    void setCallbacks(int cookie, std::shared_ptr<Dispatch> callbacks);
    // Drops an add-in's callbacks, menus and toolbars (when it is unloaded).
    void forget(int cookie);
    std::shared_ptr<Dispatch> callbacks(int cookie) const;
    // The cookie of the first add-in that gave callbacks, if any did.
    std::optional<int> firstCookie() const;

    // The position the menu took.
    int addMenu(int documentType, const std::string& text, int position);
    // The position the item took, -1 when its parent menu does not exist.
    int addMenuItem(const MenuEntry& item);
    // The new toolbar's id (ids start at 1).
    int addToolbar(const Toolbar& toolbar);
    bool addButton(int cookie, int toolbarId, const Button& button);
    // Removes the menu with every item below it.
    bool removeMenu(int documentType, const std::string& text);
    bool removeToolbar(int cookie, int toolbarId);

    const std::vector<MenuEntry>& menus() const { return m_menus; }
    const std::vector<Toolbar>& toolbars() const { return m_toolbars; }

    // The item with that text (the whole "a@b@c" text or its first part)
    // for the document type, when it has a callback.
    std::optional<Command> menuCommand(int documentType, const std::string& text) const;
    // Button `index` of the first toolbar shown for the document type.
    std::optional<Command> buttonCommand(int documentType, int index) const;

    // Calls a method of an add-in by name. A status method's value comes back
    // in `status`.
    Result call(int cookie, const std::string& method, std::optional<int>& status) const;

private:
    bool hasMenu(int documentType, const std::string& text) const;

    std::vector<std::pair<int, std::shared_ptr<Dispatch>>> m_callbacks;
    std::vector<MenuEntry> m_menus;
    std::vector<Toolbar> m_toolbars;
    int m_nextToolbarId = 1;
};

} // namespace kelto::sw
