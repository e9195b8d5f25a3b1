/*
 * Paints and drives the skinned frame of a frameless window: background, gradient title bar, icon
 * or record mark, caption and border, all taken from a FrameStyle. It owns the title buttons, an
 * optional menu bar and nine resize handles, and moves the window when the title bar is dragged.
 * setUIStyle and resizeEvent both run applyStyleToWindow and placeChrome, so the window's mask and
 * minimum width and the positions of buttons, menu bar and handles follow every style or size
 * change. The frame only acts on its parent when that parent is a top-level window.
 */
#include "ui/skin/SkinForm.h"
#include "ui/skin/ResizeHandle.h"
#include "ui/skin/TitleButton.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace
{

constexpr int ControlBoxSize = 14;
constexpr int TitleFontPixels = 11;
constexpr int ResizeEdgeWidth = 4;
// Side handles are 4 px deep; the corner squares are 8 px, and side strips stop where the corners
// begin.
constexpr int ResizeCornerSize = 8;
constexpr int SizeGripSize = 14;
const QColor SizeGripDots(0x80, 0x80, 0x80);

// Where a resize handle sits on a frame of the given size: strips along the sides, squares
// in the corners.
QRect resizeHandleRect(Qt::Edges edges, QSize frame)
{
    const bool corner =
        (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
    // E.g. on a 620×380 frame, the left edge gets QRect(0, 8, 4, 364), and the bottom-right corner
    // gets QRect(612, 372, 8, 8).
    const int depth = corner ? ResizeCornerSize : ResizeEdgeWidth;
    // Along one axis: at the near side, at the far side, or between the corners.
    const auto span = [&](Qt::Edge nearEdge, Qt::Edge farEdge, int length) {
        if (edges & nearEdge)
            return std::pair{0, depth};
        if (edges & farEdge)
            return std::pair{length - depth, depth};
        return std::pair{ResizeCornerSize, length - 2 * ResizeCornerSize};
    };
    const auto [x, width] = span(Qt::LeftEdge, Qt::RightEdge, frame.width());
    const auto [y, height] = span(Qt::TopEdge, Qt::BottomEdge, frame.height());
    return QRect(x, y, width, height);
}

QString menuStyleSheet(const FrameStyle& s)
{
    // Popup items are laid out from the item height: an 11 px font plus equal padding.
    const int itemPadding = qMax(0, (s.menuItemHeight - 13) / 2);
    return QStringLiteral(
               "QMenuBar { background: %1; border: none; }"
               "QMenuBar::item { background: transparent; padding: 1px 7px; color: black; }"
               "QMenuBar::item:selected, QMenuBar::item:pressed { background: %2; color: %3; }"
               "QMenu { background: white; border: 1px solid %4; }"
               "QMenu::item { padding: %5px 24px %5px 32px; color: black; }"
               "QMenu::item:selected { background: %2; color: %3; }"
               "QMenu::separator { height: %6px; }")
        .arg(s.background.name(), s.menuHighlight.name(), s.menuHighlightText.name(),
             s.border.name())
        .arg(itemPadding)
        .arg(s.menuSeparatorHeight);
}

} // namespace

TsuiForm::TsuiForm(QWidget* parent, TitleButtons buttons) : QWidget(parent)
{
    setObjectName(QStringLiteral("sFrmMain"));
    // Only CloseMinimise creates a minimise button; the close button always exists, and
    // placeChrome and captionRect use it without a check.
    if (buttons == TitleButtons::CloseMinimise) {
        minimise_ = new TitleButton(TitleButton::Glyph::Minimise, this);
        minimise_->setObjectName(QStringLiteral("minimiseButton"));
        connect(minimise_, &QAbstractButton::clicked, this, &TsuiForm::minimiseClicked);
    }
    close_ = new TitleButton(TitleButton::Glyph::Close, this);
    close_->setObjectName(QStringLiteral("closeButton"));
    connect(close_, &QAbstractButton::clicked, this, &TsuiForm::closeClicked);
    for (Qt::Edges edges :
         {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
          Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
          Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
        resizeHandles_.append(new ResizeHandle(edges, this));
    // A second bottom-right handle, drawn as the size grip; it must stay last in the list, because
    // placeResizeHandles finds it there.
    auto* grip = new ResizeHandle(Qt::BottomEdge | Qt::RightEdge, this);
    grip->setObjectName(QStringLiteral("sizeGrip"));
    grip->showGrip(SizeGripDots);
    resizeHandles_.append(grip);
    // The default style is applied last, once the buttons and handles that setUIStyle positions
    // exist.
    setUIStyle(style_);
}

void TsuiForm::setCaption(const QString& caption)
{
    caption_ = caption;
    // The top-level window's title follows the caption, so the system shows the same text; only
    // the title bar area is repainted.
    window()->setWindowTitle(caption);
    update(titleBarRect());
}

void TsuiForm::setUIStyle(const FrameStyle& style)
{
    style_ = style;
    QPalette pal = palette();
    // Children that fill from the palette get the frame's colour, while the frame paints its own
    // background in paintEvent.
    pal.setColor(QPalette::Window, style_.background);
    setPalette(pal);
    setAutoFillBackground(false);
    for (TitleButton* b : {minimise_, close_}) {
        if (b)
            b->setColours(style_.titleText, style_.titleBottom);
    }
    if (menu_)
        menu_->setStyleSheet(menuStyleSheet(style_));
    applyStyleToWindow();
    placeChrome();
    update();
}

void TsuiForm::setMenu(QMenuBar* menu)
{
    menu_ = menu;
    // The menu bar is reparented and kept non-native, so it stays inside the frame even on
    // platforms with a global menu bar; the pointer must not be null.
    menu_->setParent(this);
    menu_->setNativeMenuBar(false);
    menu_->setStyleSheet(menuStyleSheet(style_));
    placeChrome();
    menu_->show();
}

QRect TsuiForm::titleBarRect() const
{
    const int b = style_.borderWidth;
    // E.g. a 620 px wide frame with a 1 px border gives QRect(1, 1, 618, TitleBarHeight).
    return QRect(b, b, width() - 2 * b, TitleBarHeight);
}

bool TsuiForm::windowResizable() const
{
    const QWidget* w = parentWidget();
    // A window whose minimum and maximum sizes are equal counts as fixed, and gets no handles and
    // no minimum width from the style.
    return w && w->isWindow() && w->minimumSize() != w->maximumSize();
}

void TsuiForm::applyStyleToWindow()
{
    QWidget* w = parentWidget();
    if (!w || !w->isWindow())
        return;
    if (windowResizable()) // a window of one size keeps it
        w->setMinimumWidth(style_.minimumWidth);
    if (style_.cornerRadius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(w->rect()), style_.cornerRadius, style_.cornerRadius);
        // The window itself is cut to the rounded rectangle, turned into an integer polygon, so
        // pointer events outside the corners do not reach it.
        w->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        w->clearMask();
    }
}

void TsuiForm::placeChrome()
{
    const QRect title = titleBarRect();
    // Buttons are centred vertically in the title bar; the close button sits 3 px in from its
    // right end and the minimise button 2 px to its left.
    const int y = title.top() + (title.height() - TitleButton::Size) / 2;
    int x = title.right() - 3 - TitleButton::Size;
    close_->move(x, y);
    if (minimise_)
        minimise_->move(x - TitleButton::Size - 2, y);
    // The menu bar sits directly under the title bar, spanning the same width.
    if (menu_)
        menu_->setGeometry(title.left(), title.bottom() + 1, title.width(), MenuBarHeight);
    placeResizeHandles();
}

void TsuiForm::placeResizeHandles()
{
    const bool resizable = windowResizable();
    for (ResizeHandle* handle : resizeHandles_) {
        // On a fixed-size window the handles are hidden but still placed, so they are in the right
        // spot if the limits change.
        handle->setVisible(resizable);
        handle->setGeometry(resizeHandleRect(handle->edges(), size()));
        handle->raise(); // over the controls, which are added after the frame
    }
    // The grip stays clear of the rounded corner the window's mask cuts away.
    ResizeHandle* grip = resizeHandles_.last();
    // E.g. a 1 px border and a 10 px corner radius give an inset of 1 + 3 = 4, placing the 14 px
    // grip at (w − 18, h − 18).
    const int inset = style_.borderWidth + style_.cornerRadius * 3 / 10;
    grip->setGeometry(width() - inset - SizeGripSize, height() - inset - SizeGripSize, SizeGripSize,
                      SizeGripSize);
}

void TsuiForm::resizeEvent(QResizeEvent*)
{
    // The mask is rebuilt on each resize because it is cut from the window's current size.
    applyStyleToWindow();
    placeChrome();
}

void TsuiForm::showEvent(QShowEvent* event)
{
    // Size limits may change between construction and showing, so the handles are shown or hidden
    // again here.
    placeResizeHandles();
    QWidget::showEvent(event);
}

void TsuiForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), style_.background);
    paintTitleBar(p);
    if (style_.borderWidth > 0) {
        // Half the pen width is inset, so the whole border line falls inside the frame;
        // antialiasing is used only with rounded corners, so straight borders stay sharp.
        const qreal half = style_.borderWidth / 2.0;
        p.setRenderHint(QPainter::Antialiasing, style_.cornerRadius > 0);
        p.setPen(QPen(style_.border, style_.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), style_.cornerRadius,
                          style_.cornerRadius);
    }
}

