/*
 * Forks a child for each task first and waits for them in a second loop, so the tasks can overlap.
 */
#include "testing/ForkedChildren.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kelto::testing {

bool runInForkedChildren(const std::vector<std::function<bool()>>& tasks)
{
    std::vector<pid_t> children;
    bool allStarted = true;
    for (const auto& task : tasks) {
        const pid_t pid = ::fork();
        // _exit keeps the child from running the parent's exit handlers.
        if (pid == 0)
            ::_exit(task() ? 0 : 1);
        if (pid < 0)
            allStarted = false;
        else
            children.push_back(pid);
    }
    bool allSucceeded = allStarted;
    for (const pid_t pid : children) {
        int status = 0;
        // waitpid stands first so that every child is reaped even after a failure.
        allSucceeded = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0
            && allSucceeded;
    }
    return allSucceeded;
}

} // namespace kelto::testing
