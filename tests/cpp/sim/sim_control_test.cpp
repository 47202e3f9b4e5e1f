// The control commands, the adapter SETUP and the command line, and the demo firmware's picture.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "link/products.h"
#include "sim/adapter_config.h"
#include "sim/c8051_board.h"
#include "sim/command_line.h"
#include "sim/cortex_board.h"
#include "sim/demo_picture.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

// Two adapters: index 0 has a Cortex-M0 board with the demo on and a fixed id and firmware; index
// 1 has no board, so its id, firmware and serial are defaults. Default ids follow the position:
// position 1 gives 5A100002 here, and position 2 gives 5A100003 in the spec test below.
TEST(ControlCommands, EachCommandDoesWhatItSays) {
    RunningSim sim({"pid=0x5200,id=00C0FFEE,fw=6900,board=m0-demo", "pid=0x511B,board=none"});
    ASSERT_TRUE(sim.Started());
    const std::string serial = sim.Config(0).serial;
    // The list answer has one line per adapter and then "ok". Product 0x5200 reports gen=1 and
    // 0x511B gen=0, and a board-less adapter shows power=off.
    EXPECT_EQ(sim.Control("list"),
              "0 vid=0x0416 pid=0x5200 gen=1 id=00C0FFEE fw=6900 board=m0 power=on demo=on "
              "plugged=yes fault=none serial=" + serial + "\n"
              "1 vid=0x0416 pid=0x511B gen=0 id=5A100002 fw=7000 board=none power=off demo=off "
              "plugged=yes fault=none serial=" + sim.Config(1).serial + "\nok\n");

    EXPECT_EQ(sim.Control("demo 0 off"), "ok\n");
    // The hex is accepted in lower case and read back in upper case. It overwrites from byte 0 and
    // leaves the later bytes as they were.
    EXPECT_EQ(sim.Control("lcd 0 A1B2c3"), "ok\n");
    EXPECT_EQ(sim.Control("lcd? 0").substr(0, 6), "A1B2C3") << "from byte 0; the rest as it was";
    // The M0 display memory is 48 bytes: 96 hex digits, a line feed and "ok\n", so 100 characters
    // in all.
    EXPECT_EQ(sim.Control("lcd? 0").size(), 48 * 2 + 1 + 3);
    EXPECT_EQ(sim.Control("power 0 off"), "ok\n");
    EXPECT_EQ(sim.Control("fault 0 stale 2"), "ok\n");
    EXPECT_EQ(sim.Control("unplug 1"), "ok\n");
    EXPECT_EQ(sim.Control("unplug 1"), "ok\n") << "unplugging twice is harmless";
    const std::string list = sim.Control("list");
    // The demo flag here was cleared at "demo 0 off" above. The fault shows its argument, as in
    // "stale 2".
    EXPECT_NE(list.find("power=off demo=off plugged=yes fault=stale 2"), std::string::npos) << list;
    EXPECT_NE(list.find("1 vid=0x0416 pid=0x511B gen=0 id=5A100002 fw=7000 board=none power=off "
                        "demo=off plugged=no"), std::string::npos) << list;
    EXPECT_EQ(sim.Control("plug 1"), "ok\n");
    // leds? and count? answer 0 for the board-less adapter, while lcd? on it is refused in the
    // mistakes test.
    EXPECT_EQ(sim.Control("leds? 1"), "0\nok\n");
    EXPECT_EQ(sim.Control("count? 1"), "0\nok\n");
    EXPECT_NE(sim.Control("help").find("fault I none|noreply|stale N|error CODE|slow MS|short [N]"),
              std::string::npos);
}

