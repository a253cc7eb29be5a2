#pragma once
// The one way into a biography run from the windows: it loads the run's aspect set,
// refuses the Draconic zodiac without a Moon-node option, prepares the biography
// window (or, when printing, opens the print job and its page), sets the margins of
// the listing, and runs the driver of the run's kind, which lists the phenomena on the
// pages. The print job is left open: the print command that asked ends it.

#include "biography/biography_driver.h"

namespace velmorak {

struct AspectSet;
struct Canvas;
class OutputDriverWindows;

struct BiographyDisplay {
    Canvas& canvas;
    ChartCalculationContext& calculation;
    ChartSlots& chart_slots;
    // Loaded afresh from the option set's current_aspect_set on every call.
    AspectSet& aspect_set;
    BiographyHost& host;
    // The main window after a cancelled print dialog, and the hourglass.
    OutputDriverWindows& windows;
};

// The margins of the listing on a drawable area of width w and height h: 1 % all
// round on the screen; on paper 5 %, and 7.5 % at the foot. Sets the four edges of
// the drawing area and their saved copies.
void set_biography_margins(Canvas& canvas, float w, float h);

// Runs the call the run's request asks for (new run, restart, restart from a date,
// next page) for the kind of run.biography_kind ("B", "T", any other progressions).
void display_biography(BiographyRun& run, BiographyDisplay& display);

}  // namespace velmorak
