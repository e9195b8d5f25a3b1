#pragma once

#include "platform/desktop/DesktopNotifier.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// A word on the desktop when a recording is saved or fails while the window is not in front
// (its caption says it otherwise), with actions to play the file and to open its folder.
class RecordingNotices : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> windowInFront;             // has the focus and is not minimised
        std::function<void(const QString& file)> play;   // the window's Play of that file
        std::function<void(const QUrl& folder)> openUrl; // e.g. QDesktopServices::openUrl
    };

    explicit RecordingNotices(Hooks hooks, QObject* parent = nullptr);

    void recordingSaved(const QString& fileName);
    void recordingFailed(const QString& fileName, const QString& reason);

private:
    void tell(const QString& summary, const QString& fileName, const QString& detail);
    void act(const QString& key, const QString& fileName);

    Hooks hooks_;
    DesktopNotifier notifier_;
};
