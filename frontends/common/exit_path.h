// The one way out when the process ends with exit() while the show runs: the
// show's own start-up failures end it so (a picture missing or damaged), from
// inside the show's thread. What must not outlive the process is done then,
// once, in the order of ExitStep, whoever asked for it first:
//
//   1. StopTicks: the tick thread stops, so that no thread runs on past main.
//   2. RestoreTerminal: a front end gives back the terminal it set raw, and
//      its normal screen, before anything more is written there.
//   3. RestoreConsole: what the show printed while it was kept from the
//      console comes out, so that its message is never lost.
//   4. SettleOutputs: the renderer keeps or drops the outputs it was writing.
//   5. RemoveUnfinished: the temporary names of outputs never finished go.
//   6. ExplainFailure: a front end's own line after the show's message.
//
// A process that returns from main runs the same steps that are still set;
// each front end clears its own once it has undone them itself.
#pragma once

#include <functional>

namespace frontend {

enum class ExitStep {
    StopTicks,
    RestoreTerminal,
    RestoreConsole,
    SettleOutputs,
    RemoveUnfinished,
    ExplainFailure,
};

// Sets what `step` does at exit, in place of what it did; an empty action
// clears it. From any thread.
void onExit(ExitStep step, std::function<void()> action);

}  // namespace frontend
