#pragma once

#include <QHBoxLayout>
#include <QWidget>

// A new widget with the object name the tests find it by.
template <typename T, typename... Args> T* named(const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The layout of a row of controls without margins of its own.
inline QHBoxLayout* rowIn(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