// The log records only the commands sent between "log on" and "log off". Each is written as 32-bit
// little-endian words: the opcode, then each argument. For example, 0xA2 with 1000 becomes
// A2000000 followed by E8030000.
TEST(ControlCommands, TheLogKeepsEachCommandPayloadAndMemReachesTheTarget) {
    RunningSim sim({"pid=0x5202,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto link = sim.Link(0, "MI_03");
    ASSERT_NE(link, nullptr);
    // This exchange happens before logging starts, so "log?" must not show this F0.
    link->Transact(Command(0xF0, {0}));  // before the log: not kept
    EXPECT_EQ(sim.Control("log 0 on"), "ok\n");
    link->Transact(Command(0xA2, {1000, 0x400, 3300, 1, 0}));
    link->Transact(Command(0xF0, {0}));
    EXPECT_EQ(sim.Control("log 0 off"), "ok\n");
    link->Transact(Command(0xD2));  // after it: not kept either
    EXPECT_EQ(sim.Control("log? 0"),
              "A2000000E803000000040000E40C00000100000000000000\n"
              "F000000000000000\n"
              "ok\n");
    EXPECT_EQ(sim.Control("log 0 on"), "ok\n");
    // Turning the log on again empties it.
    EXPECT_EQ(sim.Control("log? 0"), "ok\n") << "on again: an empty log";

    // Target memory, as the debug port reaches it: written by one side, read by the other.
    EXPECT_EQ(sim.Control("mem 0 0x20000010 C0FFEE"), "ok\n");
    // Reads 4 bytes from 0x20000010. Only three were written, so the fourth comes back as 0x00.
    const Reply read = link->Transact(Command(0xB7, {0x20000010, 4}));
    EXPECT_EQ(read.payload, (std::vector<std::uint8_t>{0xC0, 0xFF, 0xEE, 0x00}));
    // Writes 2 bytes from the word 0x00003412, low byte first. That puts 12 34 at 0x20000020, and
    // reading 4 bytes from 0x2000001E returns 00 00 12 34.
    link->Transact(Command(0xBC, {0x20000020, 2, 0x00003412}));
    EXPECT_EQ(sim.Control("mem? 0 0x2000001E 4"), "00001234\nok\n");
    // 536870944 is 0x20000020 written in decimal.
    EXPECT_EQ(sim.Control("mem? 0 536870944 2"), "1234\nok\n") << "decimal addresses too";
}

// The whole help text is compared first. Each listed name is then sent with dummy arguments; those
// calls may fail, but none may be reported as an unknown command.
TEST(ControlCommands, HelpListsExactlyTheCommandsThatAreUnderstood) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    const std::string help = sim.Control("help");
    EXPECT_EQ(help,
              "list\nplug I\nunplug I\npower I on|off\nlcd I <hex>\nlcd? I\nleds? I\nleds-history? I\n"
              "fault I none|noreply|stale N|error CODE|slow MS|short [N]|flash-noenable|flash-busy|flash-fail\n"
              "demo I on|off\ncount? I\nlog I on|off\nlog? I\nmem I ADDRESS <hex>\nmem? I ADDRESS LENGTH\nok\n");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line) && line != "ok";) {
        // For "list", which has no space, find gives npos and substr keeps the whole line.
        const std::string name = line.substr(0, line.find(' '));
        EXPECT_EQ(sim.Control(name + (name == "list" ? "" : " 0 x y")).find("unknown command"), std::string::npos)
            << name;
    }
}

