/*
 * Keeps the window's controls in step with a RecordingSession, in both directions. The session's
 * signals enable buttons, run or stop the clock timer, and fill the labels, the path box, the
 * recorded list, the playing panel and the error box. The path box and the base edit send their
 * text back to the session. The base edit's counter lives in its dynamic "tag" property, so an
 * event filter forwards changes to it. The constructor wires everything first, then pushes the
 * controls' present file, base and counter into the session and shows its current state, so the
 * session starts from what the window shows.
 */
#include "app/SessionView.h"
#include "ui/Tag.h"
#include "ui/skin/ImagePanel.h"

#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace
{
using State = RecordingSession::State;

// Which buttons each state offers, and whether the clock runs.
struct StateView {
    State state;
    bool record;
    bool pause;
    bool stop;
    // Whether the one-second timer runs in this state. showState starts the timer only when it is
    // not already active, so moving between two running states does not shift its ticks.
    bool clock;
};
// clang-format off
constexpr StateView StateViews[] = {
    // state                   record  pause  stop   clock
    {State::Idle,               true,  false, false, false},
    {State::Recording,          false, true,  true,  true},
    {State::Paused,             false, true,  true,  false},
    {State::WaitingForNextFile, false, true,  true,  true},
    {State::Failed,             false, true,  true,  false}, // Stop or Record ends it
};
// clang-format on

void showText(QLineEdit* edit, const QString& text)
{
    // Setting the text only when it differs avoids firing textChanged, which is wired back to
    // RecordingSession::setCurrentFile, when the session reports the file the box already holds.
    if (edit->text() != text)
        edit->setText(text);
}
} // namespace

SessionView::SessionView(RecordingSession& session, Controls controls)
    : session_(session), c_(std::move(controls))
{
    RecordingSession* s = &session_;
    connect(s, &RecordingSession::stateChanged, this, &SessionView::showState);
    connect(s, &RecordingSession::elapsedChanged, c_.clock, [clock = c_.clock](int seconds) {
        setTag(clock, seconds);
        // The restart happens only while the clock runs, so a count reset to zero never starts an
        // idle or paused clock.
        if (seconds == 0 && clock->isActive())
            clock->start(); // a new recording: its first second is a whole one
    });
    connect(s, &RecordingSession::clockTextChanged, c_.elapsed, &QLabel::setText);
    connect(s, &RecordingSession::captionChanged, this, c_.setCaption);
    connect(s, &RecordingSession::currentFileChanged, c_.currentFile,
            [edit = c_.currentFile](const QString& file) { showText(edit, file); });
    connect(s, &RecordingSession::fileCompleted, c_.recorded, &QPlainTextEdit::appendPlainText);
    connect(s, &RecordingSession::counterChanged, c_.base,
            [base = c_.base](int counter) { setTag(base, counter); });
    connect(s, &RecordingSession::playingChanged, c_.playing,
            [panel = c_.playing](bool playing) { panel->setTransparent(!playing); });
    connect(s, &RecordingSession::recordError, this, &SessionView::showRecordError);

    // These are the user's edits flowing back to the session. The guard in showText ends the round
    // trip once both sides hold the same text.
    connect(c_.currentFile, &QLineEdit::textChanged, s, &RecordingSession::setCurrentFile);
    connect(c_.base, &QLineEdit::textChanged, s, &RecordingSession::setOutputBase);
    // The counter is read from the dynamic "tag" property, whose changes Qt delivers as
    // DynamicPropertyChange events, which eventFilter picks up.
    c_.base->installEventFilter(this);
    // These pushes must come after the connects above and before showState, so the first state
    // shown matches what the session was given.
    session_.setCurrentFile(c_.currentFile->text());
    session_.setOutputBase(c_.base->text());
    session_.setCounter(tag(c_.base));
    showState(session_.state());
}

bool SessionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == c_.base && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "tag")
        session_.setCounter(tag(c_.base));
    // The event is only observed here, never consumed: the base class's answer is returned
    // unchanged.
    return QObject::eventFilter(watched, event);
}

void SessionView::showState(RecordingSession::State state)
{
    // A state that is not in the table leaves the buttons and the clock as they were.
    for (const StateView& view : StateViews) {
        if (view.state != state)
            continue;
        c_.record->setEnabled(view.record);
        c_.pause->setEnabled(view.pause);
        c_.stop->setEnabled(view.stop);
        if (!view.clock)
            c_.clock->stop();
        else if (!c_.clock->isActive())
            c_.clock->start();
    }
}

void SessionView::showRecordError()
{
    QMessageBox::critical(c_.dialogParent, QStringLiteral("Error"),
                          QStringLiteral("Init device Error, please rerun this program！"));
    // QMessageBox::critical blocks until the user closes the box, so the session hears of it only
    // after that.
    session_.recordErrorClosed();
}
