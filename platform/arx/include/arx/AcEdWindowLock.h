// Holding back the main window's painting while a job changes what it shows for a moment (a
// drawing opened and the previous one made current again), so the user sees neither step.
// Locks nest: the window paints again, once, when the last lock goes.
#pragma once

#include <functional>

void arxLockWindowUpdate();
void arxUnlockWindowUpdate();
// How many locks are held now (0: the window paints).
int arxWindowUpdateLocks();

// The window front end freezes (true) and thaws (false) its window; empty without a window.
std::function<void(bool lock)>& arxWindowUpdateHook();

// A lock for a scope, let go however the scope ends.
class ArxWindowUpdateLock {
public:
    ArxWindowUpdateLock() { arxLockWindowUpdate(); }
    ~ArxWindowUpdateLock() { arxUnlockWindowUpdate(); }
    ArxWindowUpdateLock(const ArxWindowUpdateLock&) = delete;
    ArxWindowUpdateLock& operator=(const ArxWindowUpdateLock&) = delete;
};