void TsuiForm::paintTitleBar(QPainter& p) const
{
    const QRect title = titleBarRect();
    QLinearGradient gradient(title.topLeft(), title.bottomLeft());
    gradient.setColorAt(0, style_.titleTop);
    gradient.setColorAt(1, style_.titleBottom);
    p.fillRect(title, gradient);

    // The control box: the window's icon, or a record mark when it has none.
    const QRect box = controlBoxRect();
    const QIcon icon = window()->windowIcon();
    if (!icon.isNull()) {
        icon.paint(&p, box);
    } else {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(style_.titleText, 1));
        p.setBrush(QColor(0xd8, 0x2a, 0x2a));
        p.drawEllipse(QRectF(box).adjusted(2, 2, -2, -2));
        p.restore();
    }

    p.setFont(captionFont());
    p.setPen(style_.titleText);
    const QRect text = captionRect();
    // The caption is elided at the right to fit between the control box and the title buttons.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(caption_, Qt::ElideRight, text.width()));
}

QRect TsuiForm::controlBoxRect() const
{
    const QRect title = titleBarRect();
    return QRect(title.left() + 4, title.top() + (title.height() - ControlBoxSize) / 2,
                 ControlBoxSize, ControlBoxSize);
}

QRect TsuiForm::captionRect() const
{
    const QRect title = titleBarRect();
    // The caption begins 6 px to the right of the control box and ends 4 px before the leftmost
    // title button.
    const int left = controlBoxRect().right() + 6;
    const int right = minimise_ ? minimise_->x() : close_->x();
    return QRect(left, title.top(), right - left - 4, title.height());
}

QFont TsuiForm::captionFont() const
{
    QFont f = font();
    f.setPixelSize(TitleFontPixels);
    return f;
}

void TsuiForm::mousePressEvent(QMouseEvent* event)
{
    // Only left presses inside the title bar start a move; all other presses go to the base class.
    if (event->button() != Qt::LeftButton || !titleBarRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    QWindow* handle = window()->windowHandle();
    // The system move is preferred; if it is not available, the frame moves the window itself on
    // each mouse move.
    if (handle && handle->startSystemMove())
        return;
    dragging_ = true;
    // The offset from the window's top-left is kept, so the same point of the title bar stays
    // under the pointer.
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TsuiForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    window()->move(event->globalPosition().toPoint() - dragOffset_);
}

void TsuiForm::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}
