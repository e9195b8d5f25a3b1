#pragma once

#include <QString>

#include <functional>

// An open file descriptor, closed when it goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    bool isValid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    [[nodiscard]] int release(); // the caller closes it from now on

private:
    int fd_ = -1;
};

// Opens fileName for reading (or reading and writing) only when it is a regular file, and
// without ever waiting: a FIFO, device, socket or directory is refused before it is opened
// (and checked again on the descriptor, should the name change in between). For writing a
// final symbolic link is refused too; for reading it is followed to what it names. The descriptor
// returned blocks as usual and closes on exec. On failure it is invalid and *error says why.
[[nodiscard]] FileDescriptor openRegularFile(const QString& fileName, bool forWriting,
                                             QString* error);

// For tests only: runs with the file's name between the look at the name and its opening,
// where another program could put something else at the name. Empty (as it starts) runs nothing.
void setBetweenLookAndOpen(std::function<void(const QString& fileName)> hook);
