#pragma once
// ScopedShareLock: holds the shared areas of one transaction. Built from a transport's list of
// areas, it takes every area's lock (LockData, in list order, each waiting without limit); on
// destruction it releases them (UnlockData: the single area first, if any, then the list in
// order), also when an exception passes.

#include <exception>
#include <list>

#include "lock/lock_errors.h"
#include "lock/share_area.h"

namespace zel {

template <class Area>
class ScopedShareLock {
public:
    using List = std::list<Area>;

    explicit ScopedShareLock(List* areas) : m_pAreas(areas), m_nPassing(std::uncaught_exceptions()) {
        if (m_pAreas == nullptr) return;
        for (Area& area : *m_pAreas) area.LockData();
    }

    explicit ScopedShareLock(Area* area) : m_pArea(area), m_nPassing(std::uncaught_exceptions()) {
        if (m_pArea != nullptr) m_pArea->LockData();
    }

    // Every area is released even when one release is refused. The refusal (LockReleaseRefused)
    // then propagates, unless another exception is already
    // on its way out of this lock's scope: that one is what the caller sees.
    ~ScopedShareLock() noexcept(false) {
        std::exception_ptr refused;
        const auto unlock = [&refused](Area& area) {
            try {
                area.UnlockData();
            } catch (const LockReleaseRefused&) {
                if (!refused) refused = std::current_exception();
            }
        };
        if (m_pArea != nullptr) unlock(*m_pArea);
        if (m_pAreas != nullptr) {
            for (Area& area : *m_pAreas) unlock(area);
        }
        if (refused && std::uncaught_exceptions() <= m_nPassing) std::rethrow_exception(refused);
    }

    ScopedShareLock(const ScopedShareLock&) = delete;
    ScopedShareLock& operator=(const ScopedShareLock&) = delete;

private:
    Area* m_pArea = nullptr;
    List* m_pAreas = nullptr;
    int m_nPassing;  // exceptions already on their way when the lock was taken
};

}  // namespace zel
