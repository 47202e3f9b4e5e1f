// The virtual bus's greeting, as every carrier gives it and as the host reads it: who may use a
// device, who then holds it, and the bytes on the wire.

#include <gtest/gtest.h>

#include <string>

#include "platform/vbus_greeting.h"

namespace zel::platform {
namespace {

// Each kind is greeted free and held. A HID interface is never held and always says OK. A WinUSB
// or bulk interface says OK and takes the holder when free, and says BUSY without holding when
// held. Each case checks both the carrier's side and the host's reading of the same text.
TEST(VbusGreeting, SharesHidAndGivesOtherKindsToOneHolder) {
    struct Case {
        VbusKind kind;
        bool held;
        std::string_view text;
        bool holds;
        OpenStatus hostSees;
    };
    for (const Case& c : {Case{VbusKind::Hid, false, "OK", false, OpenStatus::Ok},
                          Case{VbusKind::Hid, true, "OK", false, OpenStatus::Ok},
                          Case{VbusKind::WinUsb, false, "OK", true, OpenStatus::Ok},
                          Case{VbusKind::WinUsb, true, "BUSY", false, OpenStatus::Busy},
                          Case{VbusKind::Bulk, false, "OK", true, OpenStatus::Ok},
                          Case{VbusKind::Bulk, true, "BUSY", false, OpenStatus::Busy}}) {
        // Labels any failure with the kind's name and whether it was held, since one loop covers
        // all six cases.
        SCOPED_TRACE(std::string(VbusKindName(c.kind)) + (c.held ? " held" : " free"));
        const VbusGreeting greeting = GreetVbusPeer(c.kind, c.held);
        EXPECT_EQ(greeting.text, c.text);
        EXPECT_EQ(greeting.holds, c.holds);
        // Refused() must be true exactly for the cases whose host status is Busy.
        EXPECT_EQ(greeting.Refused(), c.hostSees == OpenStatus::Busy);
        std::string error;
        // The host parses the carrier's own text; any message it leaves in error is printed if the
        // status differs.
        EXPECT_EQ(VbusGreetingStatus(greeting.text, "/bus/dev.sock", error), c.hostSees) << error;
    }
}

// Only the exact texts "OK" and "BUSY" are read as greetings. Different case, a trailing newline
// or space, an empty text and any other word all fail with one message naming the socket path.
TEST(VbusGreeting, TheHostRefusesAnythingElse) {
    for (const std::string_view said : {"", "ok", "OK\n", "BUSY ", "HELLO"}) {
        std::string error;
        EXPECT_EQ(VbusGreetingStatus(said, "/bus/dev.sock", error), OpenStatus::Failed) << said;
        EXPECT_EQ(error, "unexpected greeting from /bus/dev.sock");
    }
    std::string error;
    // BUSY gets its own message, which names the path as held rather than as unexpected.
    EXPECT_EQ(VbusGreetingStatus("BUSY", "/bus/dev.sock", error), OpenStatus::Busy);
    EXPECT_EQ(error, "/bus/dev.sock is held by another program");
}

}  // namespace
}  // namespace zel::platform
