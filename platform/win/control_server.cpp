// The control channel on Windows: a byte-mode named pipe open to its user alone (the path given is
// the pipe's name, "\\.\pipe\..."), with one instance per client plus one that listens, each
// completing its transfers on the loop's completion port. The lines and their bounds are those of
// the Linux socket (platform/control_lines.h).

#include "platform/control_server.h"

#include <windows.h>

#include <map>
#include <utility>

#include "platform/control_lines.h"
#include "platform/win/pipe_instance.h"
#include "platform/win/user_security.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

// The prefix "\\.\pipe\" that every local pipe name must start with.
constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\";
// Used as the size of each read, the largest chunk of one write, and both pipe buffer sizes.
constexpr DWORD kBufferBytes = 4096;

}  // namespace

// Instances are kept by id, and completions carry the id rather than a pointer. A completion that
// arrives after an instance is closed therefore finds nothing and is ignored.
struct ControlServer::Channel {
    // `writing` holds the chunk of a write in progress and must stay unchanged until that write
    // completes; `client` turns received bytes into lines and keeps the pending output.
    struct Instance : win::PipeInstance {
        char readBuffer[kBufferBytes];
        std::string writing;
        ControlClient client;
    };

    Channel(EventLoop& loop, std::string path, Executor execute)
        : m_loop(loop), m_path(std::move(path)), m_execute(std::move(execute)) {}
    ~Channel() { Close(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool Open(std::string& error);
    void Close();
    bool Listen(bool first, std::string& error);
    void OnCompletion(std::uint64_t id, void* overlapped, DWORD bytes, DWORD error);
    void OnConnected(std::uint64_t id);
    void StartRead(std::uint64_t id);
    void Flush(std::uint64_t id);
    void CloseInstance(std::uint64_t id);
    Instance* Find(std::uint64_t id) {
        const auto it = m_instances.find(id);
        return it == m_instances.end() ? nullptr : it->second.get();
    }

    EventLoop& m_loop;
    std::string m_path;
    Executor m_execute;
    std::wstring m_pipeName;
    win::UserOnlySecurity m_security;
    bool m_open = false;
    std::map<std::uint64_t, std::unique_ptr<Instance>> m_instances;
    // Ids start at 1 and are never reused.
    std::uint64_t m_nextId = 1;
};

ControlServer::ControlServer(EventLoop& loop, std::string path, Executor execute)
    : m_channel(std::make_unique<Channel>(loop, std::move(path), std::move(execute))) {}

ControlServer::~ControlServer() = default;

bool ControlServer::Open(std::string& error) { return m_channel->Open(error); }

void ControlServer::Close() { m_channel->Close(); }

bool ControlServer::Channel::Open(std::string& error) {
    if (m_open) return true;
    m_pipeName = win::Wide(m_path);
    // Accepts only the prefix followed by a non-empty name with no further backslash:
    // "\\.\pipe\zel" passes, "\\.\pipe\" and "\\.\pipe\a\b" do not.
    if (m_pipeName.size() <= kPipePrefix.size() || m_pipeName.compare(0, kPipePrefix.size(), kPipePrefix) != 0 ||
        m_pipeName.find(L'\\', kPipePrefix.size()) != std::wstring::npos) {
        error = "the control channel on Windows is a pipe: give its name as \\\\.\\pipe\\NAME, not " + m_path;
        return false;
    }
    if (!m_security.Make(/*inheritable=*/false, error)) return false;
    // A pipe of that name that someone serves already is theirs (the first-instance flag below
    // says the same where the system keeps to it).
    if (::WaitNamedPipeW(m_pipeName.c_str(), 1) || ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        error = "control pipe " + m_path + " is in use by another program";
        return false;
    }
    if (!Listen(/*first=*/true, error)) return false;
    m_open = true;
    return true;
}

void ControlServer::Channel::Close() {
    // Cleared first so that no completion handled while closing starts a new listening instance.
    m_open = false;
    while (!m_instances.empty()) CloseInstance(m_instances.begin()->first);
}

bool ControlServer::Channel::Listen(bool first, std::string& error) {
    // The id is used up even if the listen fails.
    const std::uint64_t id = m_nextId++;
    auto instance = std::make_unique<Instance>();
    if (!win::ListenOnPipe(
            m_loop, m_pipeName, first, {PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, kBufferBytes, kBufferBytes},
            m_security.Attributes(),
            [this, id](void* overlapped, std::uint32_t bytes, std::uint32_t code) { OnCompletion(id, overlapped, bytes, code); },
            [this, id] { OnConnected(id); }, "control pipe " + m_path, *instance, error)) {
        return false;
    }
    m_instances.emplace(id, std::move(instance));
    return true;
}

// The completed OVERLAPPED shows which of the instance's three operations finished: connect, read
// or write.
void ControlServer::Channel::OnCompletion(std::uint64_t id, void* overlapped, DWORD bytes, DWORD error) {
    Instance* instance = Find(id);
    if (instance == nullptr) return;
    if (overlapped == &instance->connect.overlapped) {
        instance->connect.pending = false;
        // ERROR_PIPE_CONNECTED means a client connected before the connect was waited on, which
        // still counts as connected.
        if (error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED) {
            OnConnected(id);
        } else {
            // A failed connect drops the instance; while open, a new listening instance takes its
            // place so that the server keeps listening.
            CloseInstance(id);
            std::string ignored;
            if (m_open) Listen(false, ignored);
        }
    } else if (overlapped == &instance->read.overlapped) {
        instance->read.pending = false;
        // An error or zero bytes ends the client, but Flush below still sends any remaining output
        // before the instance closes.
        if (error != ERROR_SUCCESS || bytes == 0) {
            instance->client.Ended();  // the client closed its end (or the pipe failed)
        } else {
            instance->client.Received(std::string_view(instance->readBuffer, bytes), m_execute);
        }
        if (instance->client.Overflowing()) {
            CloseInstance(id);  // it does not read its answers
            return;
        }
        Flush(id);
        // Flush may have closed and destroyed the instance, so it is looked up again before
        // `instance` is used.
        if (Find(id) != nullptr && !instance->client.Closing()) StartRead(id);
    } else if (overlapped == &instance->write.overlapped) {
        instance->write.pending = false;
        if (error != ERROR_SUCCESS) {
            CloseInstance(id);
            return;
        }
        // Output is removed only once its write has completed, and only as much as that write
        // carried; anything added meanwhile stays for the next Flush.
        instance->client.Output().erase(0, instance->writing.size());
        instance->writing.clear();
        Flush(id);
    }
}

void ControlServer::Channel::OnConnected(std::uint64_t id) {
    Instance* instance = Find(id);
    if (instance == nullptr) return;
    instance->connected = true;
    std::string error;
    // The next listening instance is made before the peer check, so a rejected client does not
    // leave the pipe with no listener.
    if (m_open) Listen(false, error);  // the next client's instance
    if (!win::PipePeerIsThisUser(instance->pipe, /*farEndIsServer=*/false, error)) {
        CloseInstance(id);  // only the server's own user may control it
        return;
    }
    StartRead(id);
}

void ControlServer::Channel::StartRead(std::uint64_t id) {
    Instance* instance = Find(id);
    // At most one read is pending per instance.
    if (instance == nullptr || instance->read.pending) return;
    instance->read.Start();
    if (!::ReadFile(instance->pipe, instance->readBuffer, sizeof instance->readBuffer, nullptr,
                    &instance->read.overlapped)) {
        const DWORD code = ::GetLastError();
        // A read that fails at once is treated like the client ending; Flush then sends what is
        // left or closes the instance.
        if (code != ERROR_IO_PENDING) {
            instance->read.pending = false;
            instance->client.Ended();
            Flush(id);
        }
    }
}

void ControlServer::Channel::Flush(std::uint64_t id) {
    Instance* instance = Find(id);
    // One write at a time: output that builds up meanwhile goes out when that write completes.
    if (instance == nullptr || instance->write.pending) return;
    std::string& output = instance->client.Output();
    if (output.empty()) {
        // This closes a client that has ended or asked to close, once all its output has been
        // written.
        if (instance->client.Closing()) CloseInstance(id);
        return;
    }
    // A copy of up to kBufferBytes, so the client's output can grow while this chunk is being
    // written.
    instance->writing = output.substr(0, kBufferBytes);
    instance->write.Start();
    if (!::WriteFile(instance->pipe, instance->writing.data(), static_cast<DWORD>(instance->writing.size()), nullptr,
                     &instance->write.overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        instance->write.pending = false;
        CloseInstance(id);
    }
}

void ControlServer::Channel::CloseInstance(std::uint64_t id) {
    const auto it = m_instances.find(id);
    if (it == m_instances.end()) return;
    std::unique_ptr<Instance> instance = std::move(it->second);
    // The instance is taken out of the map before it is closed, so any lookup of its id from then
    // on finds nothing; it is destroyed when this function returns.
    m_instances.erase(it);
    win::ClosePipeInstance(m_loop, *instance);
}

}  // namespace zel::platform
