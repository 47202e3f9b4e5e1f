// The self-access batch 0xFB on the adapter's own microcontroller: the protected-register lock,
// the flash controller holding the adapter ID, and the indicator lights.

#include <gtest/gtest.h>

#include <string>

#include "link/adapter_mcu_map.h"
#include "link/commands.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

// Drives the adapter's own registers through the self-access batch and checks the simulator's
// model of them, once for each adapter generation. SetUp gives each test a fresh RunningSim and a
// link to the case's interface. Access sends one batch and checks that the reply is error-free and
// holds two words per item. Read, Write, Unlock and ReadFlashWord are built on Access.
// ReadFlashWord repeats the host's full flash read, so the tests of the lock, the fail flag and
// the injected faults all go through one register path. The light tests at the end start their own
// simulators with one or two adapters.
constexpr std::uint32_t kRead = 0xFFFFFFFF;

struct GenerationCase {
    const char* name;
    const char* setup;
    const char* interfaceTag;
    // The two cases of each generation share this map and differ only in product ID and, for Gen1,
    // interface tag.
    const link::AdapterFlashMap* map;
};
// gtest prints a parameter through this, so a failure shows the case name.
void PrintTo(const GenerationCase& c, std::ostream* out) { *out << c.name; }

class SelfAccessTest : public ::testing::TestWithParam<GenerationCase> {
protected:
    void SetUp() override {
        // A new simulator for each test, so lock and flash state never carry over between tests.
        // The setup string fixes the product ID and the adapter ID the flash tests expect to read
        // back.
        m_sim = std::make_unique<RunningSim>(std::initializer_list<std::string>{GetParam().setup});
        ASSERT_TRUE(m_sim->Started());
        // The ASSERT in SetUp stops the test before any Access could use a null link.
        m_link = m_sim->Link(0, GetParam().interfaceTag);
        ASSERT_NE(m_link, nullptr);
    }
    const link::AdapterFlashMap& Map() const { return *GetParam().map; }

    // One self-access call; returns the reply's (after, before) pairs.
    Reply Access(std::initializer_list<BatchItem> items) {
        const Reply reply = m_link->Transact(BatchCommand(link::kCmdSelfAccess, items));
        EXPECT_FALSE(reply.error);
        // Two 32-bit words per item: the register after and before the item.
        EXPECT_EQ(reply.payload.size(), 8 * items.size());
        return reply;
    }
    // An item with kRead as mask and zero value reads the register without changing it; Word(1),
    // its before-word, is the register's value.
    std::uint32_t Read(std::uint32_t address) { return Access({{address, 0, kRead}}).Word(1); }
    // Mask 0 writes the whole value; Access is the only check on the reply.
    void Write(std::uint32_t address, std::uint32_t value) { Access({{address, value, 0}}); }
    void Unlock() {
        const auto& s = link::kRegisterUnlockSequence;
        // All three writes go in one batch, in order; the lock test shows the sequence also works
        // when split across calls.
        Access({{Map().lockRegister, s[0], 0}, {Map().lockRegister, s[1], 0}, {Map().lockRegister, s[2], 0}});
    }

