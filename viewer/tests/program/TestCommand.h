/*
 * Registers a command on the global stack when constructed and removes it by name when destroyed,
 * so it can be run just while the object lives. Each run is counted before the optional body is
 * called.
 */
#pragma once
#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/CommandStack.h"

#include <functional>

// A command of a test on the program's command stack while it lives; it
// counts its runs.
class TestCommand : public kelto::drawkit::Command {
public:
    using Body = std::function<void(kelto::drawkit::CommandContext&)>;

    explicit TestCommand(const char* name, Body body = {}) : Command("VIEWERTEST", name), m_body(std::move(body))
    {
        kelto::drawkit::CommandStack::global().add(*this);
    }
    ~TestCommand() override { kelto::drawkit::CommandStack::global().remove("VIEWERTEST", globalName()); }
    // A copy would remove the same name from the stack when destroyed, while the first object
    // still relies on it.
    TestCommand(const TestCommand&) = delete;
    TestCommand& operator=(const TestCommand&) = delete;

    void execute(kelto::drawkit::CommandContext& context) override
    {
        // Counted first, so the body sees a count that includes its own run, and a command without
        // a body still counts.
        ++runs;
        if (m_body)
            m_body(context);
    }

    int runs = 0;

private:
    Body m_body;
};
