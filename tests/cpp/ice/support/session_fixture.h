#pragma once
// A session test: a private object namespace, an in-process simulator on a private bus, and a
// session on that bus (the virtual-bus backends only, so no real device can interfere) bound to
// the test's own adapter lock.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "ice/zel_ice.h"
#include "lock/ice_global_mutex.h"
#include "lock/mutex2.h"
#include "platform/support/objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"
#include "sim/support/test_link.h"

namespace zel::testing {

using Bytes = std::vector<std::uint8_t>;

class SessionTest : public test::ObjectsFolderTest {
protected:
    // Starts the simulator with these adapters and a session on its bus.
    CZelICE& Start(std::initializer_list<std::string> setups) { return Start(std::vector<std::string>(setups)); }
    CZelICE& Start(const std::vector<std::string>& setups) {
        m_sim = std::make_unique<RunningSim>(setups);
        EXPECT_TRUE(m_sim->Started());
        m_lock = std::make_unique<CICEGlobalMutex>();
        m_session = std::make_unique<CZelICE>(m_lock.get(), std::make_shared<platform::VbusHidBackend>(m_sim->Sim().BusDir()),
                                           std::make_shared<platform::VbusBulkBackend>(m_sim->Sim().BusDir()));
        return *m_session;
    }

    void TearDown() override {
        m_session.reset();
        m_lock.reset();
        m_sim.reset();
        test::ObjectsFolderTest::TearDown();
    }

    RunningSim& Sim() { return *m_sim; }

    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<CICEGlobalMutex> m_lock;  // made in the test's private object namespace
    std::unique_ptr<CZelICE> m_session;
};

// One Transact under the session lock; the reply cut to what came.
inline Bytes Transact(CICE& session, const Bytes& command, unsigned max = 1024, unsigned timeoutMs = kCommandTimeoutMs) {
    Bytes reply(max);
    unsigned length = 0;
    ScopedMutex lock(session.GetSessionLock());
    session.Transact(command.data(), static_cast<unsigned>(command.size()), reply.data(), max, &length, timeoutMs, true);
    reply.resize(length);
    return reply;
}

// Connects the adapter to its Cortex-M target (clock 1000, level 3300), so target commands answer.
inline void ConnectCortexM(CICE& session) {
    Transact(session, Command(0xA2, {1000, 0x400, 3300, 1, 0}));
}

// The message of the CICEException `action` throws; "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CICEException& error) {
        EXPECT_EQ(error.GetCode(), 0u);
        return error.MessageUtf8();
    }
    return "";
}

// The transfer failure `action` throws, caught by its type; none when it throws none (another
// exception passes).
inline std::optional<CICETransferException> TransferFailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CICETransferException& failure) {
        return failure;
    }
    return std::nullopt;
}

}  // namespace zel::testing
