#pragma once
// Standard input, output and error that are sure to be there. A program started with one of them
// closed (`zelctl lcd --watch >&-`) would otherwise have the next file it opens take that number,
// and write its output into that file: an adapter's lock among them. Every program calls this
// before anything else; the files that live long (the named objects' files) also keep off the
// three numbers themselves (platform/posix/descriptors.h).

namespace zel::platform {

// Opens the null device on each of the three that is closed (Linux); nothing to do on Windows,
// where a closed stream is a handle no file can take.
void EnsureStandardStreams();

}  // namespace zel::platform