    // The host's flash read, register by register: unlock, clock the controller, enable it, run
    // the read command, read back control and data, then clear the enable bit again.
    bool ReadFlashWord(std::uint32_t address, std::uint32_t& value) {
        // Skips the unlock when the lock already reads 1, as on a second read within a test; the
        // re-read catches a lock that did not open.
        if (Read(Map().lockRegister) != 1) Unlock();
        if (Read(Map().lockRegister) != 1) return false;
        // Sets the flash bit in the module enable register while the mask keeps the other bits.
        // This write is ignored while locked, and without it the controller will not take its
        // enable.
        Access({{Map().moduleEnableRegister, link::kModuleEnableFlashBit, ~link::kModuleEnableFlashBit}});
        const Reply enable =
            Access({{Map().flashControl, Map().controlEnableValue, Map().controlEnableMask}});
        // Word(0) is the control register after the write; an off module and the noenable fault
        // both show up here as a missing enable bit.
        if ((enable.Word(0) & link::kFlashControlEnableBit) == 0) return false;
        // Only checked, never waited on: the test expects the controller to be idle before and
        // right after the trigger.
        EXPECT_EQ(Read(Map().flashBusy) & link::kFlashBusyBit, 0u);
        // Command, address and trigger go in that order within one batch.
        Access({{Map().flashCommand, link::kFlashCommandReadWord, 0},
                {Map().flashAddress, address, 0},
                {Map().flashTrigger, link::kFlashTriggerGo, 0}});
        EXPECT_EQ(Read(Map().flashBusy) & link::kFlashBusyBit, 0u);
        // Both registers are read in one batch; words 1 and 3 are the before-words of control and
        // data.
        const Reply back = Access({{Map().flashControl, 0, kRead}, {Map().flashData, 0, kRead}});
        const std::uint32_t control = back.Word(1);
        value = back.Word(3);
        // A bad or unaligned address sets the fail flag; value then holds whatever data read, and
        // the caller must ignore it.
        if ((control & link::kFlashControlFailBit) != 0) {
            Write(Map().flashControl, control);  // writing the flag back clears it
            return false;
        }
        Access({{Map().flashControl, 0xFFFFFFFE, 0xFFFFFFFE}});  // release: clear the enable bit
        return true;
    }

    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<TestLink> m_link;
};

TEST_P(SelfAccessTest, TheHostsFlashReadFindsTheAdapterId) {
    std::uint32_t id = 0;
    ASSERT_TRUE(ReadFlashWord(Map().adapterIdAddress, id));
    // 0x1A2B3C4D is the id= given in the case's setup string.
    EXPECT_EQ(id, 0x1A2B3C4Du);
    EXPECT_EQ(Read(Map().flashControl) & link::kFlashControlEnableBit, 0u) << "released";
    // A second read finds the lock open and the module on, and still works.
    ASSERT_TRUE(ReadFlashWord(Map().adapterIdAddress, id));
    EXPECT_EQ(id, 0x1A2B3C4Du);
    // Other flash words read erased.
    ASSERT_TRUE(ReadFlashWord(Map().adapterIdAddress + 4, id));
    // 0xFFFFFFFF is the erased-flash value.
    EXPECT_EQ(id, 0xFFFFFFFFu);
}

TEST_P(SelfAccessTest, LockOpensOnlyWithTheSequenceInOrder) {
    const auto& s = link::kRegisterUnlockSequence;
    const std::uint32_t lock = Map().lockRegister;
    // A fresh simulator starts locked.
    EXPECT_EQ(Read(lock), 0u);
    // All three values, but in the order s[1], s[0], s[2].
    Access({{lock, s[1], 0}, {lock, s[0], 0}, {lock, s[2], 0}});
    EXPECT_EQ(Read(lock), 0u) << "wrong order";
    Access({{lock, s[0], 0}, {lock, s[1], 0}});
    EXPECT_EQ(Read(lock), 0u) << "two of three";
    // s[0] and s[1] from the previous call plus s[2] now complete the sequence, so the lock keeps
    // its progress between batches.
    Access({{lock, s[2], 0}});
    EXPECT_EQ(Read(lock), 1u) << "the sequence may span calls";
    Write(lock, 0);
    EXPECT_EQ(Read(lock), 0u) << "any other value locks again";
}

TEST_P(SelfAccessTest, ProtectedRegistersIgnoreWritesWhileLocked) {
    // Locked: the module stays off, so the flash controller cannot be enabled.
    Access({{Map().moduleEnableRegister, link::kModuleEnableFlashBit, ~link::kModuleEnableFlashBit}});
    // The whole register reads 0, so the flash bit never latched.
    EXPECT_EQ(Read(Map().moduleEnableRegister), 0u);
    // Unlocked but with the module off: the controller still ignores the enable.
    Unlock();
    // The module bit is still off from the locked attempt, so the enable bit stays clear in the
    // after-word.
    const Reply enable = Access({{Map().flashControl, Map().controlEnableValue, Map().controlEnableMask}});
    EXPECT_EQ(enable.Word(0) & link::kFlashControlEnableBit, 0u)
        << "the host's \"Can not enable flash operator.\" case";
}

