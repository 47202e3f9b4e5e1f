#include "tools/zelctl/lcd_command.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "ice/zel_ice.h"
#include "link/hex_text.h"
#include "tools/zelctl/arguments.h"
#include "tools/zelctl/command_line_choice.h"
#include "lock/ice_global_mutex.h"
#include "mirror/mirror_page.h"
#include "mirror/mirror_tick.h"
#include "mirror/mirror_timer.h"
#include "mirror/register_text.h"
#include "platform/stop_request.h"

namespace zel::zelctl {
namespace {

// Without a reading for this long (a board being powered, a cable being plugged) zelctl gives up.
constexpr auto kFirstReadingWithin = std::chrono::milliseconds(1000);

// zelctl lcd's own flags; the rest (--adapter N, --id HEX) as every zelctl command takes them.
struct LcdOptions {
    Arguments adapter;
    bool watch = false;
    bool json = false;
};

bool ParseLcdOptions(std::span<char* const> arguments, LcdOptions& options, std::string& error) {
    std::vector<char*> rest;
    for (char* const word : arguments) {
        if (std::string_view(word) == "--watch") {
            options.watch = true;
        } else if (std::string_view(word) == "--json") {
            options.json = true;
        } else {
            rest.push_back(word);
        }
    }
    if (!ParseArguments(rest, options.adapter, error)) return false;
    if (!options.adapter.words.empty()) {
        error = "unknown argument \"" + link::Printable(options.adapter.words.front()) + "\"";
        return false;
    }
    if (options.adapter.familyGiven) {
        error = "lcd tries both target families: --kind does not apply";
        return false;
    }
    return true;
}

class CStoredTimer final : public IMirrorTimer {
public:
    void SetTimer(unsigned periodMs) override { m_periodMs = periodMs; }
    unsigned PeriodMs() const { return m_periodMs; }

private:
    unsigned m_periodMs = kPeriodIdleMs;
};

// One reading as zelctl prints it: the page's texts of the frame, or the same as JSON.
std::string ReadingLine(const MirrorFrame& frame, bool json) {
    const BridgeTexts texts = BridgeTextsOf(frame);
    if (!json) return texts.pidValue + " " + texts.registerValue + "\n";
    std::string line = "{\"chip\": \"" + texts.pidValue + "\", \"words\": [";
    if (frame.display) {
        for (std::size_t word = 0; word < kDisplayWords; ++word) {
            line += std::string(word == 0 ? "" : ", ") + "\"" + FormatDisplayWord(*frame.display, word) + "\"";
        }
    }
    return line + "]}\n";
}

// Why the first reading did not come: no adapter (or the adapter lock refused), a target that
// answered but could not be read, or none answering.
std::string NoReadingReason(CZelICE& session, const CMirrorTick& tick, const CMirrorPage& page) {
    if (!session.IsOpen()) return tick.LastFailure().empty() ? kNoAdapterMessage : tick.LastFailure();
    if (page.EverLive() && !tick.LastFailure().empty()) {
        return "the target cannot be read: " + tick.LastFailure();
    }
    return "no target answers on the adapter (is the board powered?)";
}

// The session opened on the adapter the command line names, as the program takes it; 0, or the
// exit status of a refusal (said on `err`). The choice stays with the session, so that a
// reconnection after a transport failure takes the same adapter again.
int OpenAdapter(CZelICE& session, CommandLineChoice& choice, std::FILE* err) {
    try {
        return OpenChosenAdapter(session, choice, err);
    } catch (const CICEException& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.MessageUtf8().c_str());
    } catch (const std::exception& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.what());
    }
    return 1;
}

// The mirror's loop on the open session: a line for each new reading, the losses and returns on
// standard error, until one reading (or, watching, a stop request), a reader that went away, or
// no first reading in time.
class CLcdReader {
public:
    CLcdReader(CZelICE& session, const LcdOptions& options, std::FILE* out, std::FILE* err)
        : m_session(session), m_options(options), m_out(out), m_err(err), m_tick(session, m_timer) {
        m_page.OnPageTold(true, true);
    }

    int Run() {
        const auto started = std::chrono::steady_clock::now();
        int status = 0;
        while (!platform::StopRequested() && (status = Step(started)) == kGoOn) {
            platform::PauseUnlessStopped(m_timer.PeriodMs());
        }
        status = status == kGoOn || status == kDone ? 0 : status;
        return Leave(status);
    }

private:
    static constexpr int kGoOn = -1;
    static constexpr int kDone = -2;

    // One tick and what it showed: kGoOn, kDone, or an exit status.
    int Step(std::chrono::steady_clock::time_point started) {
        try {
            m_tick.Run(&m_page);
        } catch (const std::exception& failure) {
            std::fprintf(m_err, "zelctl: %s\n", failure.what());
            return 1;
        }
        if (m_page.Frame().link == LinkState::Live) {
            if (!m_bReading && !m_last.empty()) std::fputs("zelctl: connected again\n", m_err);
            m_bReading = true;
            if (!Print(ReadingLine(m_page.Frame(), m_options.json))) return 1;  // nobody reads any more
            return m_options.watch ? kGoOn : kDone;
        }
        if (m_bReading) {
            m_bReading = false;
            std::fputs("zelctl: Connection Lost.\n", m_err);
        } else if (m_last.empty() && std::chrono::steady_clock::now() - started >= kFirstReadingWithin) {
            std::fprintf(m_err, "zelctl: %s\n", NoReadingReason(m_session, m_tick, m_page).c_str());
            return 1;
        }
        return kGoOn;
    }

    // Prints a reading unless it is the one printed last; false when it cannot be written.
    bool Print(const std::string& line) {
        if (line == m_last) return true;
        m_last = line;
        return std::fputs(line.c_str(), m_out) >= 0 && std::fflush(m_out) == 0;
    }

    // Leaving as switching Emulator Mode off does: the target restored, the session closed.
    int Leave(int status) {
        m_page.OnPageTold(false, !m_page.Frame().chipId.has_value());
        try {
            m_tick.Run(&m_page);
        } catch (const std::exception& failure) {
            std::fprintf(m_err, "zelctl: %s\n", failure.what());
            return 1;
        }
        return status;
    }

    CZelICE& m_session;
    const LcdOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    CStoredTimer m_timer;
    CMirrorTick m_tick;
    CMirrorPage m_page;
    bool m_bReading = false;  // the last tick published a reading
    std::string m_last;       // the reading printed last
};

}  // namespace

int RunLcd(std::span<char* const> arguments, std::FILE* out, std::FILE* err) {
    LcdOptions options;
    std::string error;
    if (!ParseLcdOptions(arguments, options, error)) {
        std::fprintf(err, "zelctl: %s\nusage: zelctl %s\n", error.c_str(), kLcdSyntax);
        return 2;
    }
    platform::CatchStopRequests();
    std::setvbuf(out, nullptr, _IOLBF, 0);

    CICEGlobalMutex lock;
    CZelICE session(&lock);
    CommandLineChoice choice(options.adapter.adapter, options.adapter.adapterId);
    if (const int status = OpenAdapter(session, choice, err); status != 0) return status;
    return CLcdReader(session, options, out, err).Run();
}

}  // namespace zel::zelctl
