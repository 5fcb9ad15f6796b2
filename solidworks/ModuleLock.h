#pragma once

// Counts the module's objects that are alive (the add-in objects and their
// class factories): the module may be unloaded only when none is.
class ModuleLock {
public:
    ModuleLock();
    ~ModuleLock();
    ModuleLock(const ModuleLock&);
    ModuleLock& operator=(const ModuleLock&) = default;

    static bool noneHeld();
};