// Adapter 0 has an 8051 board and adapter 1 has none. Indexes must be plain decimal, so 0x1 and -1
// are refused like an out-of-range 2.
TEST(ControlCommands, MistakesGetAClearError) {
    RunningSim sim({"pid=0x5200,board=8051", "pid=0x511B"});
    ASSERT_TRUE(sim.Started());
    struct Case {
        const char* line;
        const char* error;
    };
    // In the escaped case each byte that is not printable, and the backslash too, appears as \xNN
    // with upper-case hex. The word ends at the blank, so the trailing 0 is not part of it.
    for (const Case& c : {Case{"jump 0", "error: unknown command \"jump\" (try help)\n"},
                          Case{"plug", "error: plug needs an adapter index\n"},
                          Case{"plug 2", "error: no adapter 2 (there are 2)\n"},
                          Case{"plug -1", "error: no adapter -1 (there are 2)\n"},
                          Case{"plug 0x1", "error: no adapter 0x1 (there are 2)\n"},
                          Case{"unplug 0 now", "error: unplug takes only the index\n"},
                          Case{"list 0", "error: list takes no arguments\n"},
                          Case{"power 0", "error: power needs on or off\n"},
                          Case{"power 0 maybe", "error: power needs on or off\n"},
                          Case{"power 1 on", "error: adapter 1 has no board\n"},
                          Case{"lcd? 1", "error: adapter 1 has no board\n"},
                          Case{"lcd 0 123", "error: lcd needs the display bytes as hex digits, two a byte\n"},
                          Case{"lcd 0 zz", "error: lcd needs the display bytes as hex digits, two a byte\n"},
                          Case{"lcd 0", "error: lcd needs the display bytes as hex digits, two a byte\n"},
                          Case{"fault 0", "error: fault needs a kind\n"},
                          Case{"fault 0 stale", "error: fault stale needs a number\n"},
                          Case{"fault 0 slow -5", "error: bad argument for fault slow: \"-5\"\n"},
                          Case{"fault 0 noreply 3", "error: bad argument for fault noreply: \"3\"\n"},
                          Case{"fault 0 stale 1001", "error: bad argument for fault stale: \"1001\"\n"},
                          Case{"fault 0 melt", "error: unknown fault: \"melt\" (none|noreply|stale N|"
                                               "error CODE|slow MS|short [N]|flash-noenable|flash-busy|"
                                               "flash-fail)\n"},
                          Case{"fault 0 flash-busy 2", "error: bad argument for fault flash-busy: \"2\"\n"},
                          Case{"log 0", "error: log needs on or off\n"},
                          Case{"log? 0 all", "error: log? takes only the index\n"},
                          Case{"mem 0 0x100 ABC", "error: mem needs an address and the bytes as hex digits, two a byte\n"},
                          Case{"mem? 0 0x100", "error: mem? needs an address and a length (at most 65536)\n"},
                          Case{"mem? 0 0x100 65537", "error: mem? needs an address and a length (at most 65536)\n"},
                          Case{"mem? 0 0x1000 4", "error: no memory at 0x00001000\n"},
                          Case{"mem? 1 0x100 4", "error: adapter 1 has no board\n"},
                          // What the client typed is quoted with its raw bytes shown, never echoed.
                          Case{"jump\x01\x7f\xff\\ 0", "error: unknown command \"jump\\x01\\x7F\\xFF\\x5C\" (try help)\n"},
                          Case{"fault 0 stale\t\t7x", "error: bad argument for fault stale: \"7x\"\n"}}) {
        EXPECT_EQ(sim.Control(c.line), c.error) << c.line;
    }
    // A NUL inside the line is kept as a byte of the word and shown as \x00; it does not end the
    // line.
    EXPECT_EQ(sim.Control(std::string("jump\0 0", 6)), "error: unknown command \"jump\\x00\" (try help)\n");
    // The 8051 display memory is 32 bytes, and 66 zeros make 33 bytes.
    EXPECT_EQ(sim.Control("lcd 0 " + std::string(66, '0')), "error: the display memory holds 32 bytes\n");
    // Adapter 0's first fault= field is still "fault=none", so none of the refused lines changed
    // anything.
    EXPECT_EQ(sim.Control("list").find("fault=none"), sim.Control("list").find("fault=")) << "nothing changed";
}

// Words are separated by any run of blanks, in the fault's arguments too.
TEST(ControlCommands, ExtraBlanksSeparateWordsAsOne) {
    // Two blanks, tabs, and leading or trailing blanks all split words the same way as one space.
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    EXPECT_EQ(sim.Control("fault 0 stale  5"), "ok\n");
    EXPECT_NE(sim.Control("list").find("fault=stale 5"), std::string::npos);
    EXPECT_EQ(sim.Control("  fault\t0 \t slow \t 30  "), "ok\n");
    EXPECT_NE(sim.Control("list").find("fault=slow 30"), std::string::npos);
}

