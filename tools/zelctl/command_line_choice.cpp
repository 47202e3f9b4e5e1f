#include "tools/zelctl/command_line_choice.h"

#include "ice/adapter_choice.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "ice/zel_ice.h"

namespace zel::zelctl {
namespace {

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(id));
    return text;
}

// One line per adapter: its index, ID, transport and device path.
std::string AdapterLines(CICE& session, const std::vector<ListedAdapter>& adapters) {
    std::string lines;
    for (const ListedAdapter& adapter : adapters) {
        AdapterDescription description;
        session.DescribeAdapter(adapter.globalIndex, description);
        lines += "  " + std::to_string(adapter.globalIndex) + " " + Hex(adapter.id) + " " + description.kind + " " +
                 description.path + "\n";
    }
    return lines;
}

// Nothing could be chosen: a refused folder explains it (its adapters cannot be found or used, so
// nothing else is said), else adapters that are there but did not answer as an adapter does (a
// broken reply is not a missing adapter); else there is none.
std::string WhyNoAdapter(CICE& session) {
    std::vector<std::string> reasons = session.GetSearchFindings().unsafeFolders;
    if (reasons.empty()) {
        for (const UnidentifiedAdapter& adapter : session.GetUnidentifiedAdapters()) {
            reasons.push_back("the " + adapter.kind + " adapter " + adapter.path + " does not answer: " + adapter.failure);
        }
    }
    if (reasons.empty()) return kNoAdapterMessage;
    std::string lines;
    for (const std::string& reason : reasons) lines += (lines.empty() ? "" : "\nzelctl: ") + reason;
    return lines;
}

}  // namespace

bool CommandLineChoice::Names(const ListedAdapter& adapter) const {
    if (m_index) return adapter.globalIndex == *m_index;
    if (m_id) return adapter.id == *m_id;
    return true;
}

std::string CommandLineChoice::NotFound(unsigned adaptersFound) const {
    if (m_index && *m_index < adaptersFound) {
        return "adapter " + std::to_string(*m_index) + " does not tell its ID (see zelctl list)";
    }
    if (m_index) return "no adapter " + std::to_string(*m_index) + " (" + std::to_string(adaptersFound) + " found)";
    return "no adapter with ID " + Hex(m_id.value_or(0)) + " (" + std::to_string(adaptersFound) + " found)";
}

AdapterSelectOutcome CommandLineChoice::Run(CICE& session, CICEGlobalMutex&, const std::vector<std::uint32_t>&,
                                            int) {
    m_bAsked = true;
    const std::vector<ListedAdapter> listed = session.GetListedAdapters();
    std::vector<int> named;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        if (Names(listed[k])) named.push_back(static_cast<int>(k));
    }
    if (named.size() == 1) return AdapterSelectOutcome{false, false, named[0]};

    if (named.empty()) {
        m_refusal = NotFound(session.GetAdapterCount());
    } else {
        std::vector<ListedAdapter> choices;
        for (const int k : named) choices.push_back(listed[static_cast<std::size_t>(k)]);
        m_bNeedsAChoice = true;
        m_refusal = (m_id ? std::to_string(named.size()) + " adapters have the ID " + Hex(*m_id) +
                                "; choose one with --adapter N:\n"
                          : std::to_string(named.size()) +
                                " adapters are connected; choose one with --adapter N or --id HEX:\n") +
                    AdapterLines(session, choices);
    }
    return AdapterSelectOutcome{false, true, -1};
}

int OpenChosenAdapter(CZelICE& session, CommandLineChoice& choice, std::FILE* err) {
    session.SetSelectDialog(&choice);
    session.Open(0);
    std::string refusal = choice.Refusal();
    if (session.IsOpen()) {
        // Without asking, the choice takes a single adapter (this process has no earlier choice):
        // it must still be the one named.
        const std::vector<ListedAdapter> listed = session.GetListedAdapters();
        if (choice.WasAsked() || (listed.size() == 1 && choice.Names(listed[0]))) {
            session.GetFirmwareInfo(-1);  // the firmware decides how memory is written
            return 0;
        }
        refusal = choice.NotFound(static_cast<unsigned>(listed.size()));
        session.Close();
    }
    if (refusal.empty()) {
        refusal = session.GetOpenResult() == AdapterChoiceResult::Chosen ? "the adapter did not tell the ID it was chosen by; try again"
                                                            : WhyNoAdapter(session);
    }
    std::fprintf(err, "zelctl: %s%s", refusal.c_str(), refusal.ends_with('\n') ? "" : "\n");
    return choice.NeedsAChoice() ? 2 : 1;
}

}  // namespace zel::zelctl
