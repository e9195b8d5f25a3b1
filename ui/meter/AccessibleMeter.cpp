/*
 * Exposes the level meter to screen readers. A factory, registered once, gives Qt an
 * AccessibleMeter for each LevelMeter widget. That object answers name and description queries
 * with text built from the meter's current MeterReading. It also offers a read-only value
 * interface in whole dB. The text is built again on each query, so nothing goes stale between
 * meter updates.
 */
#include "ui/meter/AccessibleMeter.h"
#include "ui/meter/LevelMeter.h"

#include <QCoreApplication>

#include <cmath>

namespace
{

// A level as the meter's scale shows it, in whole dB; silence is the bottom of the scale.
double decibels(float level)
{
    // Example: level 0.25 gives 20·log10(0.25) ≈ −12.04, which rounds to −12. A level of 0 or
    // below takes MinimumDb directly, because log10(0) is undefined. The max then raises anything
    // quieter than −60 to −60.
    const double db = level > 0 ? 20.0 * std::log10(double(level)) : MeterReading::MinimumDb;
    return std::round(std::max(db, MeterReading::MinimumDb));
}

QString dbText(float level)
{
    const double db = decibels(level);
    // A real minus sign, as the figures are read out.
    return (db < 0 ? QStringLiteral("\u2212") : QString()) + QString::number(std::abs(db));
}

QString translated(const char* source)
{
    return QCoreApplication::translate("LevelMeter", source);
}

QAccessibleInterface* meterFactory(const QString& className, QObject* object)
{
    // Qt queries the factory with the widget's class name. Returning null leaves every other class
    // to other factories or to Qt's default.
    if (className == QLatin1String("LevelMeter") && object && object->isWidgetType())
        return new AccessibleMeter(static_cast<LevelMeter*>(object));
    return nullptr;
}

} // namespace

QString spokenReading(const MeterReading& reading)
{
    // With two or more channels only the first two are read out; a single channel gives one
    // figure.
    QString text =
        reading.channels() >= 2
            ? translated(QT_TRANSLATE_NOOP("LevelMeter", "左 %1 dB，右 %2 dB"))
                  .arg(dbText(reading.level(0)), dbText(reading.level(1)))
            : translated(QT_TRANSLATE_NOOP("LevelMeter", "%1 dB")).arg(dbText(reading.level(0)));
    if (reading.clipped())
        text += translated(QT_TRANSLATE_NOOP("LevelMeter", "，削波"));
    return text;
}

AccessibleMeter::AccessibleMeter(LevelMeter* meter)
    : QAccessibleWidget(meter, QAccessible::ProgressBar)
{
}

const LevelMeter* AccessibleMeter::meter() const
{
    return static_cast<const LevelMeter*>(object());
}

QString AccessibleMeter::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return translated(QT_TRANSLATE_NOOP("LevelMeter", "电平"));
    case QAccessible::Value:
    case QAccessible::Description:
        return spokenReading(meter()->reading());
    default:
        return QAccessibleWidget::text(t);
    }
}

void* AccessibleMeter::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant AccessibleMeter::currentValue() const
{
    const MeterReading& reading = meter()->reading();
    // Starting at 0 means silent channels give MinimumDb through decibels.
    float loudest = 0;
    for (int c = 0; c < reading.channels(); ++c)
        loudest = std::max(loudest, reading.level(c));
    return decibels(loudest);
}

QVariant AccessibleMeter::maximumValue() const
{
    return 0.0;
}

QVariant AccessibleMeter::minimumValue() const
{
    return MeterReading::MinimumDb;
}

QVariant AccessibleMeter::minimumStepSize() const
{
    return 1.0;
}

void AccessibleMeter::install()
{
    // The function-local static runs the lambda once, so building many meters registers the
    // factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(meterFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
