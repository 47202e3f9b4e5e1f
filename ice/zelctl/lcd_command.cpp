/*
 * Runs `zelctl lcd`: it parses the options, settles on one adapter ID, then ticks the mirror
 * against a page document in emulator mode, printing each changed reading to `out` and state
 * changes to `err`. The ID is handed to the session as its select dialog's answer, so any adapter
 * choice the session makes goes to that adapter or ends as a cancel. The loop ends on a stop
 * signal, a tick exception, a failed write, the first reading without --watch, or no reading at
 * all within a second. Emulator mode is then switched off and one more tick run. It returns 2 for
 * bad options, 1 for failures, 0 otherwise.
 */
#include "ice/zelctl/lcd_command.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ice/adapter_choice.h"
#include "ice/adapter_select_dialog.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "ice/zel_ice.h"
#include "link/hex_text.h"
#include "lock/ice_global_mutex.h"
#include "mirror/memory_page_document.h"
#include "mirror/mirror_tick.h"
#include "mirror/mirror_timer.h"

namespace zel::zelctl {
namespace {

constexpr const char* kLcdUsage = "usage: zelctl lcd [--adapter N | --id HEX] [--watch] [--json]\n";
// Without a reading for this long (a board being powered, a cable being plugged) zelctl gives up.
constexpr auto kFirstReadingWithin = std::chrono::milliseconds(1000);

// Written only by the signal handler and read by the loop and Pause; once set it is never cleared,
// so the run ends at the next check.
volatile sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

// SIGINT and SIGTERM end the watch between ticks; a reader that went away (SIGPIPE) shows as a
// failed write instead of ending the process before the target is restored.
void InstallSignals() {
    // A stop signal cuts a nanosleep short, which is how Pause ends early.
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe fails with an error, the loop ends with
    // status 1, and the final restoring tick still runs.
    signal(SIGPIPE, SIG_IGN);
}

// Sleeps `ms`, or less when a stop signal comes.
void Pause(unsigned ms) {
    // 1500 ms becomes 1 s and 500000000 ns.
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal before this check skips the sleep; one during it interrupts nanosleep.
    if (!g_stop) nanosleep(&wait, nullptr);
}

struct LcdOptions {
    std::optional<unsigned> adapter;
    std::optional<std::uint32_t> id;
    bool watch = false;
    bool json = false;
};

// At most eight digits after an optional 0x, so every accepted ID fits 32 bits; "0x" alone and
// "123456789" are refused.
bool ParseHexId(std::string_view text, std::uint32_t& id) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// --watch and --json take no value; --adapter and --id each take the next word, and a repeat keeps
// the last.
bool ParseLcdOptions(std::span<char* const> arguments, LcdOptions& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--watch") {
            options.watch = true;
        } else if (word == "--json") {
            options.json = true;
        } else if (word == "--adapter" || word == "--id") {
            if (i + 1 == arguments.size()) {
                error = std::string(word) + " needs a value";
                return false;
            }
            const std::string_view value = arguments[++i];
            std::uint32_t number = 0;
            if (word == "--adapter") {
                if (!link::ParseNumber(value, number)) {
                    error = "--adapter takes an adapter index, not \"" + std::string(value) + "\"";
                    return false;
                }
                options.adapter = number;
            } else {
                if (!ParseHexId(value, number)) {
                    error = "--id takes an adapter ID of up to eight hex digits, not \"" + std::string(value) + "\"";
                    return false;
                }
                options.id = number;
            }
        } else {
            error = "unknown argument \"" + std::string(word) + "\"";
            return false;
        }
    }
    if (options.adapter && options.id) {
        error = "give --adapter or --id, not both";
        return false;
    }
    return true;
}

// Eight lowercase hex digits, zero-padded: 0x1A gives "0000001a"; nine chars leave room for the
// terminator.
std::string IdText(std::uint32_t id) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

// The session's adapter choice, answered without asking: the adapter with the wanted ID, or none
// (as a cancel) when it is not among them.
class CWantedAdapter final : public IAdapterSelectDialog {
public:
    // Left empty, every choice ends cancelled.
    std::optional<std::uint32_t> wantedId;

    // Answers with the index of the first listed ID equal to the wanted one.
    AdapterSelectOutcome Run(CICE&, CICEGlobalMutex&, const std::vector<std::uint32_t>& adapterIds,
                             int) override {
        AdapterSelectOutcome outcome;
        for (std::size_t k = 0; wantedId && k < adapterIds.size(); ++k) {
            if (adapterIds[k] == *wantedId) {
                outcome.chosenIndex = static_cast<int>(k);
                return outcome;
            }
        }
        outcome.cancelled = true;
        return outcome;
    }
};

// The ID of the adapter the options name: --adapter N, or --id checked to be there; without either,
// the only adapter plugged in. The adapters are closed again: the mirror's own open takes it.
std::uint32_t WantedAdapterId(CZelICE& session, const LcdOptions& options) {
    // Closed before the search so it starts from no open adapter, and closed again so only the
    // later open takes one.
    session.CloseAdapters();
    session.FindAdapters(false);
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    session.CloseAdapters();
    if (ids.empty()) throw CICEException(kNoAdapterMessage);
    // --id wins over the plain default and must be among the listed IDs; --adapter indexes the
    // list in its order: with 3 found, --adapter 3 fails as "no adapter 3 (3 found)".
    if (options.id) {
        if (std::find(ids.begin(), ids.end(), *options.id) == ids.end()) {
            throw CICEException("no adapter with ID " + IdText(*options.id));
        }
        return *options.id;
    }
    if (!options.adapter) {
        if (ids.size() > 1) {
            throw CICEException(std::to_string(ids.size()) +
                                " adapters found: name one with --adapter N or --id HEX (see zelctl list)");
        }
        return ids.front();
    }
    if (*options.adapter >= ids.size()) {
        throw CICEException("no adapter " + std::to_string(*options.adapter) + " (" + std::to_string(ids.size()) +
                            " found)");
    }
    return ids[*options.adapter];
}