TEST_P(SelfAccessTest, AFlashCommandOnABadAddressSetsTheFailFlagUntilItIsWrittenBack) {
    std::uint32_t value = 0;
    // A bad address sets the fail flag, and ReadFlashWord writes it back before returning false.
    EXPECT_FALSE(ReadFlashWord(0x00300000, value));
    EXPECT_EQ(Read(Map().flashControl) & link::kFlashControlFailBit, 0u) << "cleared by the write-back";
    EXPECT_FALSE(ReadFlashWord(Map().adapterIdAddress + 2, value)) << "unaligned";
    // A good read right after both failures shows that neither leaves the controller stuck.
    ASSERT_TRUE(ReadFlashWord(Map().adapterIdAddress, value));
    EXPECT_EQ(value, 0x1A2B3C4Du);
}

TEST_P(SelfAccessTest, FlashFaultsBreakTheControllerAsTheirNamesSay) {
    std::uint32_t value = 0;
    // Faults are set on adapter 0 through the control channel, which answers ok when it accepts
    // them.
    ASSERT_EQ(m_sim->Control("fault 0 flash-noenable"), "ok\n");
    EXPECT_FALSE(ReadFlashWord(Map().adapterIdAddress, value)) << "the enable bit does not read back";
    ASSERT_EQ(m_sim->Control("fault 0 flash-fail"), "ok\n");
    EXPECT_FALSE(ReadFlashWord(Map().adapterIdAddress, value)) << "the read command sets the fail flag";
    ASSERT_EQ(m_sim->Control("fault 0 flash-busy"), "ok\n");
    // ReadFlashWord would fail its own idle check here, so the busy bit is read directly, twice,
    // to show that reading does not clear it.
    EXPECT_EQ(Read(Map().flashBusy) & link::kFlashBusyBit, link::kFlashBusyBit);
    EXPECT_EQ(Read(Map().flashBusy) & link::kFlashBusyBit, link::kFlashBusyBit) << "and stays so";
    // Fault none removes the injected fault, and the full read works again.
    ASSERT_EQ(m_sim->Control("fault 0 none"), "ok\n");
    ASSERT_TRUE(ReadFlashWord(Map().adapterIdAddress, value));
    EXPECT_EQ(value, 0x1A2B3C4Du);
}

