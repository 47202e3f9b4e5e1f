#pragma once
// A bridge carrier in memory: what the host sends to the page is kept as parsed JSON, in order;
// posted tasks wait until the test's own thread runs them (Pump), as a window's thread would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/bridge/bridge_carrier.h"

namespace zel::testing {

class FakeCarrier final : public bridge::IBridgeCarrier {
public:
    void SendToPage(const std::string& message) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        sent.push_back(nlohmann::json::parse(message));
    }
    void Post(std::function<void()> task) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_changed.notify_all();
    }

    // Runs posted tasks on this thread until `done` holds (checked after each task and between
    // waits) or `limit` passes; whether it came to hold.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_tasks.empty()) {
                    lock.unlock();
                    if (done()) return true;
                    lock.lock();
                    if (!m_changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                           std::chrono::milliseconds(20)),
                                              [&] { return !m_tasks.empty(); })) {
                        if (std::chrono::steady_clock::now() >= deadline) {
                            lock.unlock();
                            return done();
                        }
                        continue;
                    }
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            if (done()) return true;
        }
    }

    // The messages of `type` sent so far.
    std::vector<nlohmann::json> Sent(const std::string& type) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<nlohmann::json> found;
        for (const auto& message : sent) {
            if (message.value("type", "") == type) found.push_back(message);
        }
        return found;
    }

    std::vector<nlohmann::json> sent;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace zel::testing
