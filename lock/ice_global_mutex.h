#pragma once
// CICEGlobalMutex: the machine-wide lock through which this program takes an adapter, shared
// with the maker's other ICE and ICP tools (the tool family). Three kinds of named objects:
//   - the adapter lock, a mutex per adapter ID ("ICEGlobalMutex%08x" + mutex suffix), held while
//     a session drives that adapter;
//   - the family guard ("ZelvoraICEUSB" + its own suffix), a mutex never waited on: a holder of
//     an adapter keeps a handle to it, so its existence says "some process of the family holds
//     an adapter";
//   - the ID table (ShareArea<CICEGlobalData>, base "ICEGlobalData"), listing the held IDs.
//
// Lock tries once, never waiting for the adapter: it takes the bound adapter's lock, then
//   - when the family guard did not exist yet (no other holder), enters the ID in the table;
//   - when it existed, looks for a live entry in the table (clearing stale ones on the way) and
//     enters the ID only if one is found; without one, somebody holds the guard without an entry
//     and Lock fails for every adapter.
// Success is read with IsLocked. A failed Lock leaves the object bound and releases all it took;
// it never throws. Lock also fails when the ID table cannot be used (not mapped, or its lock not
// obtained, for example just after its holder died): the table is never touched unlocked, and no
// adapter is held without an entry, which would lock the whole family out.
//
// Unlock removes the entry (if Lock made one), closes the guard, releases and closes the adapter
// lock. A process that ends while holding leaves its entry flagged; it is stale as soon as its
// adapter lock is free, and the next process that meets it clears it.
//
// One thread at a time: the session's thread, or the selection dialog's probe thread, each
// locking and unlocking on its own thread (the adapter lock belongs to the thread that took it).

#include <cstdint>
#include <vector>

#include "lock/ice_global_data.h"
#include "lock/one_instance.h"
#include "lock/one_instance2.h"
#include "lock/share_area.h"

namespace zel {

class CICEGlobalMutex {
public:
    // Unbound; the ID table is opened at once (the first process to create it gets it zeroed).
    CICEGlobalMutex();
    // Closes the ID table and the family guard, then releases (once) and closes the adapter
    // lock. The table entry stays; it is stale from then on.
    virtual ~CICEGlobalMutex();
    CICEGlobalMutex(const CICEGlobalMutex&) = delete;
    CICEGlobalMutex& operator=(const CICEGlobalMutex&) = delete;

    // Binds the adapter: names the adapter lock after id (a handle already held keeps the mutex
    // it was opened for until Unlock closes it).
    virtual void SetAdapterId(std::uint32_t id);
    virtual void ClearAdapterId();
    // False when no adapter is bound; else stores the bound ID.
    virtual bool GetAdapterId(std::uint32_t& id) const;
    virtual void Lock();
    virtual void Unlock();
    virtual bool IsLocked() const;

    // The sorted adapter IDs the last selection dialog was built from.
    const std::vector<std::uint32_t>& GetKnownAdapters() const { return m_knownAdapters; }
    void SetKnownAdapters(std::vector<std::uint32_t> ids) { m_knownAdapters = std::move(ids); }

    // Whether this object's ID is entered in the table (Lock succeeded and Unlock not yet run).
    bool IsRegistered() const { return m_bRegistered != 0; }

private:
    // LockData on the table; the record only when the lock was obtained and the table is mapped.
    CICEGlobalData* LockTable();

    std::vector<std::uint32_t> m_knownAdapters;
    COneInstance2 m_adapterLock;
    COneInstance m_familyGuard;
    ShareArea<CICEGlobalData> m_idTable;
    std::uint32_t m_dwAdapterId = 0;
    std::uint8_t m_bIdSet = 0;
    std::uint8_t m_bRegistered = 0;
};

}  // namespace zel
