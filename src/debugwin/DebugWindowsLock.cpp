#include "debugwin/DebugWindowsLock.h"

namespace tarnek {

DebugWindowsMutex& DebugWindowsLock() {
    static DebugWindowsMutex mutex;
    return mutex;
}

}  // namespace tarnek
