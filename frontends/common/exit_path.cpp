/*
 * Keeps one action per exit step in a mutex-guarded table and runs them in enum order from a
 * single atexit handler, registered by the first onExit call.
 */
#include "frontends/common/exit_path.h"

#include <array>
#include <cstdlib>
#include <mutex>

namespace frontend {

namespace {

// The table's size rests on ExplainFailure being the last enumerator.
constexpr size_t STEPS = static_cast<size_t>(ExitStep::ExplainFailure) + 1;

struct Steps {
    std::mutex mutex;
    std::array<std::function<void()>, STEPS> actions;
};

// Never destroyed: the steps run after main, beside other objects' destructors.
Steps& steps() {
    static auto* steps = new Steps;
    return *steps;
}

void runExitSteps() {
    for (size_t i = 0; i < STEPS; ++i) {
        std::function<void()> action;
        {
            std::lock_guard lock(steps().mutex);
            // Taken out under the lock but run after its release, so an action may itself call
            // onExit without deadlock.
            action = std::move(steps().actions[i]);
            steps().actions[i] = nullptr;
        }
        if (action)
            action();
    }
}

}  // namespace

void onExit(ExitStep step, std::function<void()> action) {
    static const bool registered = std::atexit(runExitSteps) == 0;
    (void)registered;
    std::lock_guard lock(steps().mutex);
    steps().actions[static_cast<size_t>(step)] = std::move(action);
}

}  // namespace frontend
