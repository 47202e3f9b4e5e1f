/*
 * Reads and writes the virtual bus's naming: the kind names, the description file of key=value
 * lines, and the endpoint file name that carries serial, vendor, product and interface. Parsing is
 * strict: numbers must fit their field, each key appears once, and the name's hex digits are
 * fixed-width upper case, so a file is either read in full or refused with a reason. The bus
 * folder comes from an environment variable when it is set, else from the user's meeting folder.
 */
#include "platform/vbus_layout.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/private_dir.h"

namespace zel::platform {
namespace {

// Accepts decimal or 0x-prefixed hex, and the whole text only: "0x1F" gives 31, while "0x" alone,
// "12a" and a value above `max` fail. from_chars takes no sign for an unsigned value, so "-1"
// fails too.
bool ParseNumber(std::string_view text, unsigned long max, unsigned long& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

// Needs exactly `digits` characters, each 0-9 or A-F, so "00ff" is refused even though from_chars
// could read it; a name must match SocketFileName's upper-case output.
bool ParseFixedHex(std::string_view text, std::size_t digits, unsigned& value) {
    if (text.size() != digits) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;  // upper case only
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// Strips spaces and tabs from both ends and a carriage return from the end, so lines ending in
// CRLF parse the same as lines ending in LF.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

const char* VbusKindName(VbusKind kind) {
    switch (kind) {
        case VbusKind::Hid: return "hid";
        case VbusKind::WinUsb: return "winusb";
        case VbusKind::Bulk: return "bulk";
    }
    // A value outside the three enumerators gives "?".
    return "?";
}

// Matches only the exact lower-case names from VbusKindName, so "HID" is refused.
bool ParseVbusKind(std::string_view text, VbusKind& kind) {
    for (const VbusKind k : {VbusKind::Hid, VbusKind::WinUsb, VbusKind::Bulk}) {
        if (text == VbusKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

std::string VbusDescription::Format() const {
    // Even the widest value of every field stays well within 160 characters, so snprintf does not
    // cut the text short.
    char text[160];
    std::snprintf(text, sizeof text, "kind=%s\nvid=0x%04X\npid=0x%04X\ninterface=%d\nin=%u\nout=%u\n",
                  VbusKindName(kind), vendorId, productId, interfaceNumber, inSize, outSize);
    return text;
}

// Works in two passes: first the lines go into a key map, refusing a line without '=' and a key
// given twice; then the required fields are read from the map. Keys may therefore come in any
// order, and unknown keys are ignored.
bool VbusDescription::Parse(std::string_view text, VbusDescription& description,
                            std::string& error) {
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline still counts: the rest of the text is consumed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // After trimming, blank lines and lines starting with '#' are skipped.
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            error = "line without '=': " + std::string(line);
            return false;
        }
        const std::string key(Trim(line.substr(0, equals)));
        // The key and the value are trimmed separately, so "vid = 0x1234" gives the key "vid" and
        // the value "0x1234".
        if (!values.emplace(key, std::string(Trim(line.substr(equals + 1)))).second) {
            error = "key given twice: " + key;
            return false;
        }
    }
    auto field = [&](const char* key, unsigned long min, unsigned long max,
                     unsigned long& value) {
        const auto it = values.find(key);
        if (it == values.end()) {
            error = std::string("missing key: ") + key;
            return false;
        }
        // `min` lets in and out refuse 0. For example, vid=70000 fails against max 0xFFFF, and
        // in=0 fails against min 1.
        if (!ParseNumber(it->second, max, value) || value < min) {
            error = std::string("bad value for ") + key + ": " + it->second;
            return false;
        }
        return true;
    };
    VbusDescription parsed;
    const auto kind = values.find("kind");
    if (kind == values.end() || !ParseVbusKind(kind->second, parsed.kind)) {
        error = kind == values.end() ? "missing key: kind" : "bad value for kind: " + kind->second;
        return false;
    }
    unsigned long vid = 0, pid = 0, interface = 0, in = 0, out = 0;
    if (!field("vid", 0, 0xFFFF, vid) || !field("pid", 0, 0xFFFF, pid) ||
        !field("interface", 0, 0xFF, interface) || !field("in", 1, kVbusMaxPacketSize, in) ||
        !field("out", 1, kVbusMaxPacketSize, out)) {
        return false;
    }
    parsed.vendorId = static_cast<std::uint16_t>(vid);
    parsed.productId = static_cast<std::uint16_t>(pid);
    parsed.interfaceNumber = static_cast<int>(interface);
    parsed.inSize = static_cast<std::uint16_t>(in);
    parsed.outSize = static_cast<std::uint16_t>(out);
    // Assigned only after every check has passed, so a failed parse leaves `description`
    // unchanged.
    description = parsed;
    return true;
}

// Serial "A1" with vid 0x1234, pid 0x5678 and interface 2 gives "A1-VID_1234&PID_5678&MI_02" plus
// the socket suffix. The interface is masked to its low byte, so MI always gets two digits.
std::string VbusDeviceName::SocketFileName() const {
    char identity[40];
    std::snprintf(identity, sizeof identity, "-VID_%04X&PID_%04X&MI_%02X", vendorId, productId,
                  static_cast<unsigned>(interfaceNumber) & 0xFFu);
    return serial + identity + std::string(kVbusSocketSuffix);
}

// The same stem as the socket name, with the description suffix in place of the socket suffix.
std::string VbusDeviceName::DescriptionFileName() const {
    std::string name = SocketFileName();
    name.resize(name.size() - kVbusSocketSuffix.size());
    return name + std::string(kVbusDescriptionSuffix);
}

// Reverses SocketFileName. The last "-VID_" splits the serial from the identity, which must be 23
// characters with its markers at fixed offsets; a serial may not be empty or hold a '/'.
bool VbusDeviceName::Parse(std::string_view fileName, VbusDeviceName& name) {
    if (fileName.size() <= kVbusSocketSuffix.size() || !fileName.ends_with(kVbusSocketSuffix)) {
        return false;
    }
    fileName.remove_suffix(kVbusSocketSuffix.size());
    const std::size_t dash = fileName.rfind("-VID_");
    if (dash == std::string_view::npos || dash == 0) return false;
    const std::string_view serial = fileName.substr(0, dash);
    const std::string_view identity = fileName.substr(dash + 1);  // VID_XXXX&PID_XXXX&MI_XX
    if (serial.find('/') != std::string_view::npos || identity.size() != 23 ||
        identity.substr(0, 4) != "VID_" || identity.substr(8, 5) != "&PID_" ||
        identity.substr(17, 4) != "&MI_") {
        return false;
    }
    unsigned vid = 0, pid = 0, interface = 0;
    if (!ParseFixedHex(identity.substr(4, 4), 4, vid) ||
        !ParseFixedHex(identity.substr(13, 4), 4, pid) ||
        !ParseFixedHex(identity.substr(21, 2), 2, interface)) {
        return false;
    }
    name.serial = std::string(serial);
    name.vendorId = static_cast<std::uint16_t>(vid);
    name.productId = static_cast<std::uint16_t>(pid);
    name.interfaceNumber = static_cast<int>(interface);
    return true;
}

// Allows 1 to 32 letters, digits or underscores and nothing else; Parse is looser and accepts any
// nonempty serial without '/'.
bool IsValidVbusSerial(std::string_view serial) {
    if (serial.empty() || serial.size() > 32) return false;
    for (const char c : serial) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// An empty variable counts as unset, so the user's "vbus" meeting folder is used.
std::string DefaultVbusDir() {
    const char* bus = std::getenv(kVbusDirVariable);
    if (bus != nullptr && bus[0] != '\0') return bus;
    return UserMeetingFolder("vbus");
}

}  // namespace zel::platform
