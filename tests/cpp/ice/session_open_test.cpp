// Opening and closing the session (CZelICE): the search while the dialog's probe fails, the
// adapter lock another program holds, the adapter that is not the one chosen, closing a closed
// session, opening again after a transport failure; and the core a target has.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "ice/adapter_choice.h"
#include "ice/session_texts.h"
#include "ice/support/scripted_dialog.h"
#include "ice/support/session_fixture.h"
#include "link/target_map.h"
#include "lock/lock_names.h"
#include "lock/one_instance2.h"
#include "platform/support/child_process.h"

namespace zel::testing {
namespace {

using test::ChildProcess;

constexpr std::uint32_t A = 0x1A2B3C4D;
constexpr std::uint32_t B = 0x00C0FFEE;
const std::string kA = "pid=0x5202,id=1A2B3C4D,board=m0";
const std::string kB = "pid=0x5202,id=00C0FFEE,board=m0";

// Another program of the tool family, as far as the adapter locks go.
class OtherProgram {
public:
    // "in-use" or "free", as that program sees the adapter.
    std::string Sees(std::uint32_t id) { return m_child.Ask("in-use " + Hex(id)); }
    bool Takes(std::uint32_t id) {
        EXPECT_EQ(m_child.Ask("bind " + Hex(id)), "ok");
        return m_child.Ask("global-lock") == "locked";
    }
    void LetsGo() { EXPECT_EQ(m_child.Ask("global-unlock"), "ok"); }
    void IsKilled() { m_child.Kill9(); }

private:
    static std::string Hex(std::uint32_t id) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(id));
        return text;
    }
    ChildProcess m_child;
};

class OpenTest : public SessionTest {
protected:
    CZelICE& Session(const std::vector<std::string>& setups, ScriptedDialog* dialog = nullptr) {
        CZelICE& session = Start(setups);
        session.SetSelectDialog(dialog);
        return session;
    }
    bool Bound(std::uint32_t& id) const { return m_lock->GetAdapterId(id); }
};

TEST_F(OpenTest, SearchesAgainWhileTheDialogsProbeFailsThenTakesTheChosenAdapter) {
    ScriptedDialog dialog({ProbeFails(), ProbeFails(), Pick(1)});
    unsigned searches = 0;
    dialog.during = [&](CICE&) { ++searches; };
    CZelICE& session = Session({kA, kB}, &dialog);
    session.Open(0);
    EXPECT_EQ(searches, 3u);
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::Chosen);
    ASSERT_TRUE(session.IsOpen());
    EXPECT_EQ(session.ReadAdapterID(), B);
    EXPECT_TRUE(m_lock->IsLocked());
    OtherProgram other;
    EXPECT_EQ(other.Sees(B), "in-use");
    EXPECT_EQ(other.Sees(A), "free");
    session.Close();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(other.Sees(B), "free");
}

TEST_F(OpenTest, AnAdapterAnotherProgramHoldsIsRefusedUntilItLetsGo) {
    CZelICE& session = Session({kA});
    OtherProgram other;
    ASSERT_TRUE(other.Takes(A));
    EXPECT_EQ(ErrorOf([&] { session.Open(0); }), kAdapterHeldMessage);
    EXPECT_EQ(std::string(kAdapterHeldMessage),
              "An Zelvora ICE/ICP program is already running!\nPlease close any other Zelvora ICE/ICP program and try "
              "again!");
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::NoneChosen);
    std::uint32_t id = 0;
    EXPECT_FALSE(Bound(id)) << "the refused adapter's ID is cleared";
    EXPECT_FALSE(m_lock->IsLocked());

    other.LetsGo();
    session.Open(0);
    EXPECT_TRUE(session.IsOpen()) << "the next open tries from the start";
    EXPECT_EQ(other.Sees(A), "in-use");
}

TEST_F(OpenTest, AnAdapterLeftLockedByAKilledProgramIsTakenAtOnce) {
    CZelICE& session = Session({kA});
    // A handle open elsewhere (a third program looking at the adapter) keeps the lock's mutex in
    // existence, so the killed holder leaves it abandoned rather than gone.
    COneInstance2 looking;
    looking.SetName(AdapterLockBaseName(A));
    looking.Create();
    ASSERT_TRUE(looking.HasHandle());
    {
        OtherProgram killed;
        ASSERT_TRUE(killed.Takes(A));
        killed.IsKilled();
    }
    session.Open(0);
    EXPECT_TRUE(session.IsOpen());
    EXPECT_TRUE(m_lock->IsLocked());
}

