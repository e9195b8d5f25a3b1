/*
 * Holds interleaved float frames and reads them back at a variable rate. FrameQueue keeps its
 * samples in a vector with a head index. Dropping frames only moves the head, and the used part is
 * erased once it makes up half of the vector. VariableResampler keeps a queue whose frame 0 lies
 * before the read position, plus the fraction phase_. read interpolates over four frames for each
 * output frame, then drops the whole input frames it passed.
 */
#include "platform/sound/VariableResampler.h"

#include <algorithm>
#include <cmath>

void FrameQueue::append(const float* samples, qsizetype frames)
{
    samples_.insert(samples_.end(), samples, samples + frames * channels_);
}

void FrameQueue::appendSilence(qsizetype frames)
{
    samples_.resize(samples_.size() + size_t(frames * channels_), 0.0f);
}

void FrameQueue::drop(qsizetype frames)
{
    head_ = std::min(samples_.size(), head_ + size_t(frames * channels_));
    // Moves what is left to the front once the used part is the larger one.
    if (head_ * 2 >= samples_.size()) {
        samples_.erase(samples_.begin(), samples_.begin() + qsizetype(head_));
        head_ = 0;
    }
}

void FrameQueue::clear()
{
    samples_.clear();
    head_ = 0;
}

VariableResampler::VariableResampler(int channels) : queue_(channels) {}

void VariableResampler::append(const float* samples, qsizetype frames)
{
    if (frames <= 0)
        return;
    // The first frame is duplicated, so the first read has a predecessor for its interpolation.
    if (queue_.frames() == 0)
        queue_.append(samples, 1); // the frame before the first
    queue_.append(samples, frames);
}

void VariableResampler::appendSilence(qsizetype frames)
{
    if (frames <= 0)
        return;
    if (queue_.frames() == 0)
        queue_.appendSilence(1);
    queue_.appendSilence(frames);
}

double VariableResampler::buffered() const
{
    // One frame is left out because it is the predecessor, and a phase past the end clamps to
    // zero.
    return std::max(0.0, double(queue_.frames() - 1) - phase_);
}

qsizetype VariableResampler::available(double ratio) const
{
    // Reading at position p (past frame 0) takes frames floor(p) - 1 … floor(p) + 2.
    const double room = double(queue_.frames() - 3) - phase_;
    // For example, 10 frames with phase 0.5 at ratio 1.0 leave room 6.5, so 7 frames can be read.
    return room > 0 ? qsizetype(std::ceil(room / ratio)) : 0;
}

void VariableResampler::read(float* out, qsizetype frames, double ratio)
{
    const int channels = queue_.channels();
    for (qsizetype k = 0; k < frames; ++k) {
        const double position = phase_ + double(k) * ratio;
        const auto whole = qsizetype(position);
        // x1 and x2 bracket the output, with t the fraction between them; x0 and x3 only shape the
        // curve.
        const auto t = float(position - double(whole));
        const float* x0 = queue_.frame(whole);
        const float* x1 = x0 + channels;
        const float* x2 = x1 + channels;
        const float* x3 = x2 + channels;
        for (int c = 0; c < channels; ++c) {
            // At t = 0 the result is exactly x1, so reading at ratio 1 with phase 0 copies the
            // input.
            const float c1 = 0.5f * (x2[c] - x0[c]);
            const float c2 = x0[c] - 2.5f * x1[c] + 2.0f * x2[c] - 0.5f * x3[c];
            const float c3 = 0.5f * (x3[c] - x0[c]) + 1.5f * (x1[c] - x2[c]);
            *out++ = ((c3 * t + c2) * t + c1) * t + x1[c];
        }
    }
    const double end = phase_ + double(frames) * ratio;
    const auto passed = qsizetype(end);
    // For example, phase 0.3 and 100 frames at ratio 1.001 end at 100.4: 100 frames are dropped
    // and the phase becomes 0.4.
    queue_.drop(passed);
    phase_ = end - double(passed);
}

void VariableResampler::clear()
{
    // The phase restarts, so the next append's duplicated first frame lines up again.
    queue_.clear();
    phase_ = 0;
}
