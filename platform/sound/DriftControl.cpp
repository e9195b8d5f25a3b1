#include "platform/sound/DriftControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// How long the lead is averaged over: many packets of either stream.
constexpr double SmoothingSeconds = 2.0;
// The pull on the lead: a lead of 10 ms reads 0.01 % faster once the count has settled, up to
// 0.5 % faster while it is young (the firm part falls by e every FirmSeconds counted).
constexpr double Gentle = 0.01;
constexpr double Firm = 0.5;
constexpr double FirmSeconds = 2.0;
// How much sound is counted before the count sets the clocks' ratio; before, it is 1.
constexpr double CountingSeconds = 2.0;
// Clocks of sound cards differ by far less; a bound keeps a wild lead from bending the pitch.
constexpr double MostCorrection = 0.02;
} // namespace

double DriftControl::clocks() const
{
    const double spread = points_ * sumXX_ - sumX_ * sumX_;
    if (counted_ < CountingSeconds || spread <= 0)
        return 1;
    return std::clamp((points_ * sumXY_ - sumX_ * sumY_) / spread, 1 - MostCorrection,
                      1 + MostCorrection);
}

void DriftControl::count(const Measurement& measurement)
{
    if (measurement.elapsed <= 0)
        return;
    counted_ += measurement.elapsed;
    paced_ += measurement.paced;
    steered_ += measurement.steered;
    points_ += 1;
    sumX_ += paced_;
    sumY_ += steered_;
    sumXX_ += paced_ * paced_;
    sumXY_ += paced_ * steered_;
}

double DriftControl::update(double lead, double elapsed, double paced, double steered)
{
    elapsed = std::max(0.0, elapsed);
    smoothed_ += (lead - smoothed_) * std::min(1.0, elapsed / SmoothingSeconds);
    count(std::exchange(pending_, {elapsed, paced, steered}));
    const double pull = Gentle + Firm * std::exp(-counted_ / FirmSeconds);
    ratio_ = std::clamp(clocks() + pull * smoothed_, 1 - MostCorrection, 1 + MostCorrection);
    return ratio_;
}
