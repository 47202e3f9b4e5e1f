#pragma once
// How opening a named object (a mutex or a shared-memory record) ended.

namespace zel::platform {

enum class ObjectOpenStatus {
    Created,       // no object of that name existed; this call made it (content zeroed, then initialised)
    Existed,       // the object existed (in this or another process) and was opened
    AccessDenied,  // the name is taken by something this user may not use as that object (another
                   // owner's, another kind of object, ...); no handle
    Failed,        // any other failure (namespace refused, unusable name, system error, an
                   // existing object of another size); no handle
};

}  // namespace zel::platform
