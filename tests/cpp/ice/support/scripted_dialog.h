#pragma once
// The adapter selection dialog as a script: it answers with the outcomes it was given, in order
// (cancelled once they are used up), and notes what it was shown: the list, and which of the
// listed adapters it would show disabled (another program holds them). `during` runs while it is
// "open", for tests that change the world meanwhile.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "ice/adapter_select_dialog.h"
#include "lock/adapter_in_use.h"

namespace zel::testing {

inline AdapterSelectOutcome Pick(int k) { return {false, false, k}; }
inline AdapterSelectOutcome OkWithNone() { return {false, false, -1}; }
inline AdapterSelectOutcome Cancel() { return {false, true, -1}; }
inline AdapterSelectOutcome ProbeFails() { return {true, false, -1}; }

class ScriptedDialog : public IAdapterSelectDialog {
public:
    explicit ScriptedDialog(std::vector<AdapterSelectOutcome> answers = {})
        : m_answers(answers.begin(), answers.end()) {}

    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex&, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override {
        shown.push_back(adapterIds);
        preferred.push_back(preferredIndex);
        std::vector<bool> held;
        for (const std::uint32_t id : adapterIds) held.push_back(IsAdapterInUse(id));
        disabled.push_back(held);
        if (during) during(session);
        if (m_answers.empty()) return Cancel();
        const AdapterSelectOutcome answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::vector<std::vector<std::uint32_t>> shown;  // one list per time it was shown
    std::vector<std::vector<bool>> disabled;        // per showing: the buttons it would disable
    std::vector<int> preferred;
    std::function<void(CICE&)> during;

private:
    std::deque<AdapterSelectOutcome> m_answers;
};

}  // namespace zel::testing
