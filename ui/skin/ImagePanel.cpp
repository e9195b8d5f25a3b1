/*
 * Shows a fixed-size, mouse-transparent picture or clears it, and makes the 8 by 8 green play
 * square.
 */
#include "ui/skin/ImagePanel.h"

TsuiImagePanel::TsuiImagePanel(const QPixmap& picture, QWidget* parent)
    : QLabel(parent), picture_(picture)
{
    setFixedSize(picture_.size());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The panel starts out cleared.
    setTransparent(true);
}

void TsuiImagePanel::setTransparent(bool transparent)
{
    transparent_ = transparent;
    if (transparent)
        clear();
    else
        setPixmap(picture_);
}

QPixmap playIndicatorPicture()
{
    QPixmap green(8, 8);
    green.fill(QColor(0, 255, 0));
    return green;
}
