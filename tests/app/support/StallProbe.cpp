/*
 * Runs the poster thread from construction to destruction. The member order puts figure and stop
 * before poster, so both exist when the thread starts; the destructor sets stop and joins before
 * they go.
 */
#include "tests/app/support/StallProbe.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>

namespace windowdriver
{
StallProbe::StallProbe()
    : poster ([this, figure = figure]
    {
        using Clock = std::chrono::steady_clock;
        while (! stop)
        {
            const auto posted = Clock::now();
            juce::MessageManager::callAsync ([figure, posted]
            {
                const auto waited = std::chrono::duration<double, std::milli> (Clock::now() - posted).count();
                figure->longestMs = std::max (figure->longestMs, waited);
            });
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    })
{
}

StallProbe::~StallProbe()
{
    stop = true;
    poster.join();
}
}
