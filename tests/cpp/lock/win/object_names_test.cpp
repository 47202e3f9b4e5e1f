// On Windows the locks' objects carry exactly the names the adapter family shares, without a
// namespace prefix, so other tools of the family meet them: looked up here by the system itself.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lock/ice_global_mutex.h"
#include "platform/support/scoped_env.h"

namespace zel {
namespace {

bool MutexExists(const wchar_t* name) {
    HANDLE handle = ::OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (handle != nullptr) ::CloseHandle(handle);
    return handle != nullptr;
}

bool MappingExists(const wchar_t* name) {
    HANDLE handle = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    if (handle != nullptr) ::CloseHandle(handle);
    return handle != nullptr;
}

TEST(FamilyObjectNames, TheHeldAdapterAndItsTableAreFoundUnderTheFamilysNames) {
    const test::ScopedEnv noPrivateSpace("ZEL_OBJECTS_DIR", nullptr);
    CICEGlobalMutex globalMutex;
    EXPECT_TRUE(MappingExists(L"ICEGlobalData-12d3688b-44c0-412a-85dd-5ebcfea9f503"));
    globalMutex.SetAdapterId(0x7e570001u);
    globalMutex.Lock();
    ASSERT_TRUE(globalMutex.IsLocked());
    EXPECT_TRUE(MutexExists(L"ICEGlobalMutex7e570001-5004780a-b256-43f3-88f5-1c1a798e40b3"));
    EXPECT_TRUE(MutexExists(L"ZelvoraICEUSB-5004780a-b256-43f3-88f5-1c1a798e40a2"));
    globalMutex.Unlock();
    EXPECT_FALSE(MutexExists(L"ICEGlobalMutex7e570001-5004780a-b256-43f3-88f5-1c1a798e40b3"));
}

}  // namespace
}  // namespace zel
