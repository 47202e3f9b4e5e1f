/*
 * Probes an adapter's lock mutex with a zero-wait try on a temporary handle.
 */
#include "lock/adapter_in_use.h"

#include "lock/lock_names.h"
#include "lock/one_instance2.h"

namespace zel {

bool IsAdapterInUse(std::uint32_t adapterId) {
    COneInstance2 probe;
    probe.SetName(AdapterLockBaseName(adapterId));
    probe.Create();
    probe.Lock(0);
    // A missing handle leaves the lock count at 0, so it reads as in use too.
    if (!probe.IsLocked()) {
        probe.Close();
        return true;
    }
    probe.Unlock();
    probe.Close();
    return false;
}

}  // namespace zel
