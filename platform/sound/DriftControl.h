#pragma once

// Steers the rate at which one of two sound streams on independent clocks is read, so that it
// neither runs ahead of the other nor falls behind over a long recording, without bending its
// pitch. Two parts make the ratio (input frames read per output frame): the clocks' ratio,
// fitted to the count of the sound both streams delivered while steered (how many frames of
// the steered stream came for the other's, over the same time: a straight line through every
// measurement, more exact the longer it counts); and a pull on the lead (how much more of the
// steered stream waits to be read than of the other, in seconds, smoothed over its packets'
// jitter) that keeps the two lined up: firm while the count is young, gentle once it has
// settled, so that the lead's jitter leaves the pitch alone.
class DriftControl
{
public:
    // The lead measured now; since the last measurement, `elapsed` seconds, in which the
    // steered stream delivered `steered` frames for `paced` frames of the other (both as
    // counted over the same stretch of time).
    double update(double lead, double elapsed, double paced, double steered);
    double ratio() const { return ratio_; }
    // The streams lost sound or stalled: the last measurement may hold part of that, so it
    // does not count. Each counts once the next one is made.
    void dropLast() { pending_ = {}; }

private:
    struct Measurement {
        double elapsed = 0, paced = 0, steered = 0;
    };
    double clocks() const;
    void count(const Measurement& measurement);

    double smoothed_ = 0;
    double counted_ = 0; // seconds of sound counted
    double paced_ = 0;   // frames counted of each
    double steered_ = 0;
    // Sums over the measurements of the count, for the line through them.
    double points_ = 0, sumX_ = 0, sumY_ = 0, sumXX_ = 0, sumXY_ = 0;
    Measurement pending_;
    double ratio_ = 1;
};
