/*
 * Keeps one atomic count that rises with each construction, copies included, and falls with each
 * destruction.
 */
#include "solidworks/ModuleLock.h"

#include <atomic>

namespace {

std::atomic<int> g_held{0};

} // namespace

ModuleLock::ModuleLock()
{
    ++g_held;
}

ModuleLock::ModuleLock(const ModuleLock&)
{
    ++g_held;
}

ModuleLock::~ModuleLock()
{
    --g_held;
}

bool ModuleLock::noneHeld()
{
    return g_held == 0;
}
