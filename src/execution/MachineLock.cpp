#include "execution/MachineLock.h"

namespace tarnek {

MachineMutex& MachineLock() {
    static MachineMutex mutex;
    return mutex;
}

}  // namespace tarnek
