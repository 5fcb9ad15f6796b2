/*
 * Keeps commands in a map by id and runs one when its rule allows it. The rule is evaluated at
 * each query and its result is not cached, so the answer follows the state the rule looks at.
 */
#include "viewer/view/ViewCommandTable.h"

#include <glog/logging.h>

void ViewCommandTable::add(int id, Rule enabled, Handler handler)
{
    // Replacing an entry also drops its old handler, even when the new one is empty.
    m_entries[id] = Entry{std::move(enabled), std::move(handler)};
}

bool ViewCommandTable::setHandler(int id, Handler handler)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        LOG(WARNING) << "No view command " << id << " to attach a handler to";
        return false;
    }
    found->second.handler = std::move(handler);
    return true;
}

bool ViewCommandTable::hasHandler(int id) const
{
    const auto found = m_entries.find(id);
    return found != m_entries.end() && found->second.handler;
}

bool ViewCommandTable::isEnabled(int id) const
{
    const auto found = m_entries.find(id);
    // The rule must be callable: calling an empty std::function throws.
    return found != m_entries.end() && found->second.enabled();
}

bool ViewCommandTable::run(int id) const
{
    if (!isEnabled(id))
        return false;
    const Handler& handler = m_entries.at(id).handler;
    if (!handler) {
        LOG(INFO) << "View command " << id << " is not available yet";
        return false;
    }
    // The handler may replace table entries (a command attaching another):
    // it runs from its own copy.
    const Handler running = handler;
    running();
    return true;
}

std::vector<int> ViewCommandTable::ids() const
{
    std::vector<int> ids;
    ids.reserve(m_entries.size());
    // The map is ordered, so the ids come out ascending.
    for (const auto& entry : m_entries)
        ids.push_back(entry.first);
    return ids;
}
