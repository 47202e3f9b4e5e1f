#include "tools/zelctl/list_command.h"

#include <string>
#include <vector>

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "lock/lock_errors.h"
#include "usb/transfer_outcome.h"

namespace zel {
namespace {

// The firmware version of adapter `index`, or "-" when it cannot be asked; when the transfer
// failed, why goes to standard error (a pulled cable reads otherwise like a slow reply). A
// transport failure closes every adapter, so the adapters are found again first when needed (and
// the index is only used when it still names the same device).
std::string FirmwareVersionOf(CICE& session, unsigned index, const AdapterDescription& listed, std::FILE* err) {
    if (!session.IsOpen()) session.FindAdapters(false);
    AdapterDescription now;
    if (!session.DescribeAdapter(index, now) || now.path != listed.path) return "-";
    try {
        session.SelectAdapter(index);
        return std::to_string(session.GetFirmwareInfo(-1));
    } catch (const CICETransferException& failure) {
        std::fprintf(err, "zelctl: adapter %u: %s (%s)\n", index, failure.MessageUtf8().c_str(),
                     TransferOutcomeName(failure.GetOutcome()));
        return "-";
    } catch (const CICEException&) {  // the adapter answered, refusing
        return "-";
    } catch (const ShareAreaNotLocked&) {  // the adapter's shared area could not be locked
        return "-";
    }
}

}  // namespace

int ListAdapters(CICE& session, std::FILE* out, std::FILE* err) {
    session.FindAdapters(false);
    // Taken now: asking the firmware may search again.
    const SearchFindings findings = session.GetSearchFindings();
    std::vector<AdapterDescription> adapters;
    for (unsigned i = 0, count = session.GetAdapterCount(); i < count; ++i) {
        AdapterDescription description;
        if (session.DescribeAdapter(i, description)) adapters.push_back(description);
    }
    for (unsigned i = 0; i < adapters.size(); ++i) {
        const AdapterDescription& adapter = adapters[i];
        const std::string version = FirmwareVersionOf(session, i, adapter, err);
        std::fprintf(out, "%u %s gen%d vid=0x%04x pid=0x%04x fw=%s %s\n", i, adapter.kind.c_str(),
                     adapter.generation, adapter.vendorId, adapter.productId, version.c_str(),
                     adapter.path.c_str());
    }
    for (const AdapterDescription& adapter : findings.held) {
        std::fprintf(out, "- %s gen%d vid=0x%04x pid=0x%04x held %s\n", adapter.kind.c_str(), adapter.generation,
                     adapter.vendorId, adapter.productId, adapter.path.c_str());
    }
    std::fflush(out);
    for (const std::string& folder : findings.unsafeFolders) std::fprintf(err, "zelctl: %s\n", folder.c_str());
    return findings.unsafeFolders.empty() ? 0 : 1;
}

}  // namespace zel
