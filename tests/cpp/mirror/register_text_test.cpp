/*
 * Tests how a 48-byte display buffer becomes register text: twelve little-endian 32-bit words,
 * each written as eight upper-case hex digits and a comma. They also cover the chip word as "0x"
 * plus eight digits, and the three bridge texts a frame yields in each link state.
 */
#include "mirror/register_text.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zel {
namespace {

TEST(RegisterValueText, AllZeroBufferGivesTwelveZeroWordsEachWithAComma) {
    const DisplayBuffer buffer{};
    const std::string text = FormatRegisterValue(buffer);
    // Twelve words of eight digits plus a comma give 12 × 9 = 108 characters.
    EXPECT_EQ(text.size(), 108u);
    std::string expected;
    for (int i = 0; i < 12; ++i) expected += "00000000,";
    EXPECT_EQ(text, expected);
}

TEST(RegisterValueText, WordsAreLittleEndianUpperCase) {
    DisplayBuffer buffer{};
    // 0D 31 02 05 at the start publish "0502310D"; the last word checks the far end.
    buffer[0] = 0x0D; buffer[1] = 0x31; buffer[2] = 0x02; buffer[3] = 0x05;
    // Bytes 44 to 47 form the twelfth word, whose text starts at character 99 (11 × 9).
    buffer[44] = 0xEF; buffer[45] = 0xBE; buffer[46] = 0xAD; buffer[47] = 0xDE;
    const std::string text = FormatRegisterValue(buffer);
    EXPECT_EQ(text.substr(0, 9), "0502310D,");
    EXPECT_EQ(text.substr(99), "DEADBEEF,");
}

TEST(RegisterValueText, MatchesTheDocumentedExample) {
    const std::uint32_t words[12] = {0x0502310D, 0, 0, 0, 0x020D0205, 0x00090005,
                                     0x020D0005, 0x04090205, 0x04010205, 0x0C090005, 0, 0};
    DisplayBuffer buffer{};
    for (std::size_t k = 0; k < 12; ++k) {
        // Byte b of word k goes to buffer[4k+b] from bits 8b to 8b+7, so the low byte comes first
        // and the formatter reads each word back unchanged.
        for (std::size_t b = 0; b < 4; ++b) buffer[4 * k + b] = static_cast<std::uint8_t>(words[k] >> (8 * b));
    }
    EXPECT_EQ(FormatRegisterValue(buffer),
              "0502310D,00000000,00000000,00000000,020D0205,00090005,020D0005,04090205,04010205,"
              "0C090005,00000000,00000000,");
}

TEST(RegisterValueText, EveryByteLandsInItsOwnDigits) {
    DisplayBuffer buffer{};
    // The fill runs from 0xD0 up to exactly 0xFF over 48 bytes without wrapping, so the first
    // word, bytes D0 to D3, reads D3D2D1D0.
    std::iota(buffer.begin(), buffer.end(), std::uint8_t{0xD0});
    const std::string text = FormatRegisterValue(buffer);
    EXPECT_EQ(text.substr(0, 18), "D3D2D1D0,D7D6D5D4,");
    EXPECT_EQ(text.substr(99), "FFFEFDFC,");
}

TEST(PIDValueText, IsHexWithPrefixAndEightUpperCaseDigits) {
    struct Case { std::uint32_t chipId; const char* text; };
    for (const Case& c : {Case{0x00F25841, "0x00F25841"}, Case{0, "0x00000000"},
                          Case{0xFFFFFFFF, "0xFFFFFFFF"}, Case{0xabc, "0x00000ABC"}}) {
        EXPECT_EQ(FormatPIDValue(c.chipId), c.text);
    }
}

TEST(BridgeTexts, AFrameIsShownAsTheBridgeTexts) {
    DisplayBuffer buffer{};
    std::iota(buffer.begin(), buffer.end(), std::uint8_t{0xD0});
    struct Case {
        const char* name;
        MirrorFrame frame;
        BridgeTexts texts;
    };
    const Case cases[] = {
        {"nothing yet", {}, {"disconnect", "", ""}},
        {"live", {LinkState::Live, 0x00F25841, buffer}, {"", "0x00F25841", FormatRegisterValue(buffer)}},
        {"live before the chip word", {LinkState::Live, std::nullopt, buffer}, {"", "", FormatRegisterValue(buffer)}},
        {"lost keeps the last picture", {LinkState::Lost, std::nullopt, buffer},
         {"disconnect", "", FormatRegisterValue(buffer)}},
    };
    for (const Case& c : cases) {
        const BridgeTexts texts = BridgeTextsOf(c.frame);
        EXPECT_EQ(texts.connLost, c.texts.connLost) << c.name;
        EXPECT_EQ(texts.pidValue, c.texts.pidValue) << c.name;
        EXPECT_EQ(texts.registerValue, c.texts.registerValue) << c.name;
    }
}

TEST(BridgeTexts, EachDisplayWordAloneIsItsPartOfTheRegisterText) {
    DisplayBuffer buffer{};
    std::iota(buffer.begin(), buffer.end(), std::uint8_t{0x31});
    std::string joined;
    // Appending a comma to each word alone must rebuild the whole register text.
    for (std::size_t word = 0; word < kDisplayWords; ++word) joined += FormatDisplayWord(buffer, word) + ",";
    EXPECT_EQ(joined, FormatRegisterValue(buffer));
}

}  // namespace
}  // namespace zel
