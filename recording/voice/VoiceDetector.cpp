/*
 * Splits PCM into 10 ms blocks, measures each block's mean power, and runs a start/stop state
 * machine on it, with a stop level 6 dB lower. feed carries the bytes of an unfinished block in
 * partial_ across calls, so block boundaries and frame numbers do not depend on how the sound was
 * split.
 */
#include "recording/voice/VoiceDetector.h"

#include <QtEndian>

#include <cmath>

namespace
{
// Mean power of full scale as 1.0; a level in dBFS as such a power.
double powerOf(double dbfs)
{
    // -40 dBFS is 10^-4 of full-scale power.
    return std::pow(10.0, dbfs / 10.0);
}
} // namespace

// 44100 Hz gives 441-frame blocks, and at least 1 frame at low rates. A stopSeconds of 5.0 gives
// 500 quiet blocks to stop.
VoiceDetector::VoiceDetector(const Settings& settings)
    : settings_(settings), blockFrames_(qMax(1, settings.sampleRate / 100)),
      frameBytes_(settings.channels * settings.bitsPerSample / 8),
      startPower_(powerOf(settings.startDbfs)),
      stopPower_(powerOf(settings.startDbfs - HysteresisDb)),
      quietBlocksToStop_(qMax<qint64>(1, qint64(std::llround(settings.stopSeconds * 100))))
{
}

double VoiceDetector::blockLevel(const char* block) const
{
    const int samples = blockFrames_ * settings_.channels;
    double sum = 0;
    if (settings_.bitsPerSample == 8) {
        const auto* bytes = reinterpret_cast<const uchar*>(block);
        for (int i = 0; i < samples; ++i) {
            // 8-bit samples are unsigned, centred on 128.
            const double v = (int(bytes[i]) - 128) / 128.0;
            sum += v * v;
        }
    } else {
        for (int i = 0; i < samples; ++i) {
            const double v = qFromLittleEndian<qint16>(block + 2 * i) / 32768.0;
            sum += v * v;
        }
    }
    return sum / samples;
}

std::vector<VoiceDetector::Event> VoiceDetector::feed(const char* data, qsizetype bytes)
{
    std::vector<Event> events;
    const qsizetype blockBytes = qsizetype(blockFrames_) * frameBytes_;
    qsizetype at = 0;
    if (!partial_.isEmpty()) {
        // Fill the pending block first. If it is still short, keep waiting.
        const qsizetype need = qMin(blockBytes - partial_.size(), bytes);
        partial_.append(data, need);
        at = need;
        if (partial_.size() < blockBytes)
            return events;
        onBlock(blockLevel(partial_.constData()), events);
        partial_.clear();
    }
    for (; bytes - at >= blockBytes; at += blockBytes)
        onBlock(blockLevel(data + at), events);
    // The remainder, less than a block, waits for the next call.
    partial_.append(data + at, bytes - at);
    return events;
}

void VoiceDetector::onBlock(double power, std::vector<Event>& events)
{
    const qint64 first = blocksDone_ * blockFrames_;
    ++blocksDone_;
    // -1000 stands for digital silence, whose logarithm is undefined.
    lastLevel_ = power > 0 ? 10.0 * std::log10(power) : -1000.0;
    // quietRun_ counts in any state and feeds quietFrames. quietBlocks_ below counts only while
    // sounding.
    quietRun_ = power >= stopPower_ ? 0 : quietRun_ + 1;
    if (!sounding_) {
        if (power >= startPower_) {
            sounding_ = true;
            quietBlocks_ = 0;
            events.push_back({Event::Kind::Start, first});
        }
        return;
    }
    if (power >= stopPower_) {
        quietBlocks_ = 0;
        return;
    }
    if (++quietBlocks_ >= quietBlocksToStop_) {
        sounding_ = false;
        quietBlocks_ = 0;
        // The frame after this block, where the quiet ends.
        events.push_back({Event::Kind::Stop, blocksDone_ * blockFrames_});
    }
}
