#include "ui/skin/FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusMark::FocusMark(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusMark::follow(QWidget* focused)
{
    if (marked_)
        marked_->removeEventFilter(this);
    marked_ = focused && focused != window() && focused->window() == window() ? focused : nullptr;
    if (!marked_) {
        hide();
        return;
    }
    marked_->installEventFilter(this);
    place();
}

// Over the control, in the window's coordinates: the mark's parent is the window itself.
void FocusMark::place()
{
    if (!marked_ || !marked_->isVisible()) {
        hide();
        return;
    }
    setGeometry(QRect(marked_->mapTo(parentWidget(), QPoint(0, 0)), marked_->size()));
    raise();
    show();
    update();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == marked_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*)
{
    // A line in the mark's colour with a light one inside it: seen on light and dark faces.
    QPainter p(this);
    p.setPen(Colour);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.setPen(QColor(255, 255, 255, 160));
    p.drawRect(rect().adjusted(2, 2, -3, -3));
}
