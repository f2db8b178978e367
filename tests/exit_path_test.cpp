// An exit() from inside the show runs the exit path's steps, in the
// order of ExitStep, whatever order they were set in; a cleared step does
// nothing. Each case is a child process of its own (a death test).
#include "frontends/common/exit_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using frontend::ExitStep;
using frontend::onExit;

void say(const char* text) {
    std::fputs(text, stderr);
}

TEST(ExitPath, StepsRunInTheirOrder) {
    EXPECT_EXIT(
        {
            onExit(ExitStep::ExplainFailure, [] { say("explain\n"); });
            onExit(ExitStep::RemoveUnfinished, [] { say("remove "); });
            onExit(ExitStep::SettleOutputs, [] { say("settle "); });
            onExit(ExitStep::RestoreConsole, [] { say("console "); });
            onExit(ExitStep::RestoreTerminal, [] { say("terminal "); });
            onExit(ExitStep::StopTicks, [] { say("ticks "); });
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "^ticks terminal console settle remove explain\n$");
}

TEST(ExitPath, AClearedOrReplacedStepDoesOnlyWhatItLastSaid) {
    EXPECT_EXIT(
        {
            onExit(ExitStep::RestoreTerminal, [] { say("old terminal "); });
            onExit(ExitStep::RestoreTerminal, [] { say("terminal "); });
            onExit(ExitStep::SettleOutputs, [] { say("settle "); });
            onExit(ExitStep::SettleOutputs, nullptr);
            onExit(ExitStep::ExplainFailure, [] { say("explain\n"); });
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "^terminal explain\n$");
}

}  // namespace
