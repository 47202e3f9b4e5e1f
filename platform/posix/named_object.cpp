#include "platform/posix/named_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/posix/descriptors.h"

namespace zel::platform {
namespace {

// The first bytes of every object file; the payload follows at kPayloadOffset.
struct ObjectHeader {
    std::uint64_t magic;
    std::uint32_t kind;
    std::uint32_t reserved;
    std::uint64_t payloadSize;
};
constexpr std::uint64_t kObjectMagic = 0x314A424F4C455AULL;  // "ZELOBJ1"
constexpr std::size_t kPayloadOffset = 64;
static_assert(sizeof(ObjectHeader) <= kPayloadOffset);

constexpr off_t kGateByte = 0;
constexpr off_t kReferenceByte = 1;
constexpr int kMaxOpenAttempts = 64;

bool LockByte(int fd, short type, off_t byte, bool wait) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = byte;
    request.l_len = 1;
    int rc = 0;
    do {
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &request);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Whether another open file description holds a reference. False positives are the safe side:
// a failing query counts as "held".
bool OthersHoldReference(int fd, bool& failed) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kReferenceByte;
    probe.l_len = 1;
    failed = ::fcntl(fd, F_OFD_GETLK, &probe) != 0;
    return failed || probe.l_type != F_UNLCK;
}

std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// This process's objects by file path, so that every handle of one name shares one file
// description and one mapping. Never destroyed: objects may still close during exit.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::weak_ptr<NamedObject>> objects;
};
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

class FileCloser {
public:
    explicit FileCloser(int fd) : m_fd(fd) {}
    ~FileCloser() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The object file opened for an attempt, or why not. Only a regular file of this user will do.
int OpenObjectFile(const std::string& path, ObjectOpenStatus& status, std::string& error) {
    // Never on standard input, output or error: what is written there must never reach an object.
    const int fd = AboveStandardStreams(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd < 0) {
        const bool denied = errno == EACCES || errno == EPERM || errno == ELOOP || errno == EISDIR || errno == ENXIO;
        error = SystemError("cannot open object", path);
        if (denied) status = ObjectOpenStatus::AccessDenied;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = SystemError("cannot examine object", path);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error = "refusing object " + path + ": not a file of this user";
        status = ObjectOpenStatus::AccessDenied;
        ::close(fd);
        return -1;
    }
    return fd;
}

enum class Step { Go, Again, Fail };

// Under the gate: whether the file is a live object (someone holds a reference), a new one (made
// ready here: sized so that it reads as zeros), or something to start over from (unlinked while
// we opened it, or left behind by an object whose last user ended without closing: never reused).
Step ClassifyUnderGate(int fd, const std::string& path, std::size_t mappingSize, bool& live, std::string& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = SystemError("cannot examine object", path);
        return Step::Fail;
    }
    if (info.st_nlink == 0) return Step::Again;  // its last user let go of it while we opened it
    bool queryFailed = false;
    live = OthersHoldReference(fd, queryFailed);
    if (queryFailed) {
        error = SystemError("cannot query object", path);
        return Step::Fail;
    }
    if (!live && info.st_size != 0) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = SystemError("cannot remove stale object", path);
            return Step::Fail;
        }
        return Step::Again;
    }
    if (live && static_cast<std::size_t>(info.st_size) != mappingSize) {
        error = "object " + path + " exists with another size";
        return Step::Fail;
    }
    if (!live && ::ftruncate(fd, static_cast<off_t>(mappingSize)) != 0) {
        error = SystemError("cannot size object", path);
        return Step::Fail;
    }
    return Step::Go;
}

