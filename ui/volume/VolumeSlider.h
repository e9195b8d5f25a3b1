#pragma once

#include <QAccessibleWidget>
#include <QSlider>

// The output volume slider. To a screen reader its value is in percent of its range (the
// slider itself counts in the sound server's 256 steps), and can be set in percent.
class VolumeSlider : public QSlider
{
    Q_OBJECT
public:
    explicit VolumeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    int percent() const;
};

class AccessibleVolume : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleVolume(VolumeSlider* slider);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    VolumeSlider* slider() const;
};
