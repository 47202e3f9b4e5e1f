/*
 * Lists and opens real bulk USB devices on Windows, in two kinds. Enumerate walks the interface
 * class of the requested kind and describes each path from the ids in its text, without opening
 * WinUSB devices. Open tells the kind from the path and hands it either to the WinUSB opener or to
 * OpenBulkDriverDevice. OpenBulkDriverDevice opens a read pipe file and a write pipe file and
 * wraps them in HandlePairIo behind IBulkDevice.
 */
#include "platform/win/win_bulk_backend.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "link/products.h"
#include "platform/device_interface_path.h"
#include "platform/win/device_interfaces.h"
#include "platform/win/handle_pair_io.h"
#include "platform/win/wide_text.h"
#include "platform/win/winusb_device.h"

namespace zel::platform::win {
namespace {

class BulkDriverDevice final : public IBulkDevice {
public:
    BulkDriverDevice(OwnedHandle readPipe, OwnedHandle writePipe, BulkDeviceInfo info)
        : m_io(std::move(readPipe), std::move(writePipe)), m_info(std::move(info)) {}

    bool Ready() const { return m_io.Ready(); }
    IoResult Write(std::span<const std::uint8_t> packet, unsigned timeoutMs) override {
        // The true passed here is, according to the header's account of this kind, what makes each
        // write be followed by a flush.
        return m_io.Write(packet, timeoutMs, true);
    }
    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        return m_io.Read(buffer, count, timeoutMs);
    }
    void Cancel() override { m_io.Cancel(); }
    const BulkDeviceInfo& Info() const override { return m_info; }

private:
    HandlePairIo m_io;
    BulkDeviceInfo m_info;
};

// The description a bulk path gives without opening the device; false when it names no ids.
bool DescribeByPath(const std::string& path, BulkKind kind, BulkDeviceInfo& info) {
    // The reset clears fields left from an earlier use. Even on a false return, `info` then holds
    // only the path and the kind.
    info = BulkDeviceInfo();
    info.path = path;
    info.kind = kind;
    if (!UsbIdsInPath(path, info.vendorId, info.productId)) return false;
    const int named = InterfaceNumberInPath(path);
    // A path that names no interface number, where InterfaceNumberInPath returns below zero,
    // counts as interface 0.
    info.interfaceNumber = named >= 0 ? named : 0;
    if (kind == BulkKind::BulkDriver) {
        // Nothing is read from a bulk-driver device, so both sizes are the link's fixed bulk
        // packet size. A WinUSB listing leaves them at 0 until the device is opened.
        info.inPacketSize = link::kBulkPacketSize;
        info.outPacketSize = link::kBulkPacketSize;
    }
    return true;
}

// One of the bulk driver's pipe files, shared only with others of its direction; when it does not
// open, `result` says why.
OwnedHandle OpenPipeFile(const std::string& path, bool forReading, BulkOpenResult& result) {
    OwnedHandle pipe = OpenDevicePath(Wide(BulkDriverPipePath(path, forReading)),
                                      forReading ? GENERIC_READ : GENERIC_WRITE,
                                      forReading ? FILE_SHARE_READ : FILE_SHARE_WRITE, true);
    if (!pipe.Valid()) {
        const DWORD code = ::GetLastError();
        const std::string which = forReading ? "read" : "write";
        // The status is set before the message, so callers can tell a device held elsewhere (Busy)
        // from one that failed to open.
        result.status = OpenRefusalStatus(code);
        result.error = SystemError("cannot open the " + which + " pipe of " + path, code);
    }
    return pipe;
}

BulkOpenResult OpenBulkDriverDevice(const std::string& path) {
    BulkOpenResult result;
    BulkDeviceInfo info;
    if (!DescribeByPath(path, BulkKind::BulkDriver, info)) {
        result.error = path + " names no USB vendor and product";
        return result;
    }
    OwnedHandle readPipe = OpenPipeFile(path, true, result);
    if (!readPipe.Valid()) return result;
    OwnedHandle writePipe = OpenPipeFile(path, false, result);
    if (!writePipe.Valid()) return result;  // the read pipe closes with its handle
    return OpenedDevice<BulkOpenResult>(
        std::make_unique<BulkDriverDevice>(std::move(readPipe), std::move(writePipe), std::move(info)));
}

}  // namespace

bool WinBulkBackend::Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) {
    devices.clear();
    const bool winUsb = kind == BulkKind::WinUsb;
    GUID interfaceClass{};
    // The class of each kind is stored as text and must parse into a GUID before SetupAPI can be
    // asked.
    if (!InterfaceClassFromText(winUsb ? kWinUsbInterfaceClass : kBulkDriverInterfaceClass, interfaceClass)) {
        error.Add("cannot name the USB interface class");
        return false;
    }
    std::vector<std::wstring> paths;
    std::string why;
    // WinUSB takes only the first interface of each device; the bulk driver takes every interface
    // of its class.
    if (!ListDeviceInterfaces(interfaceClass, winUsb ? InterfaceWalk::FirstPerDevice : InterfaceWalk::EveryInterface,
                              paths, why)) {
        error.Add(why);
        return false;
    }
    for (const std::wstring& path : paths) {
        BulkDeviceInfo info;
        // A WinUSB path without readable ids is still listed, described only as far as its path
        // allows. A bulk-driver path without ids is skipped.
        if (!DescribeByPath(Narrow(path), kind, info) && !winUsb) continue;
        // A bulk-driver interface that cannot even be probed is left out.
        if (!winUsb && !OpenDevicePath(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false)
                            .Valid()) {
            continue;
        }
        devices.push_back(std::move(info));
    }
    return true;
}

BulkOpenResult WinBulkBackend::Open(const std::string& path) {
    BulkKind kind = BulkKind::WinUsb;
    // A path that ends in neither interface class gets a result with only an error message set.
    if (!BulkKindOfPath(path, kind)) {
        BulkOpenResult result;
        result.error = path + " is not a WinUSB or bulk-driver interface";
        return result;
    }
    return kind == BulkKind::WinUsb ? OpenWinUsbDevice(path) : OpenBulkDriverDevice(path);
}

}  // namespace zel::platform::win
