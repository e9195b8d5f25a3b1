/*
 * Draws the bars, hold marks and the two lights of a MeterReading, fed with peaks from a shared
 * mailbox. The mailbox's notify callback queues peaksWaiting on this widget's thread. peaksWaiting
 * either takes the peaks at once or arms a single-shot throttle, so that takes stay at least
 * RepaintInterval apart. Every change to the reading goes through changed, which compares a
 * pixel-level Picture with the last one shown and updates only the rectangles that differ.
 * holdTimer_ wakes the meter only when the next hold mark is due to fall.
 */
#include "ui/meter/LevelMeter.h"
#include "ui/meter/AccessibleMeter.h"

#include "ui/skin/SkinForm.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

using namespace std::chrono;

namespace
{
// With MaxRepaints at 30, integer division makes this 1000/30 = 33 ms.
constexpr auto RepaintInterval = milliseconds(1000 / LevelMeter::MaxRepaints);
constexpr int LightWidth = 14;
constexpr int Gap = 3;

// Walks up from the parent to the nearest TsuiForm. With none found, a default-constructed
// FrameStyle is used.
FrameStyle skinOf(const QWidget* meter)
{
    for (const QWidget* w = meter->parentWidget(); w; w = w->parentWidget())
        if (const auto* frame = qobject_cast<const TsuiForm*>(w))
            return frame->uiStyle();
    return {};
}

int msUntil(MeterReading::Clock::time_point from, MeterReading::Clock::time_point to)
{
    // Clamped at zero, so a deadline already past starts its timer at 0 ms rather than at a
    // negative interval.
    return int(std::max<qint64>(0, duration_cast<milliseconds>(to - from).count()));
}
} // namespace

LevelMeter::LevelMeter(std::shared_ptr<LevelMailbox> mailbox, QWidget* parent, Clock clock)
    : QWidget(parent), mailbox_(std::move(mailbox)), clock_(std::move(clock)),
      throttle_(new QTimer(this)), holdTimer_(new QTimer(this))
{
    // It paints every pixel itself: the frame under it is not painted again with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AccessibleMeter::install();
    throttle_->setSingleShot(true);
    holdTimer_->setSingleShot(true);
    connect(throttle_, &QTimer::timeout, this, &LevelMeter::takePeaks);
    connect(holdTimer_, &QTimer::timeout, this, &LevelMeter::holdTimeUp);
    if (const QString path = qEnvironmentVariable("SONVELLE_METER_TRACE"); !path.isEmpty()) {
        trace_ = std::make_unique<QFile>(path);
        // If the file cannot be opened the trace is dropped, and trace() then does nothing.
        if (!trace_->open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered))
            trace_.reset();
    }
    // The queued invocation runs peaksWaiting on this object's thread, whichever thread calls
    // notify.
    mailbox_->setNotify([this] {
        QMetaObject::invokeMethod(this, &LevelMeter::peaksWaiting, Qt::QueuedConnection);
    });
}

LevelMeter::~LevelMeter()
{
    // Cleared so that the mailbox keeps no callback that captures this object after it is
    // destroyed.
    mailbox_->setNotify({});
}

void LevelMeter::setRunning(bool running)
{
    running_ = running;
    mailbox_->take(); // what came before belongs to no running meter
    if (!running) {
        holdTimer_->stop();
        // zero reports a change only when some level or hold was non-zero, so stopping an idle
        // meter repaints nothing.
        changed(reading_.zero());
    }
}

void LevelMeter::setChannels(int channels)
{
    const int before = reading_.channels();
    reading_.setChannels(channels);
    // setChannels clamps to 1..MaxChannels, so the check compares the resulting count, not the
    // argument.
    changed(before != reading_.channels());
}

void LevelMeter::lightDropout()
{
    changed(reading_.lightDropout());
}

void LevelMeter::clearLights()
{
    changed(reading_.clearLights());
}

void LevelMeter::peaksWaiting()
{
    // A pending throttle will take the newest peaks when it fires, so further notifications until
    // then add nothing.
    if (throttle_->isActive())
        return;
    const auto now = clock_();
    // Example: the last take at 100 ms and now at 120 ms gives 20 < 33, so the timer waits 13 ms.
    // At 140 ms the peaks would be taken at once.
    if (now - lastTaken_ < RepaintInterval)
        throttle_->start(msUntil(now, lastTaken_ + RepaintInterval));
    else
        takePeaks();
}

void LevelMeter::takePeaks()
{
    const LevelPeaks peaks = mailbox_->take();
    // The take above empties the mailbox even while stopped. An empty take leaves lastTaken_ as it
    // was, so the next notification is not throttled.
    if (!running_ || peaks.channels == 0)
        return;
    lastTaken_ = clock_();
    changed(reading_.show(peaks, lastTaken_));
    // Rescheduled after each take, because a new loudest peak restarts its hold time.
    scheduleFall();
}

