// One of two processes that drive the same HID adapter at once, for the session tests: it finds
// the adapters (on the bus of $ZEL_VBUS_DIR), selects the first, and runs N connection
// configurations, each with a level only this process uses (the adapter echoes it). Every reply it
// accepts must carry its own level. Prints "ok N", or what went wrong, and exits 0 only for "ok".
//
// Between transactions it pauses briefly, as the mirror does between its ticks. (Back to back, one
// process can win the adapter's lock hundreds of times in a row; the other's handle then falls
// that many reports behind, and the virtual bus queues far more reports for a slow reader than a
// HID handle holds (hidraw keeps 64), enough for 7-bit tags to come round again.)
//
//   zel_transact_child <marker 0|1> <count>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "lock/mutex2.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::uint32_t marker = static_cast<std::uint32_t>(std::atoi(argv[1])) & 1;
    const int count = std::atoi(argv[2]);
    zel::CICE session;
    session.FindAdapters(false);
    if (session.GetAdapterCount() == 0) {
        std::printf("no adapter\n");
        return 1;
    }
    try {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t level = (marker << 15) | (static_cast<std::uint32_t>(i) & 0x7FFF);
            const auto command = zel::link::Request(zel::link::kCmdSetConnectConfig, 1000,
                                                    zel::link::kTargetKindCortexM, level, 1, 0);
            std::array<std::uint8_t, 16> reply{};
            unsigned length = 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            zel::ScopedMutex lock(session.GetSessionLock());
            session.Transact(command.data(), static_cast<unsigned>(command.size()), reply.data(),
                             static_cast<unsigned>(reply.size()), &length,
                             zel::kCommandTimeoutMs, true);
            const std::uint32_t echoed = zel::link::LoadU32(reply, 8) & 0xFFFF;
            if (length < 12 || reply[0] != zel::link::kCmdSetConnectConfig || echoed != level) {
                std::printf("mismatch at %d: sent level %u, got %u (%u bytes)\n", i, level, echoed, length);
                return 1;
            }
        }
    } catch (const zel::CICEException& error) {
        std::printf("error: %s\n", error.MessageUtf8().c_str());
        return 1;
    }
    std::printf("ok %d\n", count);
    return 0;
}
