// The window for screen readers and the keyboard alone: what each control is called, the
// state of the recording told as it changes, the focus mark, Enter on buttons, F10 to the menus.
#include "app/Main.h"
#include "recording/RecordingSession.h"
#include "ui/language/KeptTranslation.h"
#include "ui/skin/FocusMark.h"
#include "ui/skin/ImagePanel.h"
#include "ui/skin/SkinForm.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>

namespace
{

// Enter and Return press a focused button of the window, as Space does.
class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                button->animateClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// What the window tells a screen reader about the recording, by the session's state.
const char* stateText(RecordingSession::State state)
{
    using State = RecordingSession::State;
    switch (state) {
    case State::Recording:
    case State::WaitingForNextFile:
        return QT_TRANSLATE_NOOP("TFrmMain", "正在录音");
    case State::Paused:
        return QT_TRANSLATE_NOOP("TFrmMain", "已暂停");
    case State::Failed:
        return QT_TRANSLATE_NOOP("TFrmMain", "录音出错");
    case State::Idle:
        break;
    }
    return QT_TRANSLATE_NOOP("TFrmMain", "空闲");
}

} // namespace

void TFrmMain::buildAccess()
{
    const auto name = [](QWidget* w, const char* source) {
        keepTranslated(w, "accessibleName", "TFrmMain", source);
    };
    name(sEdtPath, QT_TR_NOOP("录音文件名"));
    name(sMMRecorded, QT_TR_NOOP("已录的文件"));
    name(TBWavOut, QT_TR_NOOP("输出音量"));
    name(sPBWavOut, QT_TR_NOOP("输出音量"));
    name(sIPPlayStatus, QT_TR_NOOP("正在播放"));
    name(iRecTime, QT_TR_NOOP("录音时间"));
    name(sMMRecorded->verticalScrollBar(), QT_TR_NOOP("已录的文件：滚动"));
    // Each quality button is described by the label beside it.
    keepTranslated(sRBHigh, "accessibleDescription", "TFrmMain", QT_TR_NOOP("CD 音质"));
    keepTranslated(sRBMid, "accessibleDescription", "TFrmMain", QT_TR_NOOP("电话音质"));
    keepTranslated(sRBLow, "accessibleDescription", "TFrmMain", QT_TR_NOOP("网络通话音质"));
    // A read-only list: Tab goes on to the next control.
    sMMRecorded->setTabChangesFocus(true);

    new FocusMark(this);
    auto* enter = new EnterPresses(this);
    for (QAbstractButton* button : sFrmMain->findChildren<QAbstractButton*>())
        button->installEventFilter(enter);

    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        if (!sMenu->actions().isEmpty())
            sMenu->setActiveAction(sMenu->actions().constFirst());
    });

    const auto tellState = [this](RecordingSession::State state) {
        keepTranslated(this, "accessibleDescription", "TFrmMain", stateText(state));
    };
    tellState(session_->state());
    connect(session_.get(), &RecordingSession::stateChanged, this, tellState);
}
