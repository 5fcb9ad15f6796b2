#pragma once
#include <functional>
#include <vector>

namespace kelto::testing {

// Runs each task in a process of its own, all at once, and waits for them:
// true when every task answered true. For tests of what several programs do
// to one shared file at the same time.
bool runInForkedChildren(const std::vector<std::function<bool()>>& tasks);

} // namespace kelto::testing
