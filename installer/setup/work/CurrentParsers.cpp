#include "installer/setup/work/CurrentParsers.h"

#include <atomic>

namespace {

// Set on the collecting worker's thread and read there; atomic because the
// next collection may run on another thread.
std::atomic<ThreadParser*> installParser{nullptr};
std::atomic<ThreadParser*> uninstallParser{nullptr};

} // namespace

ThreadParser* currentInstallParser()
{
    return installParser;
}

ThreadParser* currentUninstallParser()
{
    return uninstallParser;
}

void setCurrentInstallParser(ThreadParser* worker)
{
    installParser = worker;
}

void setCurrentUninstallParser(ThreadParser* worker)
{
    uninstallParser = worker;
}
