#pragma once

#include <QPointer>
#include <QWidget>

// The mark of the control that has the keyboard focus in a skinned window: the skinned
// controls draw no focus of their own, so this draws a frame over the focused one,
// inside its edges (nothing around it moves). It follows the focus to every control of its
// window, is transparent to the mouse and shows only while a control of the window has it.
class FocusMark : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor Colour{0x1a, 0x4f, 0xd8};

    explicit FocusMark(QWidget* window);
    QWidget* marked() const { return marked_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QPointer<QWidget> marked_;
};
