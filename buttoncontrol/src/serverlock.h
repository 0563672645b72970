#pragma once

namespace QVcmd {

// Counts the library's live objects, so CanUnloadNow can tell whether
// unloading the library would pull code from under them.
class ServerLock {
public:
    static void lock();
    static void unlock();
    static int count();
};

} // namespace QVcmd
