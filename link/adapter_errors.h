#pragma once
// The error codes the adapter answers to the error query (after a reply with the error bit), and
// the text of each code that has one.

#include <cstdint>

namespace zel::link {

enum AdapterError : std::uint32_t {
    kErrOk = 0,
    kErrOpenUsb = 1,
    kErrReadUsb = 2,
    kErrWriteUsb = 3,
    kErrGetRegister = 4,
    kErrSetRegister = 5,
    kErrCoreAccessTimeout = 6,
    kErrMcuStop = 7,
    kErrMcuResetTimeout = 8,
    kErrWriteFlash = 9,
    kErrReadFlash = 10,
    kErrPageErase = 11,
    kErrChipErase = 12,
    kErrUnimplemented = 13,
    kErrInvalidFlashAccess = 14,
};

// "OK", "Open USB error", ... for codes 0 to 14; null for any other code.
const char* AdapterErrorText(std::uint32_t code);

}  // namespace zel::link
