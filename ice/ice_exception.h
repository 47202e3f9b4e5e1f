#pragma once
// CICEException: the one exception type of the adapter layers. It carries a fixed English message
// (protocol and size errors begin with "ICE: ") and a second 32-bit member that every throw leaves
// 0. Thrown by value, caught by reference; the mirror swallows it and drops the connection.
//
// It is deliberately not a std::exception: handlers for run-time errors (for example "share area
// not locked") must not swallow it by accident, nor it them.

#include <cstdint>
#include <string>
#include <string_view>

#include "usb/transfer_outcome.h"

namespace zel {

class CICEException {
public:
    explicit CICEException(std::wstring message, std::uint32_t code = 0);
    // From ASCII text (every message of the adapter layers is ASCII).
    explicit CICEException(std::string_view message, std::uint32_t code = 0);
    virtual ~CICEException() = default;
    CICEException(const CICEException&) = default;
    CICEException& operator=(const CICEException&) = default;

    virtual const std::wstring& GetMessageText() const { return m_szMessage; }
    virtual std::uint32_t GetCode() const { return m_dwCode; }

    // The message as UTF-8, for logs and terminals.
    std::string MessageUtf8() const;

private:
    std::wstring m_szMessage;
    std::uint32_t m_dwCode;
};

// An exchange with the adapter that failed on the way: nothing open, a write or a read that failed
// or ran out of time, a reply too short for what was asked, an error query left unanswered. It is
// the session's CICEException (the same text, second member 0) and keeps why the transfer ended as
// it did, so a caller can tell a pulled cable from a slow reply.
class CICETransferException final : public CICEException {
public:
    CICETransferException(std::string_view message, TransferOutcome outcome)
        : CICEException(message), m_nOutcome(outcome) {}

    TransferOutcome GetOutcome() const { return m_nOutcome; }

private:
    TransferOutcome m_nOutcome;
};

}  // namespace zel
