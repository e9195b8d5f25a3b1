/*
 * Gives VolumeSlider a screen-reader interface that reports and accepts its value in percent. A
 * factory installed once per process maps the class name to AccessibleVolume, which converts the
 * slider's range to 0..100 and back.
 */
#include "ui/volume/VolumeSlider.h"

#include <cmath>

namespace
{

QAccessibleInterface* volumeFactory(const QString& className, QObject* object)
{
    // Any other class, or a non-widget, gets nullptr, so Qt's default interface is used for it.
    if (className == QLatin1String("VolumeSlider") && object && object->isWidgetType())
        return new AccessibleVolume(static_cast<VolumeSlider*>(object));
    return nullptr;
}

} // namespace

VolumeSlider::VolumeSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    // The function-local static runs the installation once, on the first slider built, however
    // many sliders follow.
    static const bool installed = [] {
        QAccessible::installFactory(volumeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

int VolumeSlider::percent() const
{
    const int range = maximum() - minimum();
    // This is the rounded share of the range: value 128 on 0..255 gives lround(50.2) = 50. An
    // empty range gives 0 instead of dividing by zero.
    return range > 0 ? int(std::lround(100.0 * (value() - minimum()) / range)) : 0;
}

AccessibleVolume::AccessibleVolume(VolumeSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{
}

VolumeSlider* AccessibleVolume::slider() const
{
    return static_cast<VolumeSlider*>(object());
}

QString AccessibleVolume::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return QStringLiteral("%1%").arg(slider()->percent());
    return QAccessibleWidget::text(t);
}

void* AccessibleVolume::interface_cast(QAccessible::InterfaceType type)
{
    // Answering for ValueInterface lets screen readers use currentValue and setCurrentValue.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant AccessibleVolume::currentValue() const
{
    return slider()->percent();
}

void AccessibleVolume::setCurrentValue(const QVariant& value)
{
    VolumeSlider* s = slider();
    const double percent = std::clamp(value.toDouble(), 0.0, 100.0);
    // The percent is clamped and then mapped back: 50 on 0..255 gives 0 + lround(127.5) = 128.
    s->setValue(s->minimum() + int(std::lround(percent * (s->maximum() - s->minimum()) / 100.0)));
}
