#pragma once
// Listens to what the page says of its project (its projectState messages, see
// app/project/project_state.h) and asks the page to save it.

#include <functional>
#include <memory>

#include "app/bridge/bridge_host.h"
#include "app/project/project_state.h"

namespace zel {

class CProjectWatch {
public:
    using Listener = std::function<void(const ProjectState&)>;

    // `listener` hears each new state, on the main loop, for as long as the watch lives.
    explicit CProjectWatch(Listener listener);
    CProjectWatch(const CProjectWatch&) = delete;
    CProjectWatch& operator=(const CProjectWatch&) = delete;

    // What the bridge is to tell the watch (CZelSegViewView::SetWindow).
    bridge::CBridgeHost::Window Hooks() const;

    const ProjectState& State() const { return m_shared->state; }

    // Runs the page's "Save project"; `offered` hears whether the page offered the file (false when
    // it refused the project, with its own message). A second request before the first answer
    // replaces it.
    void Save(bridge::CBridgeHost& host, std::function<void(bool offered)> offered);

private:
    struct Shared {
        Listener listener;
        ProjectState state;
        bool heard = false;
        std::function<void(bool)> offered;
    };
    std::shared_ptr<Shared> m_shared;
};

}  // namespace zel
