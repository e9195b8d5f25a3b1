#pragma once

#include <QRect>

// Where a window goes when the given edges of it are dragged by `drag` pixels from
// `start`: the dragged edges follow the pointer, the others stay put, and the size stays
// within minimum and maximum (an edge stops where a limit is reached).
[[nodiscard]] QRect resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& drag,
                                    const QSize& minimum, const QSize& maximum);
