/*
 * Draws a fixed-size title-bar button as a rounded face with either a cross or a bottom bar.
 * setColours recolours it, and its screen-reader name follows the language.
 */
#include "ui/skin/TitleButton.h"

#include <QEvent>
#include <QPainter>

TitleButton::TitleButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph)
{
    setFixedSize(Size, Size);
    // With NoFocus it never takes keyboard focus, so clicking it leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    nameForScreenReaders();
}

// It shows only a glyph: a screen reader says what it does.
void TitleButton::nameForScreenReaders()
{
    setAccessibleName(glyph_ == Glyph::Close ? tr("关闭") : tr("最小化"));
}

void TitleButton::changeEvent(QEvent* event)
{
    // The name comes from tr, so it is fetched again whenever the translation changes.
    if (event->type() == QEvent::LanguageChange)
        nameForScreenReaders();
    QAbstractButton::changeEvent(event);
}

void TitleButton::setColours(const QColor& glyph, const QColor& face)
{
    glyphColour_ = glyph;
    faceColour_ = face;
    update();
}

void TitleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor face = faceColour_;
    if (isDown())
        face = face.darker(120);
    else if (underMouse())
        face = face.lighter(115);
    // The outline contrasts with the glyph: a dark glyph (lightness under 128) gets an outline 2.5
    // times lighter, and a light one gets factor 80, which darkens it.
    p.setPen(QPen(glyphColour_.lighter(glyphColour_.lightness() < 128 ? 250 : 80), 1));
    p.setBrush(face);
    p.drawRoundedRect(box, 3, 3);

    p.setPen(QPen(glyphColour_, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The glyph sits 4 pixels inside the face: on the 15-pixel button that leaves a 6-pixel
    // square.
    const QRectF g = box.adjusted(4, 4, -4, -4);
    if (glyph_ == Glyph::Close) {
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.topRight(), g.bottomLeft());
    } else {
        p.drawLine(QPointF(g.left(), g.bottom()), QPointF(g.right(), g.bottom()));
    }
}
