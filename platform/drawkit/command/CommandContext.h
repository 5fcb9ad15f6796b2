#pragma once
#include "platform/drawkit/command/SelectionSet.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace kelto::drawkit {

class Database;
class UserIO;

// What a command runs with: the drawing (null when none is open), where it
// asks the user and tells the user, data its host keeps under names, and the
// objects chosen before the command started (the pick-first set, shared with
// the host, which may set none).
class CommandContext {
public:
    CommandContext(Database* database, UserIO& userIO) : m_database(database), m_userIO(&userIO) {}

    Database* database() const { return m_database; }
    UserIO& userIO() const { return *m_userIO; }

    void setData(const std::string& key, std::any value) { m_data[key] = std::move(value); }
    // Null when nothing of that type is kept under the key.
    template <typename T>
    T* data(const std::string& key)
    {
        const auto found = m_data.find(key);
        return found == m_data.end() ? nullptr : std::any_cast<T>(&found->second);
    }
    void removeData(const std::string& key) { m_data.erase(key); }

    void setPickfirst(std::shared_ptr<SelectionSet> selection) { m_pickfirst = std::move(selection); }
    // Null when the host gave none.
    const std::shared_ptr<SelectionSet>& pickfirst() const { return m_pickfirst; }

private:
    Database* m_database;
    UserIO* m_userIO;
    std::map<std::string, std::any> m_data;
    std::shared_ptr<SelectionSet> m_pickfirst;
};

} // namespace kelto::drawkit
