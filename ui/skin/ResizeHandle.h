#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// An invisible strip along an edge (or a square at a corner) of a frameless window: the
// pointer takes the resize shape over it, and dragging it resizes the window within the
// window's size limits. The system resizes the window where it can; elsewhere the handle
// follows the pointer itself. The bottom-right one can be drawn as a size grip.
class ResizeHandle : public QWidget
{
    Q_OBJECT
public:
    ResizeHandle(Qt::Edges edges, QWidget* parent);

    Qt::Edges edges() const { return edges_; }
    // Draws the grip's dots in the given colour (nothing is drawn by default).
    void showGrip(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges edges_;
    QColor gripColour_;
    bool resizing_ = false;
    QPoint pressedAt_;
    QRect startGeometry_;
};
