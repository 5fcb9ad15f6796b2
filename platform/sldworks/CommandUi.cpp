/*
 * Keeps the menus, toolbars and callback objects that add-ins register, and turns a user's pick
 * into a call by method name. A pick is looked up with menuCommand or buttonCommand, which give a
 * cookie and method names; `call` then finds the callback object by that cookie. Lookups run from
 * the front of the lists, so the entry added first wins. A parent menu has to be added before its
 * items.
 */
#include "platform/sldworks/CommandUi.h"

#include "platform/sldworks/Dispatch.h"

#include <algorithm>

namespace kelto::sw {
namespace {

// Cuts at the first "@": "Item@Submenu@Menu" gives "Submenu@Menu", and a text without "@" gives an
// empty parent.
std::string parentOf(const std::string& text)
{
    const size_t at = text.find('@');
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

// True for the menu itself and for texts that end in "@" plus the menu. For "Tools", "Item@Tools"
// matches because the character before the tail is "@", while "Item@MyTools" does not. The size
// test comes first, as it keeps the subtractions from wrapping below zero.
bool isBelow(const std::string& text, const std::string& menu)
{
    return text == menu
        || (text.size() > menu.size() + 1 && text.compare(text.size() - menu.size(), menu.size(), menu) == 0
            && text[text.size() - menu.size() - 1] == '@');
}

// A mask of 6 (binary 110) shows the toolbar for types 1 and 2. The range test keeps the shift
// within the positive bits of an int.
bool shownFor(const CommandUi::Toolbar& toolbar, int documentType)
{
    return documentType >= 0 && documentType < 31 && (toolbar.documentTypes & (1 << documentType)) != 0;
}

} // namespace

void CommandUi::setCallbacks(int cookie, std::shared_ptr<Dispatch> callbacks)
{
    // A known cookie keeps its place in the list when its object is replaced, so firstCookie does
    // not change.
    for (auto& entry : m_callbacks) {
        if (entry.first == cookie) {
            entry.second = std::move(callbacks);
            return;
        }
    }
    m_callbacks.emplace_back(cookie, std::move(callbacks));
}

void CommandUi::forget(int cookie)
{
    const auto ofCookie = [cookie](const auto& item) { return item.cookie == cookie; };
    m_callbacks.erase(std::remove_if(m_callbacks.begin(), m_callbacks.end(),
                                     [cookie](const auto& entry) { return entry.first == cookie; }),
                      m_callbacks.end());
    m_menus.erase(std::remove_if(m_menus.begin(), m_menus.end(), ofCookie), m_menus.end());
    m_toolbars.erase(std::remove_if(m_toolbars.begin(), m_toolbars.end(), ofCookie), m_toolbars.end());
}

std::shared_ptr<Dispatch> CommandUi::callbacks(int cookie) const
{
    for (const auto& entry : m_callbacks) {
        if (entry.first == cookie)
            return entry.second;
    }
    return nullptr;
}

std::optional<int> CommandUi::firstCookie() const
{
    if (m_callbacks.empty())
        return std::nullopt;
    return m_callbacks.front().first;
}

bool CommandUi::hasMenu(int documentType, const std::string& text) const
{
    return std::any_of(m_menus.begin(), m_menus.end(), [&](const MenuEntry& entry) {
        return entry.documentType == documentType && entry.text == text;
    });
}

int CommandUi::addMenu(int documentType, const std::string& text, int position)
{
    MenuEntry menu;
    menu.documentType = documentType;
    menu.text = text;
    menu.topMenu = true;
    // Without a given position the menu takes the count of all entries so far, items and other
    // document types included.
    menu.position = position >= 0 ? position : static_cast<int>(m_menus.size());
    m_menus.push_back(menu);
    return menu.position;
}

int CommandUi::addMenuItem(const MenuEntry& item)
{
    const std::string parent = parentOf(item.text);
    // The parent must exist under its full text and for the same document type:
    // "Item@Submenu@Menu" needs an entry "Submenu@Menu".
    if (parent.empty() || !hasMenu(item.documentType, parent))
        return -1;
    MenuEntry added = item;
    added.topMenu = false;
    // Without a given position the item goes after its direct siblings: with "A@Tools" and
    // "B@Tools" present, "C@Tools" gets 2. An entry "D@A@Tools" is not counted, since its parent
    // is "A@Tools".
    if (added.position < 0)
        added.position = static_cast<int>(std::count_if(m_menus.begin(), m_menus.end(), [&](const MenuEntry& entry) {
            return entry.documentType == item.documentType && parentOf(entry.text) == parent;
        }));
    m_menus.push_back(added);
    return added.position;
}

int CommandUi::addToolbar(const Toolbar& toolbar)
{
    Toolbar added = toolbar;
    // The caller's id and buttons are dropped; buttons come in through addButton with the id
    // returned here. The counter only goes up, so the id of a removed toolbar is not given out
    // again.
    added.id = m_nextToolbarId++;
    added.buttons.clear();
    m_toolbars.push_back(added);
    return added.id;
}

bool CommandUi::addButton(int cookie, int toolbarId, const Button& button)
{
    for (Toolbar& toolbar : m_toolbars) {
        // The cookie has to match too, so an add-in cannot put buttons on another one's toolbar.
        if (toolbar.id == toolbarId && toolbar.cookie == cookie) {
            toolbar.buttons.push_back(button);
            return true;
        }
    }
    return false;
}

bool CommandUi::removeMenu(int documentType, const std::string& text)
{
    const size_t before = m_menus.size();
    m_menus.erase(std::remove_if(m_menus.begin(), m_menus.end(), [&](const MenuEntry& entry) {
        return entry.documentType == documentType && isBelow(entry.text, text);
    }), m_menus.end());
    return m_menus.size() != before;
}

bool CommandUi::removeToolbar(int cookie, int toolbarId)
{
    const size_t before = m_toolbars.size();
    m_toolbars.erase(std::remove_if(m_toolbars.begin(), m_toolbars.end(), [&](const Toolbar& toolbar) {
        return toolbar.id == toolbarId && toolbar.cookie == cookie;
    }), m_toolbars.end());
    return m_toolbars.size() != before;
}

std::optional<CommandUi::Command> CommandUi::menuCommand(int documentType, const std::string& text) const
{
    for (const MenuEntry& entry : m_menus) {
        // "Open" finds "Open@Tools" as well as the full text does. For a text without "@", substr
        // takes the whole string.
        const bool named = entry.text == text || entry.text.substr(0, entry.text.find('@')) == text;
        if (entry.documentType == documentType && !entry.topMenu && !entry.callback.empty() && named)
            return Command{entry.cookie, entry.callback, entry.enableMethod};
    }
    return std::nullopt;
}

std::optional<CommandUi::Command> CommandUi::buttonCommand(int documentType, int index) const
{
    for (const Toolbar& toolbar : m_toolbars) {
        if (!shownFor(toolbar, documentType))
            continue;
        for (const Button& button : toolbar.buttons) {
            if (button.index == index)
                return Command{toolbar.cookie, button.callback, button.enableMethod};
        }
        // Only the first toolbar shown for the type is searched; a later one that has this index
        // is not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

Result CommandUi::call(int cookie, const std::string& method, std::optional<int>& status) const
{
    // Emptied first, so a failed lookup cannot leave the value of an earlier call behind.
    status.reset();
    // This shared pointer keeps the add-in's object alive during Invoke, even if the method called
    // leads to `forget`.
    const auto target = callbacks(cookie);
    if (!target)
        return Result::failure(Fault::NotFound, "no add-in has the cookie " + std::to_string(cookie));
    int dispatchId = 0;
    const Result named = target->GetIDsOfNames(method, dispatchId);
    if (!named.isOk())
        return Result::failure(Fault::UnknownName, "the add-in has no method " + method);
    return target->Invoke(dispatchId, status);
}

} // namespace kelto::sw
