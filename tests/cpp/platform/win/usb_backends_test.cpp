// The real-device backends on Windows. No USB device exists here, so the system's side is asked
// to list (which must work and report no error) and to open what is not there; the transfers of
// a HID device are driven over a message-mode pipe standing in for the device's handle, where
// every report is one message as the HID class driver hands them over.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/device_interface_path.h"
#include "platform/system_backends.h"
#include "platform/win/device_interfaces.h"
#include "platform/win/hid_class_backend.h"
#include "platform/win/win_bulk_backend.h"

namespace zel::platform::win {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

TEST(UsbBackendsTest, TheSystemListsEveryKindWithoutError) {
    HidClassBackend hid;
    std::vector<HidDeviceInfo> hidDevices;
    ListingError error;
    EXPECT_TRUE(hid.Enumerate(hidDevices, error)) << error.reason;
    for (const HidDeviceInfo& device : hidDevices) {
        EXPECT_FALSE(device.path.empty());
        EXPECT_GE(device.inputReportLength + device.outputReportLength, 1) << device.path;
    }
    WinBulkBackend bulk;
    for (const BulkKind kind : {BulkKind::WinUsb, BulkKind::BulkDriver}) {
        std::vector<BulkDeviceInfo> devices;
        EXPECT_TRUE(bulk.Enumerate(kind, devices, error)) << error.reason;
        for (const BulkDeviceInfo& device : devices) EXPECT_EQ(device.kind, kind) << device.path;
    }
    EXPECT_TRUE(error.reason.empty()) << error.reason;
}

TEST(UsbBackendsTest, WhatIsNotThereDoesNotOpenAndSaysWhere) {
    const std::string hidPath = "\\\\?\\hid#vid_0416&pid_5200&mi_03#9&0&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    const HidOpenResult hid = HidClassBackend().Open(hidPath);
    EXPECT_EQ(hid.status, OpenStatus::Failed);
    EXPECT_NE(hid.error.find(hidPath), std::string::npos) << hid.error;

    struct Case { std::string path; const char* says; };
    const Case cases[] = {
        {"\\\\?\\usb#vid_0416&pid_5200&mi_00#9&0&0&0000#" + std::string(kWinUsbInterfaceClass), "cannot open"},
        {"\\\\?\\usb#vid_0416&pid_511c#9&0&0&0000#" + std::string(kBulkDriverInterfaceClass), "read pipe"},
        {"\\\\?\\usb#9&0&0&0000#" + std::string(kBulkDriverInterfaceClass), "names no USB vendor"},
        {hidPath, "not a WinUSB or bulk-driver interface"},
    };
    for (const Case& c : cases) {
        const BulkOpenResult result = WinBulkBackend().Open(c.path);
        EXPECT_EQ(result.status, OpenStatus::Failed) << c.path;
        EXPECT_EQ(result.device, nullptr);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    }
}

TEST(UsbBackendsTest, TheSystemBackendsIncludeTheRealDevices) {
    // The combination lists the real parts first; with no device plugged it lists without error.
    std::vector<HidDeviceInfo> devices;
    ListingError error;
    EXPECT_TRUE(MakeSystemHidBackend()->Enumerate(devices, error)) << error.reason;
    std::vector<BulkDeviceInfo> bulk;
    EXPECT_TRUE(MakeSystemBulkBackend()->Enumerate(BulkKind::WinUsb, bulk, error)) << error.reason;
}

// A message-mode pipe: the test's end (synchronous) and the device's end (overlapped).
class PipePair {
public:
    PipePair() {
        static std::atomic<int> counter{0};
        const std::wstring name = L"\\\\.\\pipe\\zel-hid-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++counter);
        m_far = OwnedHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                               PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 4096, 4096, 0,
                                               nullptr));
        m_near = OpenDevicePath(name, GENERIC_READ | GENERIC_WRITE, 0, true);
        if (m_far.Valid() && m_near.Valid()) {
            DWORD mode = PIPE_READMODE_MESSAGE;
            ::SetNamedPipeHandleState(m_near.Get(), &mode, nullptr, nullptr);
            if (!::ConnectNamedPipe(m_far.Get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) m_far.Reset();
        }
    }
    bool Ready() const { return m_far.Valid() && m_near.Valid(); }
    OwnedHandle TakeNear() { return std::move(m_near); }