// A client of the control socket, connected to the simulator's "control" socket.
int ConnectControl(RunningSim& sim) {
    // Returns -1 if connect fails, and closes the socket in that case.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf bounds the copy to sun_path and always ends it with a NUL.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", sim.PathIn("control").c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the simulator sends until it closes the connection (or `limit` bytes).
std::string ReadAll(int fd, std::size_t limit = 1 << 26) {
    // Stops at end of stream or on a recv error. The limit is only checked between reads, so the
    // result can exceed it by up to one buffer.
    std::string answers;
    char buffer[4096];
    ssize_t got = 0;
    while (answers.size() < limit && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answers.append(buffer, static_cast<std::size_t>(got));
    }
    return answers;
}

// The line is "lcd 0 " plus 5000 zeros. Without a line feed, the write side is shut down so that
// the simulator sees the end of the stream instead of waiting for more.
TEST(ControlSocket, ALongLineIsRefusedWhetherOrNotItsLineFeedCame) {
    RunningSim sim({"pid=0x5200,board=m4"}, "control");
    ASSERT_TRUE(sim.Started());
    for (const bool withLineFeed : {true, false}) {
        const int fd = ConnectControl(sim);
        ASSERT_GE(fd, 0);
        const std::string line = "lcd 0 " + std::string(5000, '0') + (withLineFeed ? "\n" : "");
        ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
        if (!withLineFeed) ::shutdown(fd, SHUT_WR);
        // ReadAll returns only when the simulator closes, so this checks both the single error
        // answer and that the connection is then closed.
        EXPECT_EQ(ReadAll(fd), "error: line too long\n") << "line feed: " << withLineFeed;
        ::close(fd);
    }
    // The display still starts with 00, so the refused line was not run.
    EXPECT_EQ(sim.Control("lcd? 0").substr(0, 2), "00") << "the long line was not run";
}

// A client that sends commands and never reads the answers is dropped once they pile up, rather
// than have the simulator hold them without limit.
TEST(ControlSocket, AClientThatDoesNotReadIsDropped) {
    RunningSim sim({"pid=0x5200,board=m4"}, "control");
    ASSERT_TRUE(sim.Started());
    const int fd = ConnectControl(sim);
    ASSERT_GE(fd, 0);
    // Shrinks the client's receive buffer, so unread answers back up on the simulator's side
    // quickly.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::string helps;
    // One batch is 200 "help" lines, 1000 bytes.
    for (int i = 0; i < 200; ++i) helps += "help\n";
    bool dropped = false;
    for (int round = 0; round < 2000 && !dropped; ++round) {
        // Non-blocking sends. EAGAIN means the simulator has stopped taking input for now, so the
        // loop waits 1 ms and retries; any other send failure counts as the connection being
        // dropped.
        dropped = ::send(fd, helps.data(), helps.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
        if (!dropped && errno == EAGAIN) usleep(1000);
    }
    const std::size_t received = ReadAll(fd).size();
    ::close(fd);
    EXPECT_TRUE(dropped) << "still connected after some 400,000 unread answers";
    // The answers actually delivered to the client stay under 4 MiB.
    EXPECT_LT(received, std::size_t{4} << 20) << "answers held for the client: " << received;
    // Other clients are still served after the drop.
    EXPECT_EQ(sim.Control("list").substr(0, 2), "0 ") << "the simulator goes on";
}

TEST(ControlSocket, AnswersEachLineInOrder) {
    RunningSim sim({"pid=0x5200,board=m4"}, "control");
    ASSERT_TRUE(sim.Started());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = sim.PathIn("control");
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // CRLF ends a line like LF, and the empty line gets no answer. So there are five answers for
    // five commands: ok, the display, ok, the error, then the count with its ok.
    const std::string commands = "lcd 0 0F\r\n\nlcd? 0\nbogus\ncount? 0\n";
    ASSERT_EQ(::send(fd, commands.data(), commands.size(), 0), static_cast<ssize_t>(commands.size()));
    ::shutdown(fd, SHUT_WR);  // the answers still come
    std::string answers;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answers.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    // The M4 display memory is also 48 bytes: "0F" followed by 94 zeros.
    EXPECT_EQ(answers, "ok\n0F" + std::string(94, '0') + "\nok\nerror: unknown command \"bogus\" (try help)\n0\nok\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner may read or write the control socket.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Position 3 is passed, but the given id replaces the positional default. Product 0x511C is
// generation 0, and the "-demo" suffix on board turns the demo on.
TEST(AdapterSpec, KeysAndDefaults) {
    sim::AdapterConfig config;
    std::string error;
    ASSERT_TRUE(sim::ParseAdapterSpec("pid=0x511C,id=DEADBEEF,fw=6000,board=8051-demo,chip=0x00A54711,"
                                      "power=off,plugged=no,pipe=winusb,serial=Bench_2,marker=DB",
                                      3, config, error)) << error;
    EXPECT_EQ(config.generation, 0);
    EXPECT_EQ(config.pipe, link::PipeKind::WinUsb);
    EXPECT_EQ(config.adapterId, 0xDEADBEEFu);
    EXPECT_EQ(config.firmwareVersion, 6000u);
    EXPECT_EQ(config.board.kind, sim::BoardKind::C8051);
    EXPECT_TRUE(config.board.demo);
    EXPECT_EQ(config.board.chipWord, 0x00A54711u);
    EXPECT_EQ(config.board.idMarker, 0xDBu);
    EXPECT_FALSE(config.board.powered);
    EXPECT_FALSE(config.plugged);
    EXPECT_EQ(config.serial, "Bench_2");

    // The same config object is reused. An empty spec must reset every field, so the board goes
    // back to None after the C8051 above.
    ASSERT_TRUE(sim::ParseAdapterSpec("", 2, config, error)) << error;
    EXPECT_EQ(config.productId, 0x5200);
    EXPECT_EQ(config.generation, 1);
    EXPECT_EQ(config.adapterId, 0x5A100003u) << "default IDs differ per position";
    // The default serial ends with the eight hex digits of the default id.
    EXPECT_EQ(config.serial, "ZS025A100003");
    EXPECT_EQ(config.board.kind, sim::BoardKind::None);

    // The demo adapter is a 0x5200 with a WinUSB pipe and a Cortex-M0 board running the demo.
    const sim::AdapterConfig demo = sim::DemoAdapterConfig();
    EXPECT_EQ(demo.productId, 0x5200);
    EXPECT_EQ(demo.pipe, link::PipeKind::WinUsb);
    EXPECT_EQ(demo.board.kind, sim::BoardKind::CortexM0);
    EXPECT_TRUE(demo.board.demo);
}

TEST(AdapterSpec, RefusesWhatItCannotBe) {
    struct Case {
        const char* setup;
        const char* error;
    };
    // Both the vendor and product ids must name a known product. id must fit in 32 bits, a serial
    // may not contain "/" or "-", and pipe= is accepted only on a generation-0 product with a pipe
    // interface.
    for (const Case& c : {Case{"pid=0x1234", "not a Zel-Link product: vid=0x0416 pid=0x1234"},
                          Case{"vid=0x051A,pid=0x5200", "not a Zel-Link product: vid=0x051A pid=0x5200"},
                          Case{"pid=5200x", "bad value for pid: \"5200x\""},
                          Case{"id=100000000", "bad value for id: \"100000000\""},
                          Case{"fw=-1", "bad value for fw: \"-1\""},
                          Case{"board=m3", "bad value for board: \"m3\""},
                          Case{"board=none-demo", "bad value for board: \"none-demo\""},
                          Case{"base=0x60000000", "bad value for base: \"0x60000000\""},
                          Case{"serial=../x", "bad value for serial: \"../x\""},
                          Case{"serial=a-b", "bad value for serial: \"a-b\""},
                          Case{"pid=0x5200,pipe=bulk", "pipe= applies only to a generation-0 product with a pipe interface"},
                          Case{"timing=hs", "bad value for timing: \"hs\""},
                          Case{"colour=red", "unknown key: colour"},
                          Case{"pid", "expected key=value, got \"pid\""},
                          Case{"pid=0x5200,pid=0x5201", "key given twice: pid"}}) {
        sim::AdapterConfig config;
        std::string error;
        EXPECT_FALSE(sim::ParseAdapterSpec(c.setup, 0, config, error)) << c.setup;
        EXPECT_EQ(error, c.error) << c.setup;
    }
}

// --demo comes after --adapter on this command line, yet it still becomes adapter 0 and the listed
// adapter moves to index 1.
TEST(CommandLine, DemoAndAdaptersInOrder) {
    sim::CommandLine parsed;
    std::string error;
    ASSERT_TRUE(sim::ParseCommandLine({"--bus", "/tmp/b", "--adapter", "pid=0x511B", "--demo",
                                       "--control", "/tmp/c"}, parsed, error)) << error;
    EXPECT_EQ(parsed.options.busDir, "/tmp/b");
    EXPECT_EQ(parsed.options.controlPath, "/tmp/c");
    ASSERT_EQ(parsed.options.adapters.size(), 2u);
    EXPECT_EQ(parsed.options.adapters[0].productId, 0x5200) << "--demo is adapter 0";
    EXPECT_EQ(parsed.options.adapters[1].productId, 0x511B);
    EXPECT_NE(parsed.options.adapters[0].serial, parsed.options.adapters[1].serial);

    // Each of these must fail with a message: no arguments, --bus without a value, a pid that is
    // no product, an unknown option, and an empty control path.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {}, {"--bus"}, {"--adapter", "pid=1"}, {"--demo", "--colour"}, {"--control", ""}}) {
        EXPECT_FALSE(sim::ParseCommandLine(wrong, parsed, error));
        EXPECT_FALSE(error.empty());
    }
}

// Each digit takes two bytes. digitAt maps their bits onto segments a to g and returns the digit
// whose SevenSegmentBits match, or -1 if none does.
TEST(DemoPicture, ClockColonBatteryAndWifi) {
    // 21:34, 2.2 s after start: colon lit, 2 bars, 2 arcs.
    auto frame = sim::DemoFrame(21, 34, 2200);
    auto digitAt = [&frame](unsigned k) {
        const std::uint8_t left = frame[2 * k], right = frame[2 * k + 1];
        std::uint8_t bits = 0;
        bits |= (left & 1) ? 1 << 0 : 0;    // a
        bits |= (right & 1) ? 1 << 1 : 0;   // b
        bits |= (right & 4) ? 1 << 2 : 0;   // c
        bits |= (left & 8) ? 1 << 3 : 0;    // d
        bits |= (left & 4) ? 1 << 4 : 0;    // e
        bits |= (left & 2) ? 1 << 5 : 0;    // f
        bits |= (right & 2) ? 1 << 6 : 0;   // g
        for (int d = 0; d <= 9; ++d) {
            if (sim::SevenSegmentBits(d) == bits) return d;
        }
        return -1;
    };
    EXPECT_EQ(digitAt(0), 2);
    EXPECT_EQ(digitAt(1), 1);
    EXPECT_EQ(digitAt(2), 3);
    EXPECT_EQ(digitAt(3), 4);
    // The colon is bit 3 of frame[3]. At 2200 ms the time within the second is 200 ms, which is in
    // the first half, so the colon is lit.
    EXPECT_EQ(frame[3] & 8, 8) << "colon in the first half second";
    EXPECT_EQ(frame[8], 0x07) << "outline and two bars";
    EXPECT_EQ(frame[9], 0x00);
    EXPECT_EQ(frame[10], 0x07) << "dot and two arcs";

    // 07:05 shows a leading zero as digit 0. At 4700 ms it is in the second half of second 4.
    frame = sim::DemoFrame(7, 5, 4700);
    EXPECT_EQ(digitAt(0), 0);
    EXPECT_EQ(digitAt(1), 7);
    EXPECT_EQ(digitAt(3), 5);
    EXPECT_EQ(frame[3] & 8, 0) << "colon dark in the second half";
    EXPECT_EQ(frame[8], 0x0F);
    // At second 4, bars fill frame[8] with 0x0F and spill into bit 0 of frame[9].
    EXPECT_EQ(frame[9], 0x01) << "four bars: the fourth on SEG 9";
    EXPECT_EQ(frame[10], 0x01) << "no arcs at second 4";
    EXPECT_NE(sim::DemoFrame(7, 5, 1000), sim::DemoFrame(7, 5, 2000)) << "it changes every second";
}

// The C8051 board copies the demo frame into the start of its display memory. Each step below
// turns off one condition (running, powered or demo) after restoring the one before, so exactly
// one blocks the drawing each time.
TEST(DemoPicture, OnlyARunningPoweredDemoBoardDraws) {
    sim::BoardConfig config;
    config.kind = sim::BoardKind::C8051;
    config.demo = true;
    sim::C8051Board board(config);
    board.AnimateDemo(12, 0, 300);
    const auto frame = sim::DemoFrame(12, 0, 300);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), board.Lcd().begin()));
    // The frame is shorter than the 32-byte display memory, so the last byte stays zero.
    EXPECT_EQ(board.Lcd()[31], 0) << "the rest of the display memory is clear";

    board.SetRunning(false);  // the adapter stopped the core
    board.AnimateDemo(12, 0, 2300);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), board.Lcd().begin())) << "frozen while stopped";
    board.SetRunning(true);
    board.SetPowered(false);
    board.AnimateDemo(12, 0, 2300);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), board.Lcd().begin())) << "frozen while off";
    board.SetPowered(true);
    board.SetDemo(false);
    board.AnimateDemo(12, 0, 2300);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), board.Lcd().begin())) << "demo off";
}

}  // namespace
}  // namespace zel::testing
