#pragma once

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class FileManagerItems;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class RecordingCommands;
class RecordingFiles;
class RecordingSession;
class RecordingsWindow;

// The recorded files at hand: the 录音文件 window (made at its first showing) and the same
// context menu on the main window's list of this session's files, one set of commands behind
// both. The session's file being recorded is neither renamed nor trashed from either.
class RecordedFiles : public QObject
{
    Q_OBJECT
public:
    struct Controls {
        QWidget* window;        // the main window: parent of the list's dialogs
        QPlainTextEdit* list;   // the recorded files, one path a line
        QLineEdit* outputFile;  // the numbering base: its folder and name are listed
        QLineEdit* currentFile; // what Play plays: follows a rename of its file
        std::function<void(const QString&)> play;
        std::function<void(const QUrl&)> openUrl; // where no file manager shows the file
    };

    RecordedFiles(const RecordingSession& session, Controls controls);
    ~RecordedFiles() override;

    void showWindow();
    RecordingsWindow* window() const { return window_; }
    RecordingCommands& commands() { return *commands_; }

private:
    void listMenu(const QPoint& at);
    void renameFromList(const QString& path);
    void replaceLine(const QString& from, const QString& to);
    void tell(const QString& message);

    Controls c_;
    std::unique_ptr<RecordingFiles> files_;
    std::unique_ptr<FileManagerItems> fileManager_;
    std::unique_ptr<RecordingCommands> commands_;
    RecordingsWindow* window_ = nullptr;
    QSet<QString> trashedFromList_;
};
