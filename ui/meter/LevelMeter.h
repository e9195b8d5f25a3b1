#pragma once

#include "platform/sound/LevelSink.h"
#include "ui/meter/MeterReading.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFile;
class QTimer;

// The level meter under the window's buttons: a bar for each channel of the recording with
// its peak-hold mark, a clip light and a dropout light, in the colours of the window's skin.
// Peaks come from a capture's LevelSink through the mailbox; the meter repaints only when
// what it shows changed, at most MaxRepaints times a second, and has no timer running while
// nothing changes.
// With SONVELLE_METER_TRACE naming a file, every repaint appends a line to it: the monotonic
// clock in microseconds and the level of each channel (for measuring the meter's latency).
class LevelMeter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxRepaints = 30;
    using Clock = std::function<MeterReading::Clock::time_point()>;

    explicit LevelMeter(std::shared_ptr<LevelMailbox> mailbox, QWidget* parent = nullptr,
                        Clock clock = MeterReading::Clock::now);
    ~LevelMeter() override;

    // Shows what arrives (recording, or listening before one), or zero (paused, not listening).
    void setRunning(bool running);
    bool isRunning() const { return running_; }
    void setChannels(int channels);
    void lightDropout();
    void clearLights(); // at the next Record
    const MeterReading& reading() const { return reading_; }

    // Where the parts are drawn, in the meter's coordinates.
    QRect barRect(int channel) const;
    QRect clipLightRect() const;
    QRect dropoutLightRect() const;
    static inline const QColor ClipColour{230, 30, 30};
    static inline const QColor DropoutColour{255, 160, 0};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void peaksWaiting();
    void takePeaks();
    void holdTimeUp();
    void changed(bool repaint);
    void scheduleFall();
    void trace();
    // What a repaint would put on the screen, in pixels: only a change of it is painted.
    struct Picture {
        int channels = 0;
        std::array<int, LevelPeaks::MaxChannels> level{}, hold{};
        bool clipped = false, droppedOut = false;
        bool operator==(const Picture&) const = default;
    };
    Picture picture() const;

    std::shared_ptr<LevelMailbox> mailbox_;
    Clock clock_;
    MeterReading reading_;
    bool running_ = false;
    QTimer* throttle_;  // holds back peaks that come sooner than the next repaint may
    QTimer* holdTimer_; // lets a hold mark fall back
    MeterReading::Clock::time_point lastTaken_{};
    std::unique_ptr<QFile> trace_;
    Picture shown_;
};
