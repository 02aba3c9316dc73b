#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Runs named tasks on a fixed number of threads, in the order they were added.
class TaskPool final {
public:
    explicit TaskPool(int threads);

    void add(std::string name, std::function<bool()> task);
    // Runs every task added so far and waits for all of them; true when each one succeeded.
    // Failed tasks are named on stderr.
    bool run();

private:
    struct Task {
        std::string name;
        std::function<bool()> work;
    };
    int threads_;
    std::vector<Task> tasks_;
};

}  // namespace assetgen
