#pragma once
// A session on one scripted HID adapter, for exact packet tests of the command layer: each
// expected command is given as its payload and framed here with the tag it must carry (1, 2, ...
// on the fresh shared area of a private object namespace); its reply payload comes back framed
// with the same tag. Anything unexpected, and any expectation left over, fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ice/zel_ice.h"
#include "link/framing.h"
#include "platform/support/objects_folder.h"
#include "sim/support/test_link.h"
#include "usb/support/scripted_backend.h"

namespace zel::testing {

class ScriptedAdapterTest : public test::ObjectsFolderTest {
protected:
    // A HID adapter of `generation` with 64-byte packets (generation 0: 0x511B, 1: 0x5202).
    CZelICE& Open(int generation) {
        m_generation = generation;
        m_device = &m_hid->Add(HidInfo("/dev/scripted", generation == 1 ? 0x5202 : 0x511B, generation == 1 ? 3 : 0));
        m_session = std::make_unique<CZelICE>(nullptr, m_hid, std::make_shared<ScriptedBulkBackend>());
        m_session->FindAdapters(false);
        EXPECT_EQ(m_session->GetAdapterCount(), 1u);
        return *m_session;
    }

    void TearDown() override {
        if (m_device != nullptr) m_hid->VerifyAll();
        m_session.reset();
        test::ObjectsFolderTest::TearDown();
    }

    // The next packet must carry exactly `command`; the adapter answers with `reply`.
    void Expect(const Bytes& command, const Bytes& reply, bool error = false) {
        const std::uint8_t tag = NextTag();
        m_device->ExpectWrite(Framed(tag, command), kReport,
                              {{Framed(static_cast<std::uint8_t>(tag | (error ? link::kTagErrorBit : 0)), reply)}});
    }
    // The next packet must carry exactly `command`; nothing answers it (a read then times out).
    void ExpectUnanswered(const Bytes& command) { m_device->ExpectWrite(Framed(NextTag(), command), kReport); }
    // The next packet is lost: the adapter is gone.
    void ExpectVanished() { m_device->ExpectFailingWrite(platform::IoResult::Disconnected); }
    // The firmware-information query, twice, answered with `version`.
    void ExpectFirmwareInfo(std::uint32_t version) {
        const Bytes query(link::MaxPayload(m_generation, 64), 0xFF);
        for (int pass = 0; pass < 2; ++pass) Expect(query, Command(version, {0, 0, 0, 0, 0}));
    }
    // Answers of the self-access batch: pairs of (value after, value read) per item.
    static Bytes Pairs(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> pairs) {
        Bytes bytes;
        for (const auto& [after, before] : pairs) {
            link::AppendU32(bytes, after);
            link::AppendU32(bytes, before);
        }
        return bytes;
    }

    static constexpr std::size_t kReport = 65;  // report ID and a 64-byte packet

    std::shared_ptr<ScriptedHidBackend> m_hid = std::make_shared<ScriptedHidBackend>();
    ScriptedDevice* m_device = nullptr;
    std::unique_ptr<CZelICE> m_session;

private:
    std::uint8_t NextTag() { return m_tag = link::NextTag(m_tag); }
    Bytes Framed(std::uint8_t tag, const Bytes& payload) const { return HidReport(Packet(m_generation, tag, payload)); }

    int m_generation = 1;
    std::uint8_t m_tag = 0;
};

}  // namespace zel::testing
