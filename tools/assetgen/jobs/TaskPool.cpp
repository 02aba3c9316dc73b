/*
 * Collects named tasks and runs them on threads that each take the next index from a shared atomic
 * counter until none is left. A failed task does not stop the others. Tasks must not add to the
 * pool while run is working, because the threads read the list without a lock.
 */
#include "jobs/TaskPool.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

namespace assetgen {

TaskPool::TaskPool(int threads) : threads_(std::max(1, threads)) {}

void TaskPool::add(std::string name, std::function<bool()> task) {
    tasks_.push_back({std::move(name), std::move(task)});
}

bool TaskPool::run() {
    std::atomic<size_t> next{0};
    std::atomic<bool> allSucceeded{true};
    std::mutex reportMutex;
    auto worker = [&] {
        for (size_t index = next++; index < tasks_.size(); index = next++) {
            if (tasks_[index].work()) continue;
            allSucceeded = false;
            std::lock_guard<std::mutex> lock(reportMutex);
            std::cerr << "assetgen: " << tasks_[index].name << " failed\n";
        }
    };
    // Three tasks on eight threads start three workers; an empty pool starts none and succeeds.
    const size_t workerCount = std::min(tasks_.size(), static_cast<size_t>(threads_));
    std::vector<std::thread> workers;
    for (size_t i = 0; i < workerCount; ++i) workers.emplace_back(worker);
    for (std::thread& thread : workers) thread.join();
    tasks_.clear();
    return allSucceeded;
}

}  // namespace assetgen
