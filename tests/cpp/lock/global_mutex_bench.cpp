// One CICEGlobalMutex Lock/Unlock cycle on a free adapter: take the adapter lock, open the
// family guard, enter the ID in the table; then remove it, close the guard, release the lock.
// The second case has another holder's live entry in the table (the guard then exists and the
// entry is probed on every Lock).

#include <benchmark/benchmark.h>

#include <future>
#include <thread>

#include "lock/ice_global_mutex.h"
#include "platform/support/bench_objects_folder.h"

namespace {

void Cycle(benchmark::State& state, zel::CICEGlobalMutex& lock) {
    for (auto _ : state) {
        lock.Lock();
        if (!lock.IsLocked()) {
            state.SkipWithError("Lock failed");
            break;
        }
        lock.Unlock();
    }
}

void BM_GlobalMutexLockUnlock(benchmark::State& state) {
    zel::test::BenchObjectsFolder folder;
    zel::CICEGlobalMutex lock;
    lock.SetAdapterId(0x12345678);
    Cycle(state, lock);
}
BENCHMARK(BM_GlobalMutexLockUnlock);

void BM_GlobalMutexLockUnlockBesideAnotherHolder(benchmark::State& state) {
    zel::test::BenchObjectsFolder folder;
    // The other holder lives on a thread of its own (adapter locks belong to threads) and keeps
    // its adapter until the measurement is over.
    std::promise<void> locked;
    std::promise<void> done;
    std::thread holder([&locked, finished = done.get_future()]() mutable {
        zel::CICEGlobalMutex other;
        other.SetAdapterId(0x1);
        other.Lock();
        locked.set_value();
        finished.wait();
        other.Unlock();
    });
    locked.get_future().wait();
    zel::CICEGlobalMutex lock;
    lock.SetAdapterId(0x12345678);
    Cycle(state, lock);
    done.set_value();
    holder.join();
}
BENCHMARK(BM_GlobalMutexLockUnlockBesideAnotherHolder);

}  // namespace

BENCHMARK_MAIN();