void LevelMeter::holdTimeUp()
{
    changed(reading_.fallBack(clock_()));
    scheduleFall();
}

void LevelMeter::scheduleFall()
{
    if (const auto next = reading_.nextFall())
        holdTimer_->start(msUntil(clock_(), *next));
    else
        holdTimer_->stop();
}

void LevelMeter::changed(bool repaint)
{
    if (!repaint)
        return;
    const Picture now = picture();
    // Equal pictures mean no pixel would differ, for example when a level change is too small to
    // move a bar by a whole pixel.
    if (now == shown_)
        return;
    // Only the parts that look different go to the screen again.
    QRegion dirty;
    // A different channel count moves every bar, so the whole widget is repainted.
    if (now.channels != shown_.channels) {
        dirty = rect();
    } else {
        for (int c = 0; c < now.channels; ++c)
            if (now.level[c] != shown_.level[c] || now.hold[c] != shown_.hold[c])
                dirty += barRect(c);
        if (now.clipped != shown_.clipped) {
            dirty += clipLightRect();
            // Told to a screen reader at once; the levels it reads when it asks.
            QAccessibleEvent event(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (now.droppedOut != shown_.droppedOut)
            dirty += dropoutLightRect();
    }
    shown_ = now;
    update(dirty);
}

LevelMeter::Picture LevelMeter::picture() const
{
    Picture picture;
    picture.channels = reading_.channels();
    for (int c = 0; c < picture.channels; ++c) {
        const int length = barRect(c).width();
        picture.level[c] = MeterReading::lengthFor(reading_.level(c), length);
        picture.hold[c] = MeterReading::lengthFor(reading_.hold(c), length);
    }
    picture.clipped = reading_.clipped();
    picture.droppedOut = reading_.droppedOut();
    return picture;
}

QRect LevelMeter::barRect(int channel) const
{
    const int channels = reading_.channels();
    const int left = 1, top = 1;
    const int width = this->width() - 2 * (LightWidth + Gap) - 2;
    // Example: a height of 40 with two channels gives (40 − 2 − 3)/2 = 17 pixels per bar. The
    // second bar then starts at 1 + 20 = 21.
    const int height = (this->height() - 2 - (channels - 1) * Gap) / channels;
    return {left, top + channel * (height + Gap), width, height};
}

QRect LevelMeter::clipLightRect() const
{
    // Sits left of the dropout light, which takes the last LightWidth pixels before the 1-pixel
    // border.
    return {width() - 2 * LightWidth - Gap - 1, 1, LightWidth, height() - 2};
}

QRect LevelMeter::dropoutLightRect() const
{
    return {width() - LightWidth - 1, 1, LightWidth, height() - 2};
}

void LevelMeter::paintEvent(QPaintEvent*)
{
    const FrameStyle skin = skinOf(this);
    const QColor fill = skin.menuHighlight;
    const QColor mark = fill.darker(170);
    const QColor unlit = skin.background.darker(115);
    QPainter p(this);
    // The whole rect is filled first, because WA_OpaquePaintEvent leaves the background unpainted.
    p.fillRect(rect(), skin.background);
    for (int c = 0; c < reading_.channels(); ++c) {
        const QRect bar = barRect(c);
        p.fillRect(bar.adjusted(-1, -1, 1, 1), skin.border);
        p.fillRect(bar, Qt::white);
        const int level = MeterReading::lengthFor(reading_.level(c), bar.width());
        p.fillRect(bar.left(), bar.top(), level, bar.height(), fill);
        const int hold = MeterReading::lengthFor(reading_.hold(c), bar.width());
        // The mark is 2 pixels wide and ends at the hold length. It is clamped to start at the
        // bar's left edge when the hold length is 1.
        if (hold > 0)
            p.fillRect(bar.left() + std::max(0, hold - 2), bar.top(), 2, bar.height(), mark);
    }
    const auto light = [&](const QRect& r, bool lit, const QColor& colour) {
        p.fillRect(r.adjusted(-1, -1, 1, 1), skin.border);
        p.fillRect(r, lit ? colour : unlit);
    };
    light(clipLightRect(), reading_.clipped(), ClipColour);
    light(dropoutLightRect(), reading_.droppedOut(), DropoutColour);
    trace();
}

void LevelMeter::trace()
{
    if (!trace_)
        return;
    // The timestamp comes from steady_clock directly, not from clock_.
    QString line = QString::number(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    for (int c = 0; c < reading_.channels(); ++c)
        line += QLatin1Char(' ') + QString::number(reading_.level(c));
    trace_->write((line + QLatin1Char('\n')).toLatin1());
}
