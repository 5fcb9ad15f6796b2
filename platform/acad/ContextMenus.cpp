/*
 * Keeps pointers to the modules' menu objects in order of addition and never deletes them. Calls
 * into a menu go through ActiveModule::call(), so they run in the owner's scope and an exception
 * stays there. Popups are not stored: the menu is asked for its popup when it is added, for the
 * record, and again at each pick.
 */
#include "platform/acad/ContextMenus.h"

#include "platform/acad/CallEvent.h"
#include "platform/acad/ContextMenu.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <algorithm>

namespace kelto::acad {
namespace {

// Adds the popup to the call's record, each item as one string: id 3 with the text "Plot" becomes
// "3 Plot".
void describe(CallEvent& call, const MenuPopup& popup)
{
    call.detail("popup", popup.text);
    for (const MenuItem& item : popup.items)
        call.event().append("items", std::to_string(item.id) + " " + item.text);
}

} // namespace

Status ContextMenus::addDefault(ContextMenu* menu, ModuleId module, const std::string& name)
{
    CallEvent call("ContextMenus", "addDefault");
    call.arg(module).arg(name);
    // Compares the object's address, not the name, so two menus may share a name but one object
    // cannot be added twice.
    const bool known = std::any_of(m_menus.begin(), m_menus.end(), [&](const Entry& entry) {
        return entry.menu == menu;
    });
    if (!menu || known)
        return call.finish(Status::InvalidInput);
    // The result is not used: a menu that throws here is still added, and its record just lacks
    // the popup details.
    ActiveModule::call(module, "menuContext", [&] { describe(call, menu->menuContext()); });
    m_menus.push_back(Entry{menu, module, name});
    return call.finish(Status::Ok);
}

Status ContextMenus::removeDefault(ContextMenu* menu)
{
    CallEvent call("ContextMenus", "removeDefault");
    const auto found = std::find_if(m_menus.begin(), m_menus.end(), [&](const Entry& entry) {
        return entry.menu == menu;
    });
    if (found == m_menus.end())
        return call.finish(Status::KeyNotFound);
    // The name has to be read before the erase, which invalidates the iterator. A menu that is not
    // found is recorded without a name.
    call.arg(found->name);
    m_menus.erase(found);
    return call.finish(Status::Ok);
}

bool ContextMenus::pick(unsigned itemId)
{
    // Picking an item may add or remove menus.
    const std::vector<Entry> menus = m_menus;
    for (const Entry& entry : menus) {
        MenuPopup popup;
        // Asks for the popup afresh, so the pick goes by the items the menu offers now. A menu
        // that throws is passed over and the next one is tried.
        if (!ActiveModule::call(entry.module, "menuContext", [&] { popup = entry.menu->menuContext(); }))
            continue;
        const auto item = std::find_if(popup.items.begin(), popup.items.end(),
                                       [&](const MenuItem& candidate) { return candidate.id == itemId; });
        if (item == popup.items.end())
            continue;
        // Recorded before onCommand(), so that what the module does in answer comes later in the
        // transcript.
        host::TranscriptEvent("menu").set("id", static_cast<int>(itemId)).set("name", entry.name)
            .set("item", item->text).emit();
        ActiveModule::call(entry.module, "onCommand", [&] { entry.menu->onCommand(itemId); });
        // The pick counts as handled even when onCommand() threw; later menus with the same item
        // id are not asked.
        return true;
    }
    return false;
}

int ContextMenus::removeModule(ModuleId module)
{
    const auto left = std::remove_if(m_menus.begin(), m_menus.end(),
                                     [&](const Entry& entry) { return entry.module == module; });
    // Counted before the erase, while `left` is still valid.
    const int count = static_cast<int>(std::distance(left, m_menus.end()));
    m_menus.erase(left, m_menus.end());
    return count;
}

} // namespace kelto::acad
