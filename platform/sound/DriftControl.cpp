#include "platform/sound/DriftControl.h"

#include <algorithm>

namespace
{
// How long the lead is averaged over: several packets of either stream.
constexpr double SmoothingSeconds = 0.5;
// A lead of 10 ms reads 0.5 % faster; the integral part takes about 4 s to settle, with
// little overshoot (close to critically damped with the smoothing).
constexpr double Proportional = 0.5;
constexpr double Integral = 0.06;
// Clocks of sound cards differ by far less; a bound keeps a wild lead from bending the pitch.
constexpr double MostCorrection = 0.02;
} // namespace

double DriftControl::update(double lead, double elapsed)
{
    elapsed = std::max(0.0, elapsed);
    smoothed_ += (lead - smoothed_) * std::min(1.0, elapsed / SmoothingSeconds);
    integral_ =
        std::clamp(integral_ + Integral * smoothed_ * elapsed, -MostCorrection, MostCorrection);
    ratio_ = 1 + std::clamp(Proportional * smoothed_ + integral_, -MostCorrection, MostCorrection);
    return ratio_;
}
