#pragma once

#include <QObject>
#include <QVariant>

// Several controls carry an integer of state alongside what they show: the numbering counter
// on the hidden base-path edit, the elapsed seconds on the recording timer.
inline int tag(const QObject* object)
{
    return object->property("tag").toInt();
}
inline void setTag(QObject* object, int value)
{
    object->setProperty("tag", value);
}
