#pragma once
// CIndicatorLights: the adapter's four indicator lights (bit i = light i), through the self-access
// batch (ice/self_access.h) of the session.
//   generation 1: light i is an output pin (84, 38, 25, 24), on while its register is non-zero
//   generation 0: bits 4..7 of one register, written back with its other bits as read, the read
//                 and the write under the adapter's shared-area lock
//   another generation: the state reads 0 and writes do nothing
// State and Set take no session lock: CICE holds it around each. Blink goes through the session's
// own GetIndicatorState and SetIndicators, so each of its steps holds the session lock alone and
// other threads get the session between passes.

namespace zel {

class CAdapterList;
class CICE;

class CIndicatorLights {
public:
    // `adapters` is the session's, for the selected adapter's shared-area lock.
    CIndicatorLights(CICE& session, const CAdapterList& adapters);
    CIndicatorLights(const CIndicatorLights&) = delete;
    CIndicatorLights& operator=(const CIndicatorLights&) = delete;

    unsigned State();
    void Set(unsigned state);
    // Flashes the lights of `mask`: `count` passes `intervalMs` apart, on in even passes and off in
    // odd ones (the other lights as they were), then the state from before.
    void Blink(unsigned mask, unsigned intervalMs, unsigned count);

private:
    CICE& m_session;
    const CAdapterList& m_adapters;
};

}  // namespace zel