// A WinUSB adapter takes one holder: another program that has it open refuses the open itself.
// The session leaves it out as a device it cannot open, but its search saw it, so Open refuses as
// for a held lock instead of finding "no adapter"; an adapter that is free is still taken.
TEST_F(OpenTest, AWinUsbAdapterAnotherProgramHasOpenIsRefusedAsHeld) {
    CZelICE& session = Session({"pid=0x5200,serial=W1,id=1A2B3C4D,board=m0"});
    platform::VbusBulkBackend otherProgram(Sim().Sim().BusDir());
    const std::string path = Sim().Sim().BusDir() + "/W1-VID_0416&PID_5200&MI_00.sock";
    platform::BulkOpenResult holder = otherProgram.Open(path);
    ASSERT_EQ(holder.status, platform::OpenStatus::Ok) << holder.error;

    EXPECT_EQ(ErrorOf([&] { session.Open(0); }), kAdapterHeldMessage);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::NoneChosen);
    EXPECT_EQ(session.GetAdapterCount(), 0u) << "its HID interface is not opened either";
    const SearchFindings& findings = session.GetSearchFindings();
    ASSERT_EQ(findings.held.size(), 1u);
    EXPECT_EQ(findings.held[0].kind, "winusb");
    EXPECT_EQ(findings.held[0].generation, 1);
    EXPECT_EQ(findings.held[0].productId, 0x5200);
    EXPECT_EQ(findings.held[0].path, path);
    EXPECT_FALSE(m_lock->IsLocked());
    std::uint32_t id = 0;
    EXPECT_FALSE(Bound(id));

    holder.device.reset();  // the other program lets go; the bus notices a moment later
    for (int attempt = 0; attempt < 200 && !session.IsOpen(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        try {
            session.Open(0);
        } catch (const CICEException&) {
        }
    }
    EXPECT_TRUE(session.IsOpen());
    EXPECT_TRUE(session.GetSearchFindings().held.empty());
}

TEST_F(OpenTest, AFreeAdapterIsTakenBesideOneAnotherProgramHasOpen) {
    CZelICE& session = Session({"pid=0x5200,serial=W1,id=1A2B3C4D,board=m0", "pid=0x5202,serial=H1,id=00C0FFEE,board=m0"});
    platform::VbusBulkBackend otherProgram(Sim().Sim().BusDir());
    platform::BulkOpenResult holder = otherProgram.Open(Sim().Sim().BusDir() + "/W1-VID_0416&PID_5200&MI_00.sock");
    ASSERT_EQ(holder.status, platform::OpenStatus::Ok) << holder.error;
    EXPECT_EQ(ErrorOf([&] { session.Open(0); }), "");
    ASSERT_TRUE(session.IsOpen());
    EXPECT_EQ(session.ReadAdapterID(), B);
    EXPECT_EQ(session.GetSearchFindings().held.size(), 1u);
}

TEST_F(OpenTest, TheAdaptersNotChosenAreLetGoForOtherPrograms) {
    ScriptedDialog dialog({Pick(1)});
    CZelICE& session = Session({"pid=0x5200,serial=W1,id=1A2B3C4D,board=m0", "pid=0x5200,serial=W2,id=00C0FFEE,board=m0"},
                               &dialog);
    ASSERT_EQ(ErrorOf([&] { session.Open(0); }), "");
    ASSERT_TRUE(session.IsOpen());
    const std::uint32_t chosen = session.ReadAdapterID();
    const std::string other = Sim().Sim().BusDir() + (chosen == A ? "/W2" : "/W1") + "-VID_0416&PID_5200&MI_00.sock";
    // A WinUSB device takes one holder: another program opens the adapter not chosen (the bus lets
    // go of a closed holder a moment later), and the chosen one still answers.
    platform::VbusBulkBackend otherProgram(Sim().Sim().BusDir());
    platform::OpenStatus status = platform::OpenStatus::Busy;
    for (int attempt = 0; attempt < 200 && status == platform::OpenStatus::Busy; ++attempt) {
        if (attempt != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = otherProgram.Open(other).status;
    }
    EXPECT_EQ(status, platform::OpenStatus::Ok);
    EXPECT_EQ(session.ReadAdapterID(), chosen);
}

// The adapter reports another ID than the one chosen (another adapter took its place meanwhile).
class SwappedAdapterSession : public CZelICE {
public:
    using CZelICE::CZelICE;
    std::uint32_t ReadAdapterID() override { return CZelICE::ReadAdapterID() ^ m_dwSwap; }
    std::uint32_t m_dwSwap = 0;
};

TEST_F(OpenTest, AnAdapterThatIsNotTheChosenOneIsClosedAndLetGo) {
    Start({kA, kB});
    SwappedAdapterSession session(m_lock.get(), std::make_shared<platform::VbusHidBackend>(Sim().Sim().BusDir()),
                                  std::make_shared<platform::VbusBulkBackend>(Sim().Sim().BusDir()));
    ScriptedDialog dialog({Pick(0)});
    dialog.during = [&](CICE&) { session.m_dwSwap = 0x10; };  // identified before, swapped after
    session.SetSelectDialog(&dialog);
    EXPECT_EQ(ErrorOf([&] { session.Open(0); }), "");
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::Chosen);
    EXPECT_FALSE(m_lock->IsLocked());
    OtherProgram other;
    EXPECT_EQ(other.Sees(A), "free");
}

TEST_F(OpenTest, WithoutADialogAChoiceThatNeedsOneIsACancel) {
    CZelICE& session = Session({kA, kB});
    session.Open(0);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::Cancelled);
    EXPECT_FALSE(m_lock->IsLocked());
}

