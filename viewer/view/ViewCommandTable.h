#pragma once
#include <functional>
#include <map>
#include <vector>

// The view's commands by id: the rule that says whether each is enabled now
// and the handler that runs it. A run asks the rule first and does nothing
// for a disabled or unknown id. A command may be known before its handler
// is: the handler is attached later, and until then a run only logs that
// the command is not available yet.
class ViewCommandTable {
public:
    using Rule = std::function<bool()>;
    using Handler = std::function<void()>;

    // Adds (or replaces) the command `id`; `handler` may be empty.
    void add(int id, Rule enabled, Handler handler = {});
    // Attaches the handler of a known command; false for an unknown id.
    bool setHandler(int id, Handler handler);

    bool contains(int id) const { return m_entries.count(id) != 0; }
    bool hasHandler(int id) const;
    // False for an unknown id.
    bool isEnabled(int id) const;
    // Runs the command when it is known, enabled and has a handler; whether
    // its handler ran.
    bool run(int id) const;
    std::vector<int> ids() const;

private:
    struct Entry {
        Rule enabled;
        Handler handler;
    };
    std::map<int, Entry> m_entries;
};
