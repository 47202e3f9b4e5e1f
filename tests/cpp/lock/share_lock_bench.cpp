// One uncontended transaction's locking: ScopedShareLock over a transport's list, read and
// advance the tag in the shared record, unlock. Goal: well under 2 µs, beside a USB round trip
// of about 1 ms.

#include <benchmark/benchmark.h>

#include "link/framing.h"
#include "lock/scoped_share_lock.h"
#include "lock/share_area.h"
#include "lock/support/tag_record.h"
#include "platform/support/bench_objects_folder.h"

namespace {

using CUsbCmdShare = zel::test::TagRecord;
using zel::ShareArea;

void BM_ScopedShareLockCycle(benchmark::State& state) {
    zel::test::BenchObjectsFolder folder;
    zel::ShareAreaList<CUsbCmdShare> areas;
    areas.emplace_back();
    areas.front().SetName("_dev_hidraw3");
    areas.front().OpenArea();
    for (auto _ : state) {
        zel::ScopedShareLock<ShareArea<CUsbCmdShare>> lock(&areas);
        CUsbCmdShare* record = areas.front().Data();
        record->m_bLastTag = zel::link::NextTag(record->m_bLastTag);
        benchmark::DoNotOptimize(record->m_bLastTag);
    }
}
BENCHMARK(BM_ScopedShareLockCycle);

}  // namespace

BENCHMARK_MAIN();
