#pragma once
// The other end of the control channel, for `zel-adapter-sim --tell PATH LINE...`: a person or a
// script on a system without socat (Windows) tells a running simulator what to do. Each line is
// sent and its whole answer read (its lines up to the one that is "ok" or starts "error: ").

#include <string>
#include <vector>

namespace zel::platform {

// One command's answer: its lines, the closing "ok" or "error: ..." included.
struct ControlAnswer {
    std::string text;
    bool ok = false;
};

// Sends `lines` to the control channel at `path` one after the other; false with the reason in
// `error` when the channel cannot be reached or stops answering (within `timeoutMs` a command).
bool TellControl(const std::string& path, const std::vector<std::string>& lines, std::vector<ControlAnswer>& answers,
                 std::string& error, unsigned timeoutMs = 10000);

// The part every carrier shares: whether `received` holds a whole answer, and if so its length.
bool WholeAnswer(const std::string& received, std::size_t& length, bool& ok);

}  // namespace zel::platform
