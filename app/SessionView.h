#pragma once

#include "recording/RecordingSession.h"

#include <QObject>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;
class TsuiImagePanel;

// Shows a recording session in the window's controls, and hands the user's part back to it:
// the numbering base shown in the hidden base edit (its tag holds the counter, which Save-as
// resets) and the current file in the path box.
class SessionView : public QObject
{
    Q_OBJECT
public:
    struct Controls {
        QWidget* record;
        QWidget* pause;
        QWidget* stop;
        QTimer* clock;          // one tick a second while recording; its tag, the seconds
        QLabel* elapsed;        // seconds, or "Paused"
        QLineEdit* currentFile; // the file being recorded or played, full path
        QLineEdit* base;        // numbering base; its tag is the counter
        QPlainTextEdit* recorded;
        TsuiImagePanel* playing; // shown while the current file plays
        std::function<void(const QString&)> setCaption;
        QWidget* dialogParent; // of Record's error box
    };

    SessionView(RecordingSession& session, Controls controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState(RecordingSession::State state);
    void showRecordError();

    RecordingSession& session_;
    Controls c_;
};