// Keeps the period the tick asks for instead of running a timer; the loop sleeps that long between
// ticks, starting at kPeriodIdleMs.
class CStoredTimer final : public IMirrorTimer {
public:
    void SetTimer(unsigned periodMs) override { m_periodMs = periodMs; }
    unsigned PeriodMs() const { return m_periodMs; }

private:
    unsigned m_periodMs = kPeriodIdleMs;
};

// One reading as zelctl prints it.
std::string ReadingLine(const std::string& chip, const std::string& registerValue, bool json) {
    if (!json) return chip + " " + registerValue + "\n";
    std::string line = "{\"chip\": \"" + chip + "\", \"words\": [";
    std::string_view rest = registerValue;
    for (bool first = true; !rest.empty(); first = false) {
        const std::size_t comma = rest.find(',');
        const std::string_view word = rest.substr(0, comma);
        if (!word.empty()) line += std::string(first ? "" : ", ") + "\"" + std::string(word) + "\"";
        // With no comma left, the rest is the last word and the loop ends.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return line + "]}\n";
}

// Why the first reading did not come: no adapter (or the adapter lock refused), a target that
// answered but could not be read, or none answering.
std::string NoReadingReason(CZelICE& session, const CMirrorTick& tick, const CMemoryPageDocument& page) {
    // A closed session reports the tick's last failure if there is one, such as a refused adapter
    // lock, and the no-adapter message otherwise.
    if (!session.IsOpen()) return tick.LastFailure().empty() ? kNoAdapterMessage : tick.LastFailure();
    if (page.EverConnected() && !tick.LastFailure().empty()) {
        return "the target cannot be read: " + tick.LastFailure();
    }
    return "no target answers on the adapter (is the board powered?)";
}

}  // namespace

int RunLcd(std::span<char* const> arguments, std::FILE* out, std::FILE* err) {
    LcdOptions options;
    std::string error;
    if (!ParseLcdOptions(arguments, options, error)) {
        std::fprintf(err, "zelctl: %s\n%s", error.c_str(), kLcdUsage);
        return 2;
    }
    InstallSignals();
    // Line buffering sends each reading to a pipe as soon as it is printed.
    std::setvbuf(out, nullptr, _IOLBF, 0);

    // Declared before the session, so it is destroyed after it, as the session requires.
    CICEGlobalMutex lock;
    CZelICE session(&lock);
    CWantedAdapter wanted;
    session.SetSelectDialog(&wanted);
    try {
        // A failure here ends the run before any tick, with nothing to restore.
        wanted.wantedId = WantedAdapterId(session, options);
    } catch (const CICEException& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.MessageUtf8().c_str());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.what());
        return 1;
    }

    CStoredTimer timer;
    CMirrorTick tick(session, timer);
    CMemoryPageDocument page;
    page.SetEmulatorMode(true);

    const auto started = std::chrono::steady_clock::now();
    // `last` stays empty until a reading is printed; that gates both the first-reading timeout and
    // "connected again".
    bool reading = false;  // the last tick published a reading
    std::string last;
    int status = 0;
    while (!g_stop) {
        try {
            tick.Run(&page);
        } catch (const std::exception& failure) {
            std::fprintf(err, "zelctl: %s\n", failure.what());
            status = 1;
            break;
        }
        // An empty connection-lost text is taken as a reading being available.
        if (page.Text(kIdConnLost).empty()) {
            if (!reading && !last.empty()) std::fputs("zelctl: connected again\n", err);
            reading = true;
            const std::string line =
                ReadingLine(page.Text(kIdPIDValue), page.Text(kIdRegisterValue), options.json);
            // A reading equal to the last printed one is not printed again, so --watch shows only
            // changes.
            if (line != last) {
                last = line;
                if (std::fputs(line.c_str(), out) < 0 || std::fflush(out) != 0) {
                    status = 1;  // nobody reads any more
                    break;
                }
            }
            if (!options.watch) break;
        } else if (reading) {
            reading = false;
            std::fputs("zelctl: Connection Lost.\n", err);
        } else if (last.empty() && std::chrono::steady_clock::now() - started >= kFirstReadingWithin) {
            std::fprintf(err, "zelctl: %s\n", NoReadingReason(session, tick, page).c_str());
            status = 1;
            break;
        }
        Pause(timer.PeriodMs());
    }
    // Leaving as switching Emulator Mode off does: the target restored, the session closed.
    page.SetEmulatorMode(false);
    // Runs after every way out of the loop; a failure here is reported and sets status 1 but does
    // not skip the return.
    try {
        tick.Run(&page);
    } catch (const std::exception& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.what());
        status = 1;
    }
    return status;
}

}  // namespace zel::zelctl
