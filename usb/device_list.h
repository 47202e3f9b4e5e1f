#pragma once
// The bookkeeping every transport shares: its open devices of one kind (HID or bulk), each with
// what the backend told about it and its path, in one list so that an index names the same
// device everywhere. A device closed by CloseAllBut keeps its place as a closed entry, so that
// indices keep their meaning (KeepSelectedOnly relies on it).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel {

// What a listing shows of one device of a transport.
struct UsbDeviceDescription {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

template <class Device>
class DeviceList {
public:
    using Info = std::remove_cvref_t<decltype(std::declval<const Device&>().Info())>;

    DeviceList() = default;
    ~DeviceList() { Clear(); }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // Appends an open device, found at `path`; its description is the device's own.
    void Add(std::unique_ptr<Device> device, std::string path) {
        Info info = device->Info();
        m_entries.push_back({std::move(device), std::move(info), std::move(path)});
    }

    // Closes (cancelling what is pending first) and forgets every device.
    void Clear() {
        for (Entry& entry : m_entries) Close(entry);
        m_entries.clear();
    }

    // Closes every device but the one at `keep`; the entries stay where they are.
    void CloseAllBut(std::size_t keep) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (i != keep) Close(m_entries[i]);
        }
    }

    // Closes the device at `index` and removes its entry (later devices move up).
    void Erase(std::size_t index) {
        if (index >= m_entries.size()) return;
        Close(m_entries[index]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    }

    unsigned Count() const { return static_cast<unsigned>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }

    // Null when `index` names no device or its device was closed.
    Device* At(std::size_t index) const { return index < m_entries.size() ? m_entries[index].device.get() : nullptr; }
    // Null when `index` names no device (a closed device keeps its description).
    const Info* InfoAt(std::size_t index) const { return index < m_entries.size() ? &m_entries[index].info : nullptr; }
    const std::string* PathAt(std::size_t index) const {
        return index < m_entries.size() ? &m_entries[index].path : nullptr;
    }

    // False when `index` names no device.
    bool Describe(std::size_t index, UsbDeviceDescription& description) const {
        const Info* info = InfoAt(index);
        if (info == nullptr) return false;
        description.path = m_entries[index].path;
        description.vendorId = info->vendorId;
        description.productId = info->productId;
        return true;
    }

private:
    struct Entry {
        std::unique_ptr<Device> device;  // null once closed
        Info info;
        std::string path;
    };

    static void Close(Entry& entry) {
        if (entry.device == nullptr) return;
        entry.device->Cancel();
        entry.device.reset();
    }

    std::vector<Entry> m_entries;
};

}  // namespace zel
