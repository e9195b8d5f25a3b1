#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

// Shows a file in the desktop's file manager with the file selected, through
// org.freedesktop.FileManager1.ShowItems on the session bus (asynchronous, with a time
// limit). Where no file manager answers, the file's folder goes by URL to openUrl (e.g.
// QDesktopServices::openUrl). Nothing goes through a shell.
class FileManagerItems : public QObject
{
    Q_OBJECT
public:
    explicit FileManagerItems(std::function<void(const QUrl& folder)> openUrl,
                              QObject* parent = nullptr);

    void showItem(const QString& path);

private:
    std::function<void(const QUrl&)> openUrl_;
};
