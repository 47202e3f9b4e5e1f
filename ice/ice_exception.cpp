/*
 * Builds the adapter layers' exception from wide or narrow text and turns its wide message into
 * UTF-8 by encoding each wchar_t from its numeric value.
 */
#include "ice/ice_exception.h"

#include <utility>

namespace zel {

CICEException::CICEException(std::wstring message, std::uint32_t code)
    : m_szMessage(std::move(message)), m_dwCode(code) {}

// Each char becomes one wchar_t of the same value, which keeps ASCII text exact.
CICEException::CICEException(std::string_view message, std::uint32_t code)
    : m_szMessage(message.begin(), message.end()), m_dwCode(code) {}

std::string CICEException::MessageUtf8() const {
    std::string text;
    text.reserve(m_szMessage.size());
    for (const wchar_t wide : m_szMessage) {
        const auto c = static_cast<std::uint32_t>(wide);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace zel
