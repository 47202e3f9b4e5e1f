#pragma once
// For the benchmarks: the bare channel to one interface of an in-process simulator, without our
// stack (no session, no shared area, no lock): frame a payload, write one packet, and read until
// the packet with its tag comes back. What a command costs at the least.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/framing.h"
#include "link/products.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace zel::testing {

class BareChannel {
public:
    // The interface of adapter 0 whose path holds `interfaceTag` ("MI_03": generation-1 HID,
    // "MI_00": generation-1 WinUSB or a generation-0 interface).
    BareChannel(RunningSim& sim, const std::string& interfaceTag) : m_generation(sim.Config(0).generation) {
        std::string path;
        for (const std::string& candidate : sim.Sim().DevicePaths(0)) {
            if (candidate.find(interfaceTag) != std::string::npos) path = candidate;
        }
        m_hidDevice = platform::VbusHidBackend(sim.Sim().BusDir()).Open(path).device;
        if (m_hidDevice == nullptr) m_bulkDevice = platform::VbusBulkBackend(sim.Sim().BusDir()).Open(path).device;
        const bool hid = m_hidDevice != nullptr;
        m_idByte = hid ? 1 : 0;
        const std::size_t packetSize = hid ? link::kHidPacketSize : link::WinUsbPacketSize(m_generation);
        m_out.assign(m_idByte + packetSize, 0);
        m_in.assign(m_idByte + packetSize, 0);
    }

    bool Ok() const { return m_hidDevice != nullptr || m_bulkDevice != nullptr; }

    // One packet out; with `reply`, then packets in until the one with its tag.
    bool Exchange(std::span<const std::uint8_t> payload, bool reply) {
        m_tag = link::NextTag(m_tag);
        link::FramePacket(m_generation, m_tag, payload, std::span<std::uint8_t>(m_out).subspan(m_idByte));
        const auto written = m_hidDevice ? m_hidDevice->Write(m_out, 5000) : m_bulkDevice->Write(m_out, 5000);
        if (written != platform::IoResult::Ok) return false;
        if (!reply) return true;
        std::size_t count = 0;
        auto read = platform::IoResult::Error;
        do {
            read = m_hidDevice ? m_hidDevice->Read(m_in, count, 5000) : m_bulkDevice->Read(m_in, count, 5000);
        } while (read == platform::IoResult::Ok && (m_in[m_idByte] & link::kTagSequenceMask) != m_tag);
        return read == platform::IoResult::Ok;
    }

private:
    int m_generation;
    std::unique_ptr<platform::IHidDevice> m_hidDevice;
    std::unique_ptr<platform::IBulkDevice> m_bulkDevice;
    std::size_t m_idByte = 0;
    std::vector<std::uint8_t> m_out;
    std::vector<std::uint8_t> m_in;
    std::uint8_t m_tag = 0;
};

}  // namespace zel::testing
