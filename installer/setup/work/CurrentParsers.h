#pragma once

class ThreadParser;

// The collecting workers of the running collection, process-wide: the
// component tree's collect operations set them at their start, and the
// components append their steps through them. One collection runs at a time.
ThreadParser* currentInstallParser();
ThreadParser* currentUninstallParser();
void setCurrentInstallParser(ThreadParser* worker);
void setCurrentUninstallParser(ThreadParser* worker);
