#pragma once

// Steers the rate at which one of two sound streams on independent clocks is read, so that it
// neither runs ahead of the other nor falls behind over a long recording. What it watches is
// the lead: how much more of the steered stream waits to be read than of the other, in
// seconds. That lead jitters by the streams' packet sizes, so it is smoothed first; a
// proportional-integral loop then turns it into the ratio (input frames read per output
// frame), whose integral part settles on the two clocks' true ratio.
class DriftControl
{
public:
    // The lead measured now, `elapsed` seconds after the last measurement; returns the ratio.
    double update(double lead, double elapsed);
    double ratio() const { return ratio_; }

private:
    double smoothed_ = 0;
    double integral_ = 0;
    double ratio_ = 1;
};
