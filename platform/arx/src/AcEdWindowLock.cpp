#include "arx/AcEdWindowLock.h"

namespace {
int g_locks = 0;  // the main thread's only: windows are touched there alone
}  // namespace

std::function<void(bool)>& arxWindowUpdateHook() {
    static std::function<void(bool)> hook;
    return hook;
}

void arxLockWindowUpdate() {
    if (g_locks++ == 0 && arxWindowUpdateHook()) arxWindowUpdateHook()(true);
}

void arxUnlockWindowUpdate() {
    if (g_locks == 0) return;  // an unlock without its lock changes nothing
    if (--g_locks == 0 && arxWindowUpdateHook()) arxWindowUpdateHook()(false);
}

int arxWindowUpdateLocks() { return g_locks; }