TEST_F(OpenTest, NoAdapterLeavesTheSessionClosed) {
    CZelICE& session = Session({kA + ",plugged=no"});
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::SearchAgain) << "before the first open";
    session.Open(0);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.GetOpenResult(), AdapterChoiceResult::NoneChosen);
}

TEST_F(OpenTest, CloseOnAClosedSessionStillLetsTheLockGo) {
    CZelICE& session = Session({kA});
    session.Close();  // never opened: nothing to do, nothing thrown
    session.Open(0);
    ASSERT_TRUE(session.IsOpen());
    ASSERT_EQ(Sim().Control("unplug 0"), "ok\n");
    EXPECT_NE(ErrorOf([&] { session.ReadAdapterID(); }), "");
    EXPECT_FALSE(session.IsOpen()) << "the transport failure closed the adapters";
    EXPECT_TRUE(m_lock->IsLocked()) << "but kept the lock";
    session.Close();
    EXPECT_FALSE(m_lock->IsLocked());
    OtherProgram other;
    EXPECT_EQ(other.Sees(A), "free");
}

TEST_F(OpenTest, OpeningAgainAfterATransportFailureHoldsOnlyTheNewAdapter) {
    ScriptedDialog dialog({Pick(0), Pick(0)});
    CZelICE& session = Session({kA, kB}, &dialog);
    session.Open(0);
    ASSERT_TRUE(session.IsOpen());
    ASSERT_EQ(session.ReadAdapterID(), A);
    ASSERT_EQ(Sim().Control("unplug 0"), "ok\n");
    EXPECT_NE(ErrorOf([&] { session.ReadAdapterID(); }), "");
    ASSERT_FALSE(session.IsOpen());

    session.Open(0);  // only B is left: the known list differs, so the dialog asks
    ASSERT_TRUE(session.IsOpen());
    EXPECT_EQ(session.ReadAdapterID(), B);
    OtherProgram other;
    EXPECT_EQ(other.Sees(B), "in-use");
    EXPECT_EQ(other.Sees(A), "free") << "the lock on the vanished adapter was let go";
    session.Close();
    EXPECT_EQ(other.Sees(B), "free");
    EXPECT_EQ(other.Sees(A), "free");
}

// ---- The target's core ---------------------------------------------------------------------------

// Answers the CPUID read with a given word, counting the reads.
class CpuIdSession : public CZelICE {
public:
    CpuIdSession() : CZelICE(nullptr) {}
    std::uint32_t ReadWord(std::uint32_t address, bool hide) override {
        ++m_nReads;
        EXPECT_EQ(address, link::kCpuIdAddress);
        EXPECT_TRUE(hide);
        return m_dwCpuId;
    }
    std::uint32_t m_dwCpuId = 0;
    int m_nReads = 0;
};

struct CoreCase {
    const char* name;
    std::uint32_t kind;
    std::uint32_t cpuId;
    int type;
    bool reads;
};
void PrintTo(const CoreCase& c, std::ostream* out) { *out << c.name; }

class CoreTest : public ::testing::TestWithParam<CoreCase> {};

TEST_P(CoreTest, TheCoreCodeComesFromThePartNumber) {
    const CoreCase& c = GetParam();
    CpuIdSession session;
    session.SetTargetKind(c.kind);
    session.m_dwCpuId = c.cpuId;
    EXPECT_EQ(session.GetProcessorType(), c.type);
    EXPECT_EQ(session.m_nReads, c.reads ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, CoreTest,
    ::testing::Values(CoreCase{"m0", 0x400, 0x410CC200, kProcessorCortexM0, true},
                      CoreCase{"m4", 0x400, 0x410FC241, kProcessorCortexM4, true},
                      CoreCase{"m23", 0x400, 0x411FD200, kProcessorCortexM23, true},
                      CoreCase{"part_d22", 0x400, 0x411FD220, kProcessorCortexM55, true},
                      CoreCase{"m7", 0x400, 0x411FC270, kProcessorCortexM7, true},
                      CoreCase{"m3_unknown", 0x400, 0x412FC230, kProcessorUnknown, true},
                      CoreCase{"only_bits_4_to_15", 0x400, 0xFFF0C20F, kProcessorCortexM0, true},
                      CoreCase{"kind_8051", 0x800, 0x410CC200, kProcessor8051, false},
                      CoreCase{"other_kind", 0x123, 0x410CC200, kProcessorUnknown, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OpenTest, TheCoreIsReadFromTheTarget) {
    CZelICE& session = Session({"pid=0x5202,board=m23"});
    session.Open(0);
    ASSERT_TRUE(session.IsOpen());
    ConnectCortexM(session);
    EXPECT_EQ(session.GetProcessorType(), kProcessorCortexM23);
    ASSERT_EQ(Sim().Control("unplug 0"), "ok\n");
    EXPECT_NE(ErrorOf([&] { session.GetProcessorType(); }), "") << "a failed read passes through";
}

}  // namespace
}  // namespace zel::testing