// Each generation under each of its two product IDs; the lambda names the instances Gen1,
// Gen1WinUsb and so on, so a test filter can pick one.
INSTANTIATE_TEST_SUITE_P(
    Generations, SelfAccessTest,
    ::testing::Values(GenerationCase{"Gen1", "pid=0x5200,id=1A2B3C4D", "MI_03", &link::kFlashMapGen1},
                      GenerationCase{"Gen1WinUsb", "pid=0x2007,id=1A2B3C4D", "MI_00", &link::kFlashMapGen1},
                      GenerationCase{"Gen0", "pid=0x511D,id=1A2B3C4D", "MI_00", &link::kFlashMapGen0},
                      GenerationCase{"Gen0Bulk", "pid=0x511C,id=1A2B3C4D", "MI_00", &link::kFlashMapGen0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Lights, Generation1PinsAndGeneration0RegisterBits) {
    // Adapter 0 is generation 1 and adapter 1 is generation 0; leds? answers an adapter's lit
    // lights as one hex digit.
    RunningSim sim({"pid=0x5200", "pid=0x511B"});
    ASSERT_TRUE(sim.Started());
    auto gen1 = sim.Link(0, "MI_03");
    auto gen0 = sim.Link(1, "MI_00");
    ASSERT_TRUE(gen1 && gen0);
    // All lights are dark at start.
    EXPECT_EQ(sim.Control("leds? 0"), "0\nok\n");

    // Generation 1: one register per pin (84, 38, 25, 24); non-zero is lit.
    gen1->Transact(BatchCommand(link::kCmdSelfAccess, {{link::Gen1LightRegister(0), 1, 0},
                                                       {link::Gen1LightRegister(1), 0, 0},
                                                       {link::Gen1LightRegister(2), 1, 0},
                                                       {link::Gen1LightRegister(3), 0, 0}}));
    // Pins 0 and 2 lit give binary 0101, which is 5, so light 0 is bit 0. Lighting pin 3 as well
    // below gives 1101, which is D.
    EXPECT_EQ(sim.Control("leds? 0"), "5\nok\n");
    // Pin 84's register, at four bytes per pin from 0x40004800.
    EXPECT_EQ(link::Gen1LightRegister(0), 0x40004800u + 4 * 84);
    gen1->Transact(BatchCommand(link::kCmdSelfAccess, {{link::Gen1LightRegister(3), 1, 0}}));
    EXPECT_EQ(sim.Control("leds? 0"), "D\nok\n");

    // Generation 0: bits 4..7 of one register; the other bits stay the firmware's.
    gen0->Transact(BatchCommand(link::kCmdSelfAccess, {{link::kGen0LightRegister, 0x0000000F, 0}}));
    EXPECT_EQ(sim.Control("leds? 1"), "0\nok\n");
    // Mask 0xFFFFFF0F keeps every bit but 4..7, which take 0xA0, so the earlier 0x0F survives and
    // the register becomes 0xAF.
    gen0->Transact(BatchCommand(link::kCmdSelfAccess, {{link::kGen0LightRegister, 0xA0, 0xFFFFFF0F}}));
    EXPECT_EQ(sim.Control("leds? 1"), "A\nok\n");
    const Reply back = gen0->Transact(
        BatchCommand(link::kCmdSelfAccess, {{link::kGen0LightRegister, 0, 0xFFFFFFFF}}));
    // The firmware's low nibble 0xF is still there beside the lights' 0xA.
    EXPECT_EQ(back.Word(1), 0xAFu);

    // The history: one change per batch, however many pins it wrote; a write that changes nothing
    // is no change; a read neither.
    EXPECT_EQ(sim.Control("leds-history? 0"), "2 05D\nok\n");
    // Pin 3 is already lit, so this batch changes no state and adds nothing to the history.
    gen1->Transact(BatchCommand(link::kCmdSelfAccess, {{link::Gen1LightRegister(3), 1, 0}}));
    EXPECT_EQ(sim.Control("leds-history? 0"), "2 05D\nok\n");
    // On adapter 1 the 0x0F write left the lights at 0 and the read changed nothing, so only the
    // 0xA0 write counts: one change, states 0 then A.
    EXPECT_EQ(sim.Control("leds-history? 1"), "1 0A\nok\n");
}

TEST(Lights, TheHistoryKeepsTheLastStatesAndCountsThemAll) {
    RunningSim sim({"pid=0x511B"});
    ASSERT_TRUE(sim.Started());
    auto gen0 = sim.Link(0, "MI_00");
    ASSERT_TRUE(gen0);
    // More changes than the history keeps.
    const unsigned changes = 300;
    for (unsigned i = 1; i <= changes; ++i) {
        // Each i toggles bit 4, lighting light 0 for odd i and darkening it for even i, so every
        // batch is a change.
        gen0->Transact(BatchCommand(link::kCmdSelfAccess, {{link::kGen0LightRegister, (i % 2) << 4, 0}}));
    }
    const std::string answer = sim.Control("leds-history? 0");
    // The count covers all 300 changes even though only the latest states are listed.
    ASSERT_EQ(answer.substr(0, 4), "300 ");
    const std::string states = answer.substr(4, answer.find('\n') - 4);
    // 256 of the 301 states (the starting one plus 300) are kept, so the oldest are dropped.
    EXPECT_EQ(states.size(), 256u);
    // i = 297, 298, 299, 300 give 1, 0, 1, 0, the newest four states.
    EXPECT_EQ(states.substr(states.size() - 4), "1010");
}

}  // namespace
}  // namespace zel::testing
