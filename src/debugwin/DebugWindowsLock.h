// The lock the debug windows take around every write of a modify dialog and every reading
// of the refresh pass, so they never see or change the machine in the middle of an
// instruction. It is the run thread's machine lock; until execution control provides its
// own, this is the one process-wide mutex, and replacing the body of DebugWindowsLock (and
// the alias, should that lock be another type with lock/unlock) is all a change needs.
#pragma once

#include <mutex>

namespace tarnek {

using DebugWindowsMutex = std::mutex;

DebugWindowsMutex& DebugWindowsLock();

}  // namespace tarnek
