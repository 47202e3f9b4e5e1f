/*
 * Holds a named mutex handle without ever waiting on it; the two Create calls differ in whether an
 * existing mutex counts as success.
 */
#include "lock/one_instance.h"

#include "lock/object_names.h"

namespace zel {

// Unlike COneInstance2, no suffix is appended here; callers pass the full name, as the family
// guard's owner does.
COneInstance::COneInstance(std::string_view name) : m_szName(MakeObjectName(name, {})) {}

COneInstance::~COneInstance() { CloseHandle(); }

void COneInstance::CreateSole() {
    // Repeat calls while a handle is held change nothing, so AlreadyExisted keeps its first
    // answer.
    if (m_hMutex.IsOpen() || m_bCreated != 0) return;
    const platform::ObjectOpenStatus status = m_hMutex.Open(m_szName);
    m_bCreated = status == platform::ObjectOpenStatus::Created ? 1 : 0;
    m_bAlreadyExisted = 0;
    // Existed or failed: the handle is dropped, so only the creator keeps one.
    if (m_bCreated == 0) CloseHandle();
}

void COneInstance::CreateShared() {
    if (m_hMutex.IsOpen() || m_bCreated != 0) return;
    const platform::ObjectOpenStatus status = m_hMutex.Open(m_szName);
    if (status == platform::ObjectOpenStatus::Created || status == platform::ObjectOpenStatus::Existed) {
        m_bCreated = 1;
        m_bAlreadyExisted = status == platform::ObjectOpenStatus::Existed ? 1 : 0;
    } else {
        m_bCreated = 0;
        m_bAlreadyExisted = 0;
        CloseHandle();
    }
}

void COneInstance::Close() { CloseHandle(); }

void COneInstance::CloseHandle() {
    m_bCreated = 0;
    if (m_hMutex.IsOpen()) {
        m_hMutex.Close();
        m_bAlreadyExisted = 0;
    }
}

bool COneInstance::IsCreated() const { return m_bCreated != 0; }

bool COneInstance::AlreadyExisted() const { return m_bAlreadyExisted != 0; }

}  // namespace zel
