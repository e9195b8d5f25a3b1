#pragma once

#include <QtGlobal>

#include <vector>

// Interleaved frames of float samples waiting to be used, oldest first.
class FrameQueue
{
public:
    explicit FrameQueue(int channels) : channels_(channels) {}

    int channels() const { return channels_; }
    qsizetype frames() const { return qsizetype(samples_.size() - head_) / channels_; }
    const float* frame(qsizetype index) const
    {
        return samples_.data() + head_ + index * channels_;
    }
    void append(const float* samples, qsizetype frames);
    void appendSilence(qsizetype frames);
    void drop(qsizetype frames);
    void clear();

private:
    int channels_;
    std::vector<float> samples_;
    size_t head_ = 0; // samples before it are used up
};

// Reads a stream of frames at a variable rate: each frame read advances `ratio` frames of the
// input (above 1 the input is used up faster than read), interpolated between its frames with
// a four-point cubic (Catmull-Rom), which keeps constant sound constant and a tone's level
// across the fractions of a frame. The first frame of a stream stands for the one before it.
class VariableResampler
{
public:
    explicit VariableResampler(int channels);

    void append(const float* samples, qsizetype frames);
    void appendSilence(qsizetype frames);
    // Input frames not yet read past, fractions included.
    double buffered() const;
    // How many frames can be read at `ratio` from what is buffered.
    qsizetype available(double ratio) const;
    // Reads `frames` frames (at most available(ratio)) into `out`.
    void read(float* out, qsizetype frames, double ratio);
    void clear();

private:
    FrameQueue queue_; // its first frame is the one before the read position
    double phase_ = 0; // the read position's fraction past queue frame 1
};
