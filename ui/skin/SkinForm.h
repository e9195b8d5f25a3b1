#pragma once

#include "ui/skin/FrameStyle.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QMenuBar;
class ResizeHandle;
class TitleButton;

// The skinned frame that fills a frameless window: it draws the border, the title bar with
// its control box, caption and buttons, and hosts the menu bar. Its caption is the window's
// caption. The window can be dragged by the title bar, minimised and closed from it, and,
// unless its least and greatest sizes are the same, resized by its edges and by the size
// grip in its bottom-right corner; the controls inside keep their places.
class TsuiForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TitleBarHeight = 21;
    static constexpr int MenuBarHeight = 22;

    enum class TitleButtons { CloseMinimise, CloseOnly };

    explicit TsuiForm(QWidget* parent, TitleButtons buttons = TitleButtons::CloseMinimise);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setUIStyle(const FrameStyle& style);
    const FrameStyle& uiStyle() const { return style_; }

    // Places the menu bar under the title bar; the frame takes ownership.
    void setMenu(QMenuBar* menu);
    QMenuBar* menu() const { return menu_; }

    // Where the title bar is, in the frame's coordinates.
    QRect titleBarRect() const;
    // Where the caption is written on the title bar, and in which font; a longer caption
    // is cut short with an ellipsis.
    QRect captionRect() const;
    QFont captionFont() const;

signals:
    void minimiseClicked();
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool windowResizable() const;
    void applyStyleToWindow();
    void placeChrome();
    void placeResizeHandles();
    void paintTitleBar(class QPainter& painter) const;
    QRect controlBoxRect() const;

    FrameStyle style_;
    QString caption_;
    QMenuBar* menu_ = nullptr;
    TitleButton* minimise_ = nullptr;
    TitleButton* close_ = nullptr;
    QList<ResizeHandle*> resizeHandles_; // the size grip last
    bool dragging_ = false;
    QPoint dragOffset_;
};
