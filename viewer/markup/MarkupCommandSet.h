#pragma once
#include <memory>
#include <vector>

class LookwellAppState;
class MarkupCommand;

// The seven markup commands of group "QOXMARKUP" on the program's command
// stack, for as long as the set lives: added when made (a command whose
// name the stack holds already stays out), and taken off again when the set
// ends.
class MarkupCommandSet {
public:
    explicit MarkupCommandSet(LookwellAppState& state);
    ~MarkupCommandSet();
    MarkupCommandSet(const MarkupCommandSet&) = delete;
    MarkupCommandSet& operator=(const MarkupCommandSet&) = delete;

private:
    std::vector<std::unique_ptr<MarkupCommand>> m_commands;
    std::vector<MarkupCommand*> m_added;
};
