/*
 * Picks a bulk IN and a bulk OUT endpoint from an interface's endpoint list, keeping the last one
 * of each direction seen.
 */
#include "platform/bulk_pipes.h"

namespace zel::platform {

bool ChooseBulkPipes(std::span<const UsbEndpoint> endpoints, BulkPipePair& pipes) {
    bool haveIn = false;
    bool haveOut = false;
    for (const UsbEndpoint& endpoint : endpoints) {
        if (endpoint.transferType != kUsbBulkTransfer) continue;
        const bool in = (endpoint.address & 0x80) != 0;
        (in ? pipes.in : pipes.out) = endpoint;
        (in ? haveIn : haveOut) = true;
    }
    // One direction alone fails, though pipes still holds that one.
    return haveIn && haveOut;
}

}  // namespace zel::platform
