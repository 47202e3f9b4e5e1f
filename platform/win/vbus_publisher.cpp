// Publishing a device interface on Windows: a message-mode named pipe open to its user alone, with
// as many instances as there are connections plus one that listens. Every instance's transfers
// complete on the loop's completion port. The endpoint file in the bus folder names the pipe.

#include "platform/vbus_publisher.h"

#include <windows.h>

#include <deque>
#include <map>
#include <utility>

#include "link/framing.h"
#include "platform/vbus_files.h"
#include "platform/vbus_greeting.h"
#include "platform/vbus_reader_queue.h"
#include "platform/win/pipe_instance.h"
#include "platform/win/user_security.h"
#include "platform/win/vbus_pipe.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".tmp";
    HANDLE file = ::CreateFileW(win::Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = win::SystemError("cannot write " + temporary);
        return false;
    }
    DWORD written = 0;
    const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    ::CloseHandle(file);
    if (!ok || !::MoveFileExW(win::Wide(temporary).c_str(), win::Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = win::SystemError("cannot write " + path);
        ::DeleteFileW(win::Wide(temporary).c_str());
        return false;
    }
    return true;
}

// An endpoint file whose pipe nobody serves any more (its program died without cleaning up).
bool IsStaleEndpoint(const std::string& path) {
    std::string text, error;
    std::wstring pipeName;
    if (!ReadSmallFile(path, 512, text, error) || !win::ParseVbusPipeName(text, pipeName, error)) {
        return true;  // not an endpoint of a live device in any case
    }
    return !::WaitNamedPipeW(pipeName.c_str(), 1) && ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace

struct VbusPublisher::Carrier {
    // One instance of the pipe: listening for a client, or connected to one.
    struct Instance : win::PipeInstance {
        std::uint8_t readBuffer[win::kPipeMessageCapacity];
        std::vector<std::uint8_t> writing;
        TransferQueue queue;
        bool refused = false;   // greeted "BUSY": waits only for its client to go
        bool dropping = false;  // the rest of a message larger than any transfer is read and dropped
    };

    Carrier(EventLoop& loop, std::string busDir, VbusDeviceName name,
            VbusDescription description, TransferHandler onTransfer)
        : m_loop(loop), m_busDir(std::move(busDir)), m_name(std::move(name)), m_description(description),
          m_onTransfer(std::move(onTransfer)) {}
    ~Carrier() { Unpublish(); }
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    bool Publish(std::string& error);
    void Unpublish();
    void Send(std::vector<std::uint8_t> transfer);
    std::string EndpointPath() const { return JoinPath(m_busDir, m_name.SocketFileName()); }
    std::string DescriptionPath() const { return JoinPath(m_busDir, m_name.DescriptionFileName()); }
    std::size_t ConnectionCount() const;

    bool Listen(bool first, std::string& error);
    void OnCompletion(std::uint64_t id, void* overlapped, DWORD bytes, DWORD error);
    void OnConnected(std::uint64_t id);
    void StartRead(std::uint64_t id);
    void Enqueue(std::uint64_t id, std::vector<std::uint8_t> transfer);
    void Flush(std::uint64_t id);
    void Close(std::uint64_t id);
    Instance* Find(std::uint64_t id) {
        const auto it = m_instances.find(id);
        return it == m_instances.end() ? nullptr : it->second.get();
    }

    EventLoop& m_loop;
    std::string m_busDir;
    VbusDeviceName m_name;
    VbusDescription m_description;
    TransferHandler m_onTransfer;
    win::UserOnlySecurity m_security;
    std::wstring m_pipeName;
    bool m_published = false;
    std::map<std::uint64_t, std::unique_ptr<Instance>> m_instances;  // the listening one included
    std::uint64_t m_nextId = 1;
    std::uint64_t m_holder = 0;  // winusb and bulk: the one connection that holds the device
};

bool VbusPublisher::Carrier::Publish(std::string& error) {
    if (m_published) return true;
    if (!m_security.Attributes()->lpSecurityDescriptor && !m_security.Make(/*inheritable=*/false, error)) {
        return false;
    }
    const std::string endpoint = EndpointPath();
    if (::GetFileAttributesW(win::Wide(endpoint).c_str()) != INVALID_FILE_ATTRIBUTES && !IsStaleEndpoint(endpoint)) {
        error = endpoint + " is already on the bus (published by another program)";
        return false;
    }
    m_pipeName = win::VbusPipeName(m_name.SocketFileName(), ::GetCurrentProcessId());
    if (!Listen(/*first=*/true, error)) return false;
    // The description first: a scan never finds an endpoint without it.
    if (!WriteFileAtomically(DescriptionPath(), m_description.Format(), error) ||
        !WriteFileAtomically(endpoint, win::Narrow(m_pipeName) + "\n", error)) {
        ::DeleteFileW(win::Wide(DescriptionPath()).c_str());
        while (!m_instances.empty()) Close(m_instances.begin()->first);
        return false;
    }
    m_published = true;
    return true;
}

void VbusPublisher::Carrier::Unpublish() {
    if (!m_published) return;
    m_published = false;
    ::DeleteFileW(win::Wide(DescriptionPath()).c_str());
    // Only our own endpoint: another program may have taken the name over meanwhile.
    std::string text, error;
    std::wstring named;
    if (ReadSmallFile(EndpointPath(), 512, text, error) && win::ParseVbusPipeName(text, named, error) &&
        named == m_pipeName) {
        ::DeleteFileW(win::Wide(EndpointPath()).c_str());
    }
    while (!m_instances.empty()) Close(m_instances.begin()->first);
    m_holder = 0;
}

std::size_t VbusPublisher::Carrier::ConnectionCount() const {
    std::size_t count = 0;
    for (const auto& [id, instance] : m_instances) {
        if (instance->connected && !instance->refused) ++count;
    }
    return count;
}

bool VbusPublisher::Carrier::Listen(bool first, std::string& error) {
    const bool hid = m_description.kind == VbusKind::Hid;
    // HID keeps the pipe's own buffer to one report, so the queue here (with its tag window) decides
    // what a slow reader still gets.
    const win::PipeShape shape{PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                    hid ? static_cast<DWORD>(m_description.inSize + 1) : 64 * 1024, 64 * 1024};
    const std::uint64_t id = m_nextId++;
    auto instance = std::make_unique<Instance>();
    if (!win::ListenOnPipe(
            m_loop, m_pipeName, first, shape, m_security.Attributes(),
            [this, id](void* overlapped, std::uint32_t bytes, std::uint32_t code) { OnCompletion(id, overlapped, bytes, code); },
            [this, id] { OnConnected(id); }, "the pipe of " + EndpointPath(), *instance, error)) {
        return false;
    }
    m_instances.emplace(id, std::move(instance));
    return true;
}

void VbusPublisher::Carrier::OnCompletion(std::uint64_t id, void* overlapped, DWORD bytes, DWORD error) {
    Instance* instance = Find(id);
    if (instance == nullptr) return;
    if (overlapped == &instance->connect.overlapped) {
        instance->connect.pending = false;
        if (error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED) {
            OnConnected(id);
        } else {
            Close(id);
            std::string ignored;
            if (m_published) Listen(false, ignored);
        }
    } else if (overlapped == &instance->read.overlapped) {
        instance->read.pending = false;
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) {
            Close(id);  // the client went (ERROR_BROKEN_PIPE) or the pipe failed
            return;
        }
        const bool whole = error == ERROR_SUCCESS;
        const bool deliver = whole && !instance->dropping && !instance->refused;
        instance->dropping = !whole;  // larger than any transfer: dropped, to its end
        if (deliver) m_onTransfer(std::span<const std::uint8_t>(instance->readBuffer, bytes));
        StartRead(id);  // the transfer may have unplugged everything: StartRead looks again
    } else if (overlapped == &instance->write.overlapped) {
        instance->write.pending = false;
        if (error != ERROR_SUCCESS) {
            Close(id);
            return;
        }
        Flush(id);
    }
}

