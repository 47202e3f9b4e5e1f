// The virtual bus's file layout: socket names, description files, the folder rule.

#include <gtest/gtest.h>

#include <string>

#include "platform/support/scoped_env.h"
#include "platform/vbus_layout.h"

namespace zel::platform {
namespace {

// Both file names share one stem: serial, then "-VID_" and "&PID_" with four hex digits each, then
// "&MI_" with two digits. The lower-case 0x511c comes out as "511C".
TEST(VbusDeviceName, FormatsAndParsesTheIdentity) {
    const VbusDeviceName name{"ZS00ABCDEF12", 0x0416, 0x511c, 3};
    EXPECT_EQ(name.SocketFileName(), "ZS00ABCDEF12-VID_0416&PID_511C&MI_03.sock");
    EXPECT_EQ(name.DescriptionFileName(), "ZS00ABCDEF12-VID_0416&PID_511C&MI_03.dev");
    VbusDeviceName parsed;
    // Parsing the formatted socket name must give back each field unchanged.
    ASSERT_TRUE(VbusDeviceName::Parse(name.SocketFileName(), parsed));
    EXPECT_EQ(parsed.serial, "ZS00ABCDEF12");
    EXPECT_EQ(parsed.vendorId, 0x0416);
    EXPECT_EQ(parsed.productId, 0x511C);
    EXPECT_EQ(parsed.interfaceNumber, 3);

    // The identity is the last "-VID_" part; a serial may hold dashes of its own.
    ASSERT_TRUE(VbusDeviceName::Parse("A-VID_1-VID_051A&PID_511B&MI_00.sock", parsed));
    // Splitting at the last "-VID_" keeps the serial's own "-VID_1" in the serial.
    EXPECT_EQ(parsed.serial, "A-VID_1");
    EXPECT_EQ(parsed.vendorId, 0x051A);

    // Each is refused: a .dev name, an empty serial, a one-digit MI, a five-digit PID, a non-hex
    // digit, a lower-case "vid", a lower-case hex digit, fields out of order, a suffix after
    // .sock, a bare ".sock", and an empty name.
    for (const char* wrong : {"ZS-VID_0416&PID_5200&MI_03.dev", "-VID_0416&PID_5200&MI_03.sock",
                              "ZS-VID_0416&PID_5200&MI_3.sock", "ZS-VID_0416&PID_52000&MI_03.sock",
                              "ZS-VID_0416&PID_520g&MI_03.sock", "ZS-vid_0416&PID_5200&MI_03.sock",
                              "ZS-VID_0416&PID_520a&MI_03.sock", "ZS-VID_0416&MI_03&PID_5200.sock",
                              "ZS-VID_0416&PID_5200&MI_03.sock.tmp", ".sock", ""}) {
        EXPECT_FALSE(VbusDeviceName::Parse(wrong, parsed)) << wrong;
    }
}

TEST(VbusDescription, RoundTripsAndReadsWhatOtherProgramsWrite) {
    // Format writes the keys in a fixed order: ids as "0x" and four hex digits, sizes in decimal,
    // each line ending in a lone line feed.
    const VbusDescription written{VbusKind::WinUsb, 0x0416, 0x5200, 0, 512, 512};
    EXPECT_EQ(written.Format(), "kind=winusb\nvid=0x0416\npid=0x5200\ninterface=0\nin=512\nout=512\n");
    VbusDescription read;
    std::string error;
    // Parsing the formatted text must succeed; the kind and a size are checked to confirm the
    // round trip.
    ASSERT_TRUE(VbusDescription::Parse(written.Format(), read, error)) << error;
    EXPECT_EQ(read.kind, VbusKind::WinUsb);
    EXPECT_EQ(read.inSize, 512);

    // Another writer's style: other order, CR LF, blanks, comments, decimal ids, unknown keys.
    ASSERT_TRUE(VbusDescription::Parse(
        "# made by hand\r\nout = 64\r\nin=64\r\nkind=hid\r\n\r\npid=20996\r\nvid=0x416\r\n"
        "interface=3\r\nmodel=Zel-Link Pro\r\n", read, error)) << error;
    // The parser accepts keys in any order, spaces around '=', CR LF endings, blank lines and '#'
    // comments. It also accepts ids in decimal or in short hex, and it ignores a key it does not
    // know, such as "model".
    EXPECT_EQ(read.kind, VbusKind::Hid);
    // The decimal 20996 read for pid is 0x5204.
    EXPECT_EQ(read.productId, 0x5204);
    // The short hex "0x416" reads as 0x0416.
    EXPECT_EQ(read.vendorId, 0x0416);
    EXPECT_EQ(read.interfaceNumber, 3);
}

// Each bad text must fail with exactly the given message: a missing key, a value out of range, a
// duplicate key, trailing characters or a line without '='. The empty text reports kind first.
TEST(VbusDescription, RefusesWhatItCannotTrust) {
    const std::string good = "kind=bulk\nvid=0x0416\npid=0x511C\ninterface=0\nin=64\nout=64\n";
    struct Case {
        std::string text;
        const char* error;
    };
    // good.substr(10) drops the ten characters of "kind=bulk\n", so that case's first line is the
    // unknown kind "serial".
    for (const Case& c : {Case{"", "missing key: kind"},
                          Case{"kind=serial\n" + good.substr(10), "bad value for kind: serial"},
                          Case{good + "kind=hid\n", "key given twice: kind"},
                          Case{"kind=hid\nvid=0x0416\npid=0x5200\ninterface=3\nin=64\n", "missing key: out"},
                          Case{"kind=hid\nvid=0x10000\npid=1\ninterface=3\nin=64\nout=64\n", "bad value for vid: 0x10000"},
                          Case{"kind=hid\nvid=1\npid=1\ninterface=3\nin=0\nout=64\n", "bad value for in: 0"},
                          Case{"kind=hid\nvid=1\npid=1\ninterface=3\nin=64\nout=1025\n", "bad value for out: 1025"},
                          Case{"kind=hid\nvid=1\npid=1\ninterface=-3\nin=64\nout=64\n", "bad value for interface: -3"},
                          Case{"kind=hid\nvid=1\npid=1\ninterface=3\nin=64x\nout=64\n", "bad value for in: 64x"},
                          Case{"kind=hid\nvid\n", "line without '=': vid"}}) {
        VbusDescription read;
        std::string error;
        EXPECT_FALSE(VbusDescription::Parse(c.text, read, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A non-empty bus variable is used as it stands. Otherwise the folder is /tmp/zel-vbus- followed
// by the effective user id, whatever XDG_RUNTIME_DIR and TMPDIR say, even when they are set or
// relative.
TEST(VbusDir, TheBusVariableElseTheUsersFolderWhateverElseTheEnvironmentSays) {
    struct Case {
        const char* bus;
        const char* runtime;
        const char* tmpdir;
        std::string expected;
    };
    // The user id makes each user's folder distinct.
    const std::string users = "/tmp/zel-vbus-" + std::to_string(::geteuid());
    for (const Case& c : {Case{"/srv/bus", "/run/user/7", nullptr, "/srv/bus"},
                          Case{nullptr, "/run/user/7", "/var/tmp", users},
                          Case{"", "/run/user/7", nullptr, users},
                          Case{nullptr, nullptr, nullptr, users},
                          Case{nullptr, "relative/dir", "/somewhere", users}}) {
        // Each ScopedEnv applies one variable for this case; a null value is the case's way of
        // giving no value.
        test::ScopedEnv bus(kVbusDirVariable, c.bus);
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        test::ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(DefaultVbusDir(), c.expected);
    }
}

// A serial has 1 to 32 letters, digits or underscores. A slash, a dot, a dash, a space or an '&'
// is refused, as are an empty serial and one of 33 characters; the dash and '&' are the device
// name's own separators.
TEST(VbusSerial, OnlyLettersDigitsAndUnderscore) {
    for (const std::string& good : {std::string("A"), std::string("ZS005A100001"), std::string("bench_2"), std::string(32, 'x')}) {
        EXPECT_TRUE(IsValidVbusSerial(good)) << good;
    }
    for (const std::string& bad : {std::string(), std::string(33, 'x'), std::string("a/b"), std::string(".."),
                                   std::string("a-b"), std::string("a b"), std::string("a&b")}) {
        EXPECT_FALSE(IsValidVbusSerial(bad)) << bad;
    }
}

}  // namespace
}  // namespace zel::platform
