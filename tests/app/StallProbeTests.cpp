// The window benchmark's stall probe: its figure is the stall of the message thread while it
// lives, and the calls it leaves queued when it ends write neither into memory it has left
// nor into the figure of the probe after it.

#include "tests/app/support/StallProbe.h"
#include "tests/app/support/WindowDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
// The message thread busy with something else for this long, its queue left alone.
void holdMessageThread (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}
}

TEST (StallProbe, AStallWhileItLivesIsItsFigure)
{
    juce::ScopedJuceInitialiser_GUI framework;
    windowdriver::StallProbe probe;
    windowdriver::runFor (50);
    holdMessageThread (300);
    windowdriver::runFor (50);
    // The first call posted after the hold began waited all of it but the poster's step.
    EXPECT_GE (probe.longestMs(), 290.0);
}

// The first probe ends while its calls are still queued (the message thread was busy for a
// second); the next probe, in the same memory as often as not, then runs the message loop
// and with it those calls.
TEST (StallProbe, CallsQueuedWhenItEndsLeaveTheNextProbeAlone)
{
    juce::ScopedJuceInitialiser_GUI framework;
    auto first = std::make_unique<windowdriver::StallProbe>();
    holdMessageThread (1000);
    first.reset();

    auto second = std::make_unique<windowdriver::StallProbe>();
    windowdriver::runFor (200);
    EXPECT_LT (second->longestMs(), 1000.0) << "the first probe's calls, which waited a second, counted in the second's figure";
}