// Maps the object and checks its header (a live one) or writes it and initialises the payload (a
// new one), then takes the reference. Null on failure: a half-made object holds no reference, so
// the next open replaces it.
void* MapAndReference(int fd, const std::string& path, ObjectKind kind, std::size_t payloadSize,
                      std::size_t mappingSize, bool live, NamedObject::Initialise initialise, std::string& error) {
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapping == MAP_FAILED) {
        error = SystemError("cannot map object", path);
        return nullptr;
    }
    auto* header = static_cast<ObjectHeader*>(mapping);
    bool usable = true;
    if (live) {
        usable = header->magic == kObjectMagic && header->kind == static_cast<std::uint32_t>(kind) &&
                 header->payloadSize == payloadSize;
        if (!usable) error = "object " + path + " is of another kind or size";
    } else {
        *header = ObjectHeader{kObjectMagic, static_cast<std::uint32_t>(kind), 0, payloadSize};
        usable = initialise == nullptr || initialise(static_cast<char*>(mapping) + kPayloadOffset);
        if (!usable) error = "cannot initialise object " + path;
    }
    if (usable && !LockByte(fd, F_RDLCK, kReferenceByte, false)) {
        error = SystemError("cannot reference object", path);
        usable = false;
    }
    if (!usable) {
        ::munmap(mapping, mappingSize);
        return nullptr;
    }
    return mapping;
}

}  // namespace

NamedObject::NamedObject(std::string path, int fd, void* mapping, std::size_t mappingSize, std::size_t payloadSize,
                         KeepMapped keepMapped)
    : m_path(std::move(path)),
      m_fd(fd),
      m_pMapping(mapping),
      m_nMappingSize(mappingSize),
      m_pPayload(static_cast<char*>(mapping) + kPayloadOffset),
      m_nPayloadSize(payloadSize),
      m_keepMapped(keepMapped) {}

std::shared_ptr<NamedObject> NamedObject::Open(ObjectKind kind, std::string_view name, std::size_t payloadSize,
                                               Initialise initialise, KeepMapped keepMapped, ObjectOpenStatus& status,
                                               std::string& error) {
    status = ObjectOpenStatus::Failed;
    std::string folder;
    std::string fileName;
    if (ObjectsFolder(folder, error) != FolderStatus::Fit || !ObjectFileName(kind, name, fileName, error)) return nullptr;
    const std::string path = folder + "/" + fileName;
    const std::size_t mappingSize = kPayloadOffset + payloadSize;

    Registry& registry = TheRegistry();
    std::shared_ptr<NamedObject> object;  // released only after the registry lock below
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (auto found = registry.objects.find(path); found != registry.objects.end()) {
        object = found->second.lock();
        if (object) {
            if (object->m_nPayloadSize != payloadSize) {
                error = "object " + path + " exists with another size";
                return nullptr;
            }
            status = ObjectOpenStatus::Existed;
            return object;
        }
    }

    for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
        const int fd = OpenObjectFile(path, status, error);
        if (fd < 0) return nullptr;
        FileCloser file(fd);
        if (!LockByte(fd, F_WRLCK, kGateByte, true)) {
            error = SystemError("cannot lock object", path);
            return nullptr;
        }
        bool live = false;
        const Step step = ClassifyUnderGate(fd, path, mappingSize, live, error);
        if (step == Step::Again) continue;
        if (step == Step::Fail) return nullptr;
        void* mapping = MapAndReference(fd, path, kind, payloadSize, mappingSize, live, initialise, error);
        if (mapping == nullptr) return nullptr;
        LockByte(fd, F_UNLCK, kGateByte, false);

        object.reset(new NamedObject(path, file.Release(), mapping, mappingSize, payloadSize, keepMapped));
        registry.objects[path] = object;
        status = live ? ObjectOpenStatus::Existed : ObjectOpenStatus::Created;
        return object;
    }
    error = "object " + path + " kept vanishing while it was opened";
    return nullptr;
}

NamedObject::~NamedObject() {
    // Let go of the reference under the gate, and remove the file when it was the last one.
    LockByte(m_fd, F_WRLCK, kGateByte, true);
    LockByte(m_fd, F_UNLCK, kReferenceByte, false);
    struct stat info {};
    bool queryFailed = false;
    if (::fstat(m_fd, &info) == 0 && info.st_nlink > 0 && !OthersHoldReference(m_fd, queryFailed)) {
        ::unlink(m_path.c_str());
    }
    ::close(m_fd);
    if (m_keepMapped == nullptr || !m_keepMapped(m_pPayload)) ::munmap(m_pMapping, m_nMappingSize);

    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (auto found = registry.objects.find(m_path); found != registry.objects.end() && found->second.expired()) {
        registry.objects.erase(found);
    }
}

}  // namespace zel::platform
