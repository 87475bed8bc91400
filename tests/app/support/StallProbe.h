#pragma once

// The message thread's longest stall while the probe lives: a thread posts a call to the
// message thread every millisecond, and the longest time a call waited before it ran is the
// longest stretch the message thread was busy with something else. Shared by the window
// benchmark and its test.
//
// The calls still queued when the probe ends run later, in whatever the message loop does
// next. So they hold the figure they write by shared ownership, not the probe: a late one
// writes into the figure of the probe it came from, which nobody reads any more, and never
// into memory the probe has left nor into the figure of a probe after it.

#include <atomic>
#include <memory>
#include <thread>

namespace windowdriver
{
class StallProbe
{
public:
    StallProbe();
    ~StallProbe();

    // Read on the message thread.
    double longestMs() const { return figure->longestMs; }

private:
    struct Figure
    {
        double longestMs = 0.0;   // message thread only
    };

    const std::shared_ptr<Figure> figure = std::make_shared<Figure>();
    std::atomic<bool> stop { false };
    std::thread poster;
};
}
