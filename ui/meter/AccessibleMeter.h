#pragma once

#include <QAccessibleWidget>

class LevelMeter;
class MeterReading;

// What a screen reader hears of the level meter: a read-only value, the peak of each channel
// in dB ("左 −12 dB，右 −14 dB"), with "削波" while the clip light is on.
QString spokenReading(const MeterReading& reading);

class AccessibleMeter : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleMeter(LevelMeter* meter);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The loudest channel's peak in dB, from MeterReading::MinimumDb to 0; it cannot be set.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // Makes screen readers find this interface for every LevelMeter.
    static void install();

private:
    const LevelMeter* meter() const;
};
