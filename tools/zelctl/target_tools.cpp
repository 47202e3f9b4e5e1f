/*
 * Turns a zelctl tool's positional words into a ToolInput, then runs the tool on one opened
 * adapter. PrepareTool reads the expected word count and whether --kind is allowed from the tool's
 * syntax text. Only then does it call the tool's parse function, so bad input is refused before
 * any adapter is touched. RunTool opens the chosen adapter, connects the target only for tools
 * marked needsTarget, and runs the tool. ClosedAtEnd closes the session on every way out. Session
 * and lock errors become one "zelctl: " line on err and exit status 1.
 */
#include "tools/zelctl/target_tools.h"

#include <algorithm>

#include "ice/adapter_probe.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "ice/target_connect.h"
#include "ice/zel_ice.h"
#include "tools/zelctl/command_line_choice.h"
#include "link/hex_text.h"
#include "lock/lock_errors.h"

namespace zel::zelctl {
namespace {

constexpr std::size_t kDumpBytesPerLine = 16;
constexpr std::uint32_t kReadPiece = 4096;  // read and printed piece by piece: any length, little memory

// Closes the session (and lets its adapter lock go) however the tool ends.
class ClosedAtEnd {
public:
    explicit ClosedAtEnd(CZelICE& session) : m_session(session) {}
    // Close may throw LockReleaseRefused; catching it keeps the destructor from throwing, which
    // during stack unwinding would terminate the program.
    ~ClosedAtEnd() {
        try {
            m_session.Close();
        } catch (const LockReleaseRefused&) {
            // The lock could not be released; ending the process lets it go.
        }
    }
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

private:
    CZelICE& m_session;
};

// ---- The words ----------------------------------------------------------------------------------

bool ParseAddress(std::string_view word, ToolInput& input, std::string& error) {
    if (link::ParseNumber(word, input.address)) return true;
    error = "ADDRESS must be a number of at most 32 bits (decimal, or hex after 0x), not \"" + link::Printable(word) + "\"";
    return false;
}

// A range from the address must stay within the 32-bit address space.
bool FitsAddressSpace(const ToolInput& input, std::size_t length, std::string& error) {
    // Comparing length - 1 with the room left avoids computing address + length, which would
    // overflow for a range ending exactly at the top. For example, address 0xFFFFFFF0 with length
    // 16 gives 15 <= 15 and fits, while length 17 is refused. A length of 0 always fits.
    if (length == 0 || length - 1 <= 0xFFFFFFFFu - input.address) return true;
    error = "the range runs past the end of the address space";
    return false;
}

// Used by tools whose syntax has no words; PrepareTool has already checked that none were given.
bool NoWords(std::span<const std::string_view>, ToolInput&, std::string&) { return true; }

bool AddressWord(std::span<const std::string_view> words, ToolInput& input, std::string& error) {
    // Indexing words without a check is fine because PrepareTool compared the word count with the
    // syntax first.
    return ParseAddress(words[0], input, error);
}

bool AddressAndLength(std::span<const std::string_view> words, ToolInput& input, std::string& error) {
    if (!ParseAddress(words[0], input, error)) return false;
    if (!link::ParseNumber(words[1], input.length)) {
        error = "LENGTH must be a number of at most 32 bits (decimal, or hex after 0x), not \"" +
                link::Printable(words[1]) + "\"";
        return false;
    }
    return FitsAddressSpace(input, input.length, error);
}

bool AddressAndBytes(std::span<const std::string_view> words, ToolInput& input, std::string& error) {
    if (!ParseAddress(words[0], input, error)) return false;
    // An empty HEXBYTES is refused here, so a write always carries at least one byte.
    if (words[1].empty() || !link::ParseHexBytes(words[1], input.bytes)) {
        error = "HEXBYTES must be hex digits, two a byte (for example 0a1b2c)";
        return false;
    }
    return FitsAddressSpace(input, input.bytes.size(), error);
}

// ---- The tools ----------------------------------------------------------------------------------

void PrintDump(std::FILE* out, std::uint32_t address, std::span<const std::uint8_t> bytes) {
    for (std::size_t line = 0; line < bytes.size(); line += kDumpBytesPerLine) {
        // The line address cannot wrap, because FitsAddressSpace checked the range. For example,
        // 20 bytes at 0x1000 print as a line at 00001000 with 16 bytes, then a line at 00001010
        // with 4.
        std::fprintf(out, "%08x:", static_cast<unsigned>(address + line));
        for (const std::uint8_t byte : bytes.subspan(line, std::min(kDumpBytesPerLine, bytes.size() - line))) {
            std::fprintf(out, " %02x", byte);
        }
        std::fputc('\n', out);
    }
}

void Id(CZelICE& session, const ToolInput&, std::FILE* out) {
    std::fprintf(out, "%08x\n", static_cast<unsigned>(session.ReadAdapterID()));
}

void Word(CZelICE& session, const ToolInput& input, std::FILE* out) {
    std::fprintf(out, "%08x\n", static_cast<unsigned>(session.ReadWord(input.address, true)));
}

void Read(CZelICE& session, const ToolInput& input, std::FILE* out) {
    std::vector<std::uint8_t> piece;
    // A length of 0 reads and prints nothing, though the adapter and target were still opened. The
    // variable done never passes length, so it cannot overflow.
    for (std::uint32_t done = 0; done < input.length;) {
        // For example, length 5000 reads a piece of 4096 bytes, then one of 904. Because 4096 is a
        // multiple of 16, every piece but the last ends on a whole dump line.
        piece.assign(std::min(kReadPiece, input.length - done), 0);  // whole lines: the dump reads as one
        session.ReadMemory(input.address + done, piece.data(), static_cast<std::uint32_t>(piece.size()), true, false);
        PrintDump(out, input.address + done, piece);
        // Flushing after each piece means the lines already read are out even if a later
        // ReadMemory throws.
        std::fflush(out);
        done += static_cast<std::uint32_t>(piece.size());
    }
}

void Write(CZelICE& session, const ToolInput& input, std::FILE*) {
    session.WriteMemory(input.address, input.bytes.data(), static_cast<std::uint32_t>(input.bytes.size()), true);
}

void Blink(CZelICE& session, const ToolInput&, std::FILE*) {
    session.Blink(CAdapterProbe::kBlinkMask, CAdapterProbe::kBlinkIntervalMs, CAdapterProbe::kBlinkCount);
}

// Each syntax string drives WordCount and TakesKind. The words must come before " [", and --kind
// must appear only for tools that accept it.
constexpr Tool kTools[] = {
    {"id", "", false, &NoWords, &Id},
    {"read", " ADDRESS LENGTH [--kind cortex-m|8051]", true, &AddressAndLength, &Read},
    {"write", " ADDRESS HEXBYTES [--kind cortex-m|8051]", true, &AddressAndBytes, &Write},
    {"word", " ADDRESS", true, &AddressWord, &Word},
    {"blink", "", false, &NoWords, &Blink},
};

// What a tool takes, read from its syntax: the words before the first option, and --kind.
std::size_t WordCount(const Tool& tool) {
    const std::string_view syntax(tool.syntax);
    const std::string_view words = syntax.substr(0, syntax.find(" ["));
    // For example, " ADDRESS LENGTH [--kind ...]" is cut to " ADDRESS LENGTH", which has two
    // spaces, so 2. An empty syntax has no " [", stays empty and gives 0.
    return static_cast<std::size_t>(std::count(words.begin(), words.end(), ' '));
}

bool TakesKind(const Tool& tool) { return std::string_view(tool.syntax).find("--kind") != std::string_view::npos; }

}  // namespace

std::span<const Tool> Tools() { return kTools; }

bool PrepareTool(const Tool& tool, const Arguments& arguments, ToolInput& input, std::string& error) {
    // The count is checked before parse, so the parse functions may index the words directly.
    if (arguments.words.size() != WordCount(tool)) {
        error = std::string(tool.name) + " takes " + std::to_string(WordCount(tool)) + " argument(s)";
        return false;
    }
    if (arguments.familyGiven && !TakesKind(tool)) {
        error = std::string(tool.name) + " takes no --kind";
        return false;
    }
    return tool.parse(arguments.words, input, error);
}

int RunTool(const Tool& tool, CZelICE& session, const Arguments& arguments, const ToolInput& input, std::FILE* out,
            std::FILE* err) {
    try {
        // Declared inside the try, so the session is already closed when a catch handler prints.
        ClosedAtEnd closed(session);
        CommandLineChoice choice(arguments.adapter, arguments.adapterId);
        // A nonzero status from opening is passed on as it is.
        if (const int status = OpenChosenAdapter(session, choice, err); status != 0) return status;
        if (tool.needsTarget) ConnectTarget(session, *arguments.family);
        tool.run(session, input, out);
        return 0;
    } catch (const CICEException& error) {
        std::fprintf(err, "zelctl: %s\n", error.MessageUtf8().c_str());
    } catch (const SharedLockError& error) {  // an adapter's shared area or lock that failed
        std::fprintf(err, "zelctl: %s\n", error.what());
    }
    return 1;
}

}  // namespace zel::zelctl
