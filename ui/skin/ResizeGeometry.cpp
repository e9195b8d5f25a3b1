/*
 * Computes a window's new geometry after an edge drag, resizing each axis on its own and clamping
 * its length.
 */
#include "ui/skin/ResizeGeometry.h"

namespace
{

// One dimension: the near side moves with `nearDragged`, the far side with `farDragged`.
struct Span {
    int start;
    int length;
};

Span resizedSpan(Span span, bool nearDragged, bool farDragged, int drag, int minimum, int maximum)
{
    if (!nearDragged && !farDragged)
        return span;
    // A far edge grows with a positive drag, a near edge with a negative one: length 300 with the
    // left edge dragged by +20 wants 280.
    const int wanted = span.length + (farDragged ? drag : -drag);
    const int length = qMax(minimum, qMin(maximum, wanted));
    // A dragged near side keeps the far side still: start 100, length 300 and new length 280 give
    // start 120.
    const int start = nearDragged ? span.start + span.length - length : span.start;
    return {start, length};
}

} // namespace

QRect resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& drag, const QSize& minimum,
                      const QSize& maximum)
{
    const Span x = resizedSpan({start.x(), start.width()}, edges & Qt::LeftEdge,
                               edges & Qt::RightEdge, drag.x(), minimum.width(), maximum.width());
    const Span y =
        resizedSpan({start.y(), start.height()}, edges & Qt::TopEdge, edges & Qt::BottomEdge,
                    drag.y(), minimum.height(), maximum.height());
    return QRect(x.start, y.start, x.length, y.length);
}