    void Send(const Bytes& message) {
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(m_far.Get(), message.data(), static_cast<DWORD>(message.size()), &written, nullptr));
    }
    Bytes Receive() {
        Bytes message(4096);
        DWORD read = 0;
        if (!::ReadFile(m_far.Get(), message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) return {};
        message.resize(read);
        return message;
    }

private:
    OwnedHandle m_far;
    OwnedHandle m_near;
};

HidDeviceInfo ReportsOf65() {
    HidDeviceInfo info;
    info.path = "pipe";
    info.inputReportLength = 65;
    info.outputReportLength = 65;
    return info;
}

Bytes Report(std::uint8_t first, std::size_t length = 65) {
    Bytes report(length, 0);
    report[0] = 0;
    if (length > 1) report[1] = first;
    return report;
}

TEST(UsbBackendsTest, AHidDeviceWritesWholeOutputReports) {
    PipePair pipe;
    ASSERT_TRUE(pipe.Ready());
    auto device = MakeHidClassDevice(pipe.TakeNear(), OwnedHandle(), ReportsOf65());
    const Bytes shortReport = {0, 0xA5, 0x5A};
    ASSERT_EQ(device->Write(shortReport, 1000), IoResult::Ok);
    Bytes expected(65, 0);
    expected[1] = 0xA5;
    expected[2] = 0x5A;
    EXPECT_EQ(pipe.Receive(), expected) << "a short report is padded to the output report length";
    ASSERT_EQ(device->Write(Report(7), 1000), IoResult::Ok);
    EXPECT_EQ(pipe.Receive(), Report(7));
    EXPECT_EQ(device->Write(Bytes{}, 1000), IoResult::Error);
}

TEST(UsbBackendsTest, AHidDeviceReadsOneReportAndKeepsALateOne) {
    PipePair pipe;
    ASSERT_TRUE(pipe.Ready());
    auto device = MakeHidClassDevice(pipe.TakeNear(), OwnedHandle(), ReportsOf65());
    Bytes buffer(1025, 0xEE);
    std::size_t count = 99;
    EXPECT_EQ(device->Read(buffer, count, 50), IoResult::Timeout);
    EXPECT_EQ(count, 0u);

    // A report that arrives after a time-out is the next read's.
    pipe.Send(Report(1));
    ASSERT_EQ(device->Read(buffer, count, 1000), IoResult::Ok);
    ASSERT_EQ(count, 65u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 65), Report(1));

    // A buffer smaller than a report gets the report's beginning; the report is used up.
    pipe.Send(Report(2));
    pipe.Send(Report(3));
    Bytes small(9, 0);
    ASSERT_EQ(device->Read(small, count, 1000), IoResult::Ok);
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(small, Report(2, 9));
    ASSERT_EQ(device->Read(buffer, count, 1000), IoResult::Ok);
    EXPECT_EQ(buffer[1], 3);
}

TEST(UsbBackendsTest, CancelEndsAWaitingHidRead) {
    PipePair pipe;
    ASSERT_TRUE(pipe.Ready());
    auto device = MakeHidClassDevice(pipe.TakeNear(), OwnedHandle(), ReportsOf65());
    Bytes buffer(65);
    std::size_t count = 0;
    std::atomic<IoResult> result{IoResult::Ok};
    std::atomic<bool> started{false};
    std::thread reader([&] {
        started = true;
        result = device->Read(buffer, count, 60000);
    });
    while (!started) std::this_thread::yield();
    const auto begun = Clock::now();
    // Cancel until the reader has seen it (it may not be waiting yet when the first one comes).
    while (reader.joinable() && Clock::now() - begun < std::chrono::seconds(30)) {
        device->Cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (result == IoResult::Cancelled) break;
    }
    reader.join();
    EXPECT_EQ(result, IoResult::Cancelled);
    // The device still works after a cancelled read.
    pipe.Send(Report(4));
    ASSERT_EQ(device->Read(buffer, count, 1000), IoResult::Ok);
    EXPECT_EQ(buffer[1], 4);
}

}  // namespace
}  // namespace zel::platform::win
