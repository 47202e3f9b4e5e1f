/*
 * Reads and sets the adapter's indicator lights through self-access batches, choosing the register
 * layout by the selected adapter's port generation, and blinks them by calling back into the
 * session.
 */
#include "ice/indicator_lights.h"

#include <array>
#include <chrono>
#include <thread>

#include "ice/adapter_list.h"
#include "ice/ice.h"
#include "ice/self_access.h"
#include "link/adapter_mcu_map.h"
#include "lock/scoped_share_lock.h"

namespace zel {
namespace {

using self_access::Access;
using self_access::Item;
using self_access::ReadOf;
using self_access::WriteOf;

constexpr unsigned kLightCount = link::kGen1LightPins.size();
// One bit per light; four pins give 0xF.
constexpr unsigned kAllLights = (1u << kLightCount) - 1;
constexpr std::uint32_t kGen0LightBits = kAllLights << link::kGen0LightShift;

// Every light register goes into one batch, so the whole state is read in a single round trip.
std::array<Item, kLightCount> Gen1Reads() {
    std::array<Item, kLightCount> items{};
    for (unsigned i = 0; i < kLightCount; ++i) items[i] = ReadOf(link::Gen1LightRegister(i));
    return items;
}

std::array<Item, kLightCount> Gen1Writes(unsigned state) {
    std::array<Item, kLightCount> items{};
    // Each light register gets bit i of the state, so only 0 or 1 is written.
    for (unsigned i = 0; i < kLightCount; ++i) items[i] = WriteOf(link::Gen1LightRegister(i), (state >> i) & 1u);
    return items;
}

std::uint32_t ReadGen0Register(CICE& session) {
    std::uint32_t value = 0;
    // The value read comes back through the `before` pointer of Access.
    Access<1>(session, {ReadOf(link::kGen0LightRegister)}, nullptr, &value);
    return value;
}

}  // namespace

CIndicatorLights::CIndicatorLights(CICE& session, const CAdapterList& adapters)
    : m_session(session), m_adapters(adapters) {}

unsigned CIndicatorLights::State() {
    // Get_PortState throws when no open adapter is selected, so neither method touches a closed
    // adapter.
    const int generation = m_session.Get_PortState();
    if (generation == 1) {
        std::array<std::uint32_t, kLightCount> values{};
        Access(m_session, Gen1Reads(), nullptr, values.data());
        unsigned state = 0;
        for (unsigned i = 0; i < kLightCount; ++i) {
            // Any non-zero register value counts as lit, not just 1.
            if (values[i] != 0) state |= 1u << i;
        }
        return state;
    }
    if (generation == 0) return (ReadGen0Register(m_session) >> link::kGen0LightShift) & kAllLights;
    return 0;
}

void CIndicatorLights::Set(unsigned state) {
    const int generation = m_session.Get_PortState();
    if (generation == 1) {
        Access(m_session, Gen1Writes(state));
    } else if (generation == 0) {
        // Read and written back as one step for the other processes: the register's other bits
        // must not be lost to a write that came between.
        ScopedShareLock<CUsbCmd::Area> area(m_adapters.SelectedTransport()->GetShareAreas());
        const std::uint32_t value = ReadGen0Register(m_session);
        // State bits past the light count fall outside kGen0LightBits and are dropped.
        const std::uint32_t lights = (static_cast<std::uint32_t>(state) << link::kGen0LightShift) & kGen0LightBits;
        Access<1>(m_session, {WriteOf(link::kGen0LightRegister, (value & ~kGen0LightBits) | lights)});
    }
}

void CIndicatorLights::Blink(unsigned mask, unsigned intervalMs, unsigned count) {
    // Blink goes through the session's own calls, so each step holds the session lock alone.
    const unsigned before = m_session.GetIndicatorState();
    for (unsigned pass = 0; pass < count; ++pass) {
        // With count 7, passes 0, 2, 4 and 6 light the mask, and passes 1, 3 and 5 darken it.
        m_session.SetIndicators(pass % 2 == 0 ? (before | mask) : (before & ~mask));
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    // This puts back the lights as they were, even after an odd number of passes.
    m_session.SetIndicators(before);
}

}  // namespace zel