void VbusPublisher::Carrier::OnConnected(std::uint64_t id) {
    Instance* instance = Find(id);
    if (instance == nullptr) return;
    instance->connected = true;
    std::string error;
    if (m_published) Listen(false, error);  // the next client's instance
    if (!win::PipePeerIsThisUser(instance->pipe, /*farEndIsServer=*/false, error)) {
        Close(id);  // only the bus's own user may talk to its devices
        return;
    }
    // A holder that has already closed its end frees the device now, even before its broken pipe
    // is seen.
    if (m_holder != 0) {
        Instance* holder = Find(m_holder);
        DWORD available = 0;
        if (holder == nullptr || !::PeekNamedPipe(holder->pipe, nullptr, 0, nullptr, &available, nullptr)) {
            Close(m_holder);
        }
    }
    const VbusGreeting greeting = GreetVbusPeer(m_description.kind, m_holder != 0);
    instance->refused = greeting.Refused();
    if (greeting.holds) m_holder = id;
    instance->queue.emplace_back(greeting.text.begin(), greeting.text.end());
    Flush(id);
    // A refused client reads its "BUSY" and goes; the read below sees it go.
    StartRead(id);
}

void VbusPublisher::Carrier::StartRead(std::uint64_t id) {
    Instance* instance = Find(id);
    if (instance == nullptr || instance->read.pending) return;
    instance->read.Start();
    if (!::ReadFile(instance->pipe, instance->readBuffer, sizeof instance->readBuffer, nullptr,
                    &instance->read.overlapped)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_IO_PENDING && code != ERROR_MORE_DATA) {
            instance->read.pending = false;
            Close(id);
        }
    }
}

