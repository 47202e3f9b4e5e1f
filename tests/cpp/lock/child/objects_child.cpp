// The scripted child of the named-object tests: reads one command per line from standard input
// and answers each with one line on standard output. It holds at most one object of each kind,
// so a test can make it hold, wait, write or die at exactly the step it needs.
//
//   mutex NAME | wait MS | release | close-mutex | thread-takes-and-exits | churn ROUNDS
//   record NAME SIZE | peek OFFSET | poke OFFSET VALUE | close-record
//   area BASE | lock-area | advance | unlock-area | transact | close-area
//   bind HEXID | global-lock | global-unlock | guard | close-guard | table | in-use HEXID
//   quit

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "link/framing.h"
#include "lock/adapter_in_use.h"
#include "lock/ice_global_mutex.h"
#include "lock/lock_names.h"
#include "lock/object_names.h"
#include "lock/one_instance.h"
#include "lock/scoped_share_lock.h"
#include "lock/share_area.h"
#include "lock/support/tag_record.h"
#include "platform/named_mutex.h"
#include "platform/named_shared_memory.h"

namespace {

using zel::platform::NamedMutex;
using zel::platform::ObjectOpenStatus;

// Turns an open result into the word the test expects. "?" covers values outside the four listed.
const char* StatusText(ObjectOpenStatus status) {
    switch (status) {
        case ObjectOpenStatus::Created: return "created";
        case ObjectOpenStatus::Existed: return "existed";
        case ObjectOpenStatus::AccessDenied: return "denied";
        case ObjectOpenStatus::Failed: return "failed";
    }
    return "?";
}

// The same for a wait result, with "?" for anything else.
const char* WaitText(NamedMutex::WaitResult result) {
    switch (result) {
        case NamedMutex::WaitResult::Signalled: return "signalled";
        case NamedMutex::WaitResult::TimedOut: return "timeout";
        case NamedMutex::WaitResult::Abandoned: return "abandoned";
        case NamedMutex::WaitResult::Failed: return "failed";
    }
    return "?";
}

// Holds at most one of each kind across commands. The area list is only ever used through its
// first element.
struct Objects {
    NamedMutex mutex;
    zel::platform::NamedSharedMemory record;
    zel::ShareAreaList<zel::test::TagRecord> areas;
    std::unique_ptr<zel::CICEGlobalMutex> global;
    std::unique_ptr<zel::COneInstance> guard;
};

// Steps the record's tag with NextTag, so it wraps from 127 to 0. A runtime_error from the area
// becomes the answer line instead of ending the child.
std::string Advance(zel::ShareArea<zel::test::TagRecord>& area) {
    try {
        zel::test::TagRecord* record = area.Data();
        if (record == nullptr) return "no-record";
        record->m_bLastTag = zel::link::NextTag(record->m_bLastTag);
        return std::to_string(record->m_bLastTag);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

// The first word picks the command and the rest is read per command. A missing number leaves its
// default 0, and an unknown command is echoed back so the test sees it.
std::string Run(Objects& objects, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "mutex") {
        std::string name;
        words >> name;
        return StatusText(objects.mutex.Open(name));
    }
    if (command == "wait") {
        int ms = 0;
        words >> ms;
        return WaitText(objects.mutex.Wait(ms));
    }
    if (command == "release") return objects.mutex.Release() ? "ok" : "failed";
    if (command == "close-mutex") {
        objects.mutex.Close();
        return "ok";
    }
    if (command == "thread-takes-and-exits") {
        NamedMutex::WaitResult result = NamedMutex::WaitResult::Failed;
        // The wait runs on a thread that ends right away. The result is read only after join, so
        // the write to result is finished by then.
        std::thread([&] { result = objects.mutex.Wait(-1); }).join();
        return WaitText(result);
    }
    if (command == "churn") {
        int rounds = 0;
        words >> rounds;
        zel::platform::NamedSharedMemory counter;
        // The counter must already exist, made by the test, so that every churning child shares
        // the same 8 bytes.
        if (counter.Open("counter", 8) != ObjectOpenStatus::Existed) return "no-counter";
        auto* bytes = static_cast<volatile std::uint8_t*>(counter.Data());
        for (int i = 0; i < rounds; ++i) {
            NamedMutex churn;
            if (churn.Open("churn") == ObjectOpenStatus::Failed || churn.Wait(-1) != NamedMutex::WaitResult::Signalled) {
                return "failed: " + churn.LastError();
            }
            // Byte 0 marks someone inside and byte 1 counts overlaps seen. The yield widens the
            // window, so two holders at once show up as a nonzero byte 1.
            if (bytes[0] != 0) bytes[1] = static_cast<std::uint8_t>(bytes[1] + 1);
            bytes[0] = 1;
            std::this_thread::yield();
            std::uint32_t total = 0;
            // The total at offset 4 goes through memcpy because the bytes are reached through a
            // volatile pointer and need not be aligned for a word.
            std::memcpy(&total, const_cast<std::uint8_t*>(bytes) + 4, sizeof total);
            ++total;
            std::memcpy(const_cast<std::uint8_t*>(bytes) + 4, &total, sizeof total);
            bytes[0] = 0;
            churn.Release();
        }
        return "ok";
    }
    if (command == "record") {
        std::string name;
        std::size_t size = 0;
        words >> name >> size;
        return StatusText(objects.record.Open(name, size));
    }
    if (command == "peek" || command == "poke") {
        std::size_t offset = 0;
        unsigned value = 0;
        words >> offset >> value;
        auto* bytes = static_cast<std::uint8_t*>(objects.record.Data());
        // Reads and writes stay inside the open record; with no record, or an offset past its
        // size, the answer is no-record.
        if (bytes == nullptr || offset >= objects.record.Size()) return "no-record";
        if (command == "poke") bytes[offset] = static_cast<std::uint8_t>(value);
        return std::to_string(bytes[offset]);
    }
    if (command == "close-record") {
        objects.record.Close();
        return "ok";
    }
    if (command == "area") {
        std::string base;
        words >> base;
        // Only one area is kept: it is made on first use, then closed, renamed and opened again
        // for each new base.
        if (objects.areas.empty()) objects.areas.emplace_back();
        objects.areas.front().CloseArea();
        objects.areas.front().SetName(base);
        objects.areas.front().OpenArea();
        return objects.areas.front().HasRecord() ? "ok" : "no-record";
    }
    if (command == "lock-area") {
        objects.areas.front().LockData();
        return objects.areas.front().GetAreaLock().IsLocked() ? "locked" : "not-locked";
    }
    if (command == "advance") return Advance(objects.areas.front());
    if (command == "unlock-area") {
        objects.areas.front().UnlockData();
        return "ok";
    }
    if (command == "transact") {
        // The lock covers the list and lasts until return, so the Advance runs inside it.
        zel::ScopedShareLock<zel::ShareArea<zel::test::TagRecord>> lock(&objects.areas);
        return Advance(objects.areas.front());
    }
    if (command == "close-area") {
        objects.areas.front().CloseArea();
        return "ok";
    }
    if (command == "bind") {
        std::uint32_t id = 0;
        // IDs are read as hex, so "bind 11" means 0x11.
        words >> std::hex >> id;
        // The global mutex is made once; later binds only change its adapter ID.
        if (!objects.global) objects.global = std::make_unique<zel::CICEGlobalMutex>();
        objects.global->SetAdapterId(id);
        return "ok";
    }
    if (command == "global-lock") {
        objects.global->Lock();
        return objects.global->IsLocked() ? "locked" : "refused";
    }
    if (command == "global-unlock") {
        objects.global->Unlock();
        return "ok";
    }
    if (command == "guard") {
        // A new guard replaces any earlier one. The answer tells whether this open made the shared
        // object or found it already there.
        objects.guard = std::make_unique<zel::COneInstance>(
            zel::MakeObjectName(zel::kFamilyGuardBaseName, zel::kFamilyGuardSuffix));
        objects.guard->CreateShared();
        if (!objects.guard->IsCreated()) return "failed";
        return objects.guard->AlreadyExisted() ? "existed" : "created";
    }
    if (command == "close-guard") {
        objects.guard.reset();
        return "ok";
    }
    if (command == "in-use") {
        std::uint32_t id = 0;
        words >> std::hex >> id;
        return zel::IsAdapterInUse(id) ? "in-use" : "free";
    }
    return "unknown command: " + command;
}

}  // namespace

// Runs commands until "quit" or end of input.
int main() {
    Objects objects;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        // std::endl flushes, so the test can read each answer as soon as it is written.
        std::cout << Run(objects, line) << std::endl;
    }
    return 0;
}
