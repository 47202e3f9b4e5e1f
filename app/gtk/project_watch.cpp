/*
 * Keeps the page's last reported project state and any pending save callback in one shared block.
 * The bridge hooks reach that block only through weak pointers, so a message arriving after the
 * watch is gone does nothing.
 */
#include "app/gtk/project_watch.h"

#include <utility>

namespace zel {

CProjectWatch::CProjectWatch(Listener listener) : m_shared(std::make_shared<Shared>()) {
    m_shared->listener = std::move(listener);
}

bridge::CBridgeHost::Window CProjectWatch::Hooks() const {
    // Weak: a message on its way when the watch goes finds nobody to tell.
    const std::weak_ptr<Shared> weak = m_shared;
    bridge::CBridgeHost::Window window;
    window.projectState = [weak](const ProjectState& state) {
        const auto shared = weak.lock();
        // A state equal to the last one heard is dropped, so the listener runs only on a change;
        // the first state always passes.
        if (!shared || (shared->heard && state == shared->state)) return;
        shared->heard = true;
        shared->state = state;
        shared->listener(shared->state);
    };
    window.saveAnswer = [weak](bool offered) {
        const auto shared = weak.lock();
        if (!shared || !shared->offered) return;
        auto answer = std::move(shared->offered);
        shared->offered = nullptr;
        answer(offered);
    };
    return window;
}

void CProjectWatch::Save(bridge::CBridgeHost& host, std::function<void(bool offered)> offered) {
    m_shared->offered = std::move(offered);
    host.RequestSave();
}

}  // namespace zel
