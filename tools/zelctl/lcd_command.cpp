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

    // The adapter is taken as the program takes it; the choice stays with the session, so that a
    // reconnection after a transport failure takes the same adapter again.
    CICEGlobalMutex lock;
    CZelICE session(&lock);
    CommandLineChoice choice(options.adapter.adapter, options.adapter.adapterId);
    try {
        if (const int status = OpenChosenAdapter(session, choice, err); status != 0) return status;
    } catch (const CICEException& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.MessageUtf8().c_str());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.what());
        return 1;
    }

    CStoredTimer timer;
    CMirrorTick tick(session, timer);
    CMirrorPage page;
    page.OnPageTold(true, true);

    const auto started = std::chrono::steady_clock::now();
    bool reading = false;  // the last tick published a reading
    std::string last;
    int status = 0;
    while (!platform::StopRequested()) {
        try {
            tick.Run(&page);
        } catch (const std::exception& failure) {
            std::fprintf(err, "zelctl: %s\n", failure.what());
            status = 1;
            break;
        }
        if (page.Frame().link == LinkState::Live) {
            if (!reading && !last.empty()) std::fputs("zelctl: connected again\n", err);
            reading = true;
            const std::string line = ReadingLine(page.Frame(), options.json);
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
        platform::PauseUnlessStopped(timer.PeriodMs());
    }
    // Leaving as switching Emulator Mode off does: the target restored, the session closed.
    page.OnPageTold(false, !page.Frame().chipId.has_value());
    try {
        tick.Run(&page);
    } catch (const std::exception& failure) {
        std::fprintf(err, "zelctl: %s\n", failure.what());
        status = 1;
    }
    return status;
}

}  // namespace zel::zelctl
