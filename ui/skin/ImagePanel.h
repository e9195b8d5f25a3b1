#pragma once

#include <QLabel>
#include <QPixmap>

// A small picture that is either shown or masked out entirely: its transparent colour is
// the picture's own colour, so "transparent" hides it.
class TsuiImagePanel : public QLabel
{
    Q_OBJECT
public:
    TsuiImagePanel(const QPixmap& picture, QWidget* parent);

    bool transparent() const { return transparent_; }
    void setTransparent(bool transparent);

private:
    QPixmap picture_;
    bool transparent_ = true;
};

// The solid green square that shows playback.
QPixmap playIndicatorPicture();