void VbusPublisher::Carrier::Send(std::vector<std::uint8_t> transfer) {
    if (m_description.kind != VbusKind::Hid) {
        if (m_holder != 0) Enqueue(m_holder, std::move(transfer));
        return;
    }
    std::vector<std::uint64_t> ids;
    for (const auto& [id, instance] : m_instances) {
        if (instance->connected && !instance->refused) ids.push_back(id);
    }
    for (const std::uint64_t id : ids) Enqueue(id, transfer);
}

void VbusPublisher::Carrier::Enqueue(std::uint64_t id, std::vector<std::uint8_t> transfer) {
    Instance* instance = Find(id);
    if (instance == nullptr) return;
    QueueForReader(instance->queue, m_description.kind, std::move(transfer));
    Flush(id);
}

void VbusPublisher::Carrier::Flush(std::uint64_t id) {
    Instance* instance = Find(id);
    if (instance == nullptr || instance->write.pending || instance->queue.empty()) return;
    instance->writing = std::move(instance->queue.front());
    instance->queue.pop_front();
    instance->write.Start();
    if (!::WriteFile(instance->pipe, instance->writing.data(), static_cast<DWORD>(instance->writing.size()), nullptr,
                     &instance->write.overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        instance->write.pending = false;
        Close(id);
    }
}

void VbusPublisher::Carrier::Close(std::uint64_t id) {
    const auto it = m_instances.find(id);
    if (it == m_instances.end()) return;
    std::unique_ptr<Instance> instance = std::move(it->second);
    m_instances.erase(it);
    if (m_holder == id) m_holder = 0;
    win::ClosePipeInstance(m_loop, *instance);
}

VbusPublisher::VbusPublisher(EventLoop& loop, std::string busDir, VbusDeviceName name,
                             VbusDescription description, TransferHandler onTransfer)
    : m_carrier(std::make_unique<Carrier>(loop, std::move(busDir), std::move(name), description,
                                          std::move(onTransfer))) {}

VbusPublisher::~VbusPublisher() = default;

bool VbusPublisher::Publish(std::string& error) { return m_carrier->Publish(error); }
void VbusPublisher::Unpublish() { m_carrier->Unpublish(); }
bool VbusPublisher::Published() const { return m_carrier->m_published; }
void VbusPublisher::Send(std::vector<std::uint8_t> transfer) { m_carrier->Send(std::move(transfer)); }
std::string VbusPublisher::SocketPath() const { return m_carrier->EndpointPath(); }
std::size_t VbusPublisher::ConnectionCount() const { return m_carrier->ConnectionCount(); }

}  // namespace zel::platform
