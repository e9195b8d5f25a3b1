#pragma once

#include <QString>

#include <memory>

// A new file beside its target under a hidden temporary name, created exclusively. It takes
// the target's name only once it is complete and on disk; dropped before that, it is removed,
// so a failed or cancelled conversion leaves nothing behind.
class TemporaryOutput
{
public:
    static std::unique_ptr<TemporaryOutput> create(const QString& target, QString* error);
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    int fd() const { return fd_; }
    QString path() const { return path_; }

    // Flushes the file to disk and names it the target, or the first free numbered name
    // after it when that is taken ("a.mp3", "a1.mp3", "a2.mp3"...); an existing file is never
    // replaced. The name given, or empty with *error set.
    [[nodiscard]] QString commit(QString* error);

private:
    TemporaryOutput(QString target, QString path, int fd);

    QString target_;
    QString path_;
    int fd_;
};

// target's name with n before its extension ("dir/a.mp3", 2 -> "dir/a2.mp3"); target for 0.
QString numberedName(const QString& target, int n);
