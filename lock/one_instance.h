#pragma once
// COneInstance: a named mutex that is never waited on; holding a handle to it is the signal.
// As the family guard, its existence tells every tool of the family that some process of the
// family holds an adapter (it exists while any process holds a handle, and a process that ends
// lets go of its handle).

#include <string>
#include <string_view>

#include "platform/named_mutex.h"

namespace zel {

class COneInstance {
public:
    // The mutex name, cut to 127 characters; no handle yet.
    explicit COneInstance(std::string_view name);
    virtual ~COneInstance();
    COneInstance(const COneInstance&) = delete;
    COneInstance& operator=(const COneInstance&) = delete;

    // Creates the mutex only if it did not exist: created = 1 only when this call made it;
    // otherwise the handle is closed again.
    virtual void CreateSole();
    // Creates or opens the mutex: created = 1 when a handle came back (not access denied), and
    // already existed = 1 exactly when it existed before.
    virtual void CreateShared();
    virtual void Close();
    virtual bool IsCreated() const;
    virtual bool AlreadyExisted() const;

    const std::string& GetName() const { return m_szName; }

private:
    void CloseHandle();

    platform::NamedMutex m_hMutex;
    int m_bCreated = 0;
    int m_bAlreadyExisted = 0;
    std::string m_szName;
};

}  // namespace zel
