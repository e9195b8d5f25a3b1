/*
 * Implements the edge and corner resize handles. The cursor shape follows from the edges. A left
 * press first asks the platform window to resize itself. When that fails, the handle records the
 * pointer and window geometry at the press and, on each move until release, sets the window to
 * resizedGeometry of the total drag.
 */
#include "ui/skin/ResizeHandle.h"
#include "ui/skin/ResizeGeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace
{

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left and bottom-right corners take the falling diagonal cursor; the other two
        // corners take the rising one.
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    // A single edge: left or right gives the horizontal cursor, top or bottom the vertical one.
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

ResizeHandle::ResizeHandle(Qt::Edges edges, QWidget* parent) : QWidget(parent), edges_(edges)
{
    setCursor(cursorFor(edges));
    setAttribute(Qt::WA_NoSystemBackground);
}

void ResizeHandle::showGrip(const QColor& colour)
{
    gripColour_ = colour;
    update();
}

void ResizeHandle::paintEvent(QPaintEvent*)
{
    if (!gripColour_.isValid())
        return;
    // Three rows of dots falling towards the corner, as desktop size grips have them.
    QPainter p(this);
    const int step = 4;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i <= row; ++i) {
            // Row 0 is one dot at (w−4, h−4); row 2 runs from (w−12, h−4) to (w−4, h−12), so the
            // dots form a triangle in the bottom-right corner.
            const int x = width() - step * (row - i + 1);
            const int y = height() - step * (i + 1);
            p.fillRect(x, y, 2, 2, gripColour_);
        }
    }
}

void ResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QWindow* handle = window()->windowHandle();
    // When the system takes over the resize, the handle tracks nothing and its move events do
    // nothing.
    if (handle && handle->startSystemResize(edges_))
        return;
    resizing_ = true;
    pressedAt_ = event->globalPosition().toPoint();
    startGeometry_ = window()->geometry();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!resizing_)
        return QWidget::mouseMoveEvent(event);
    QWidget* w = window();
    // The drag is measured from the press, not from the last move, so the limits apply to the
    // total and small steps do not add up.
    w->setGeometry(resizedGeometry(startGeometry_, edges_,
                                   event->globalPosition().toPoint() - pressedAt_, w->minimumSize(),
                                   w->maximumSize()));
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    resizing_ = false;
    QWidget::mouseReleaseEvent(event);
}
