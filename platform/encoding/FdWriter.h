#pragma once

#include <QString>

#include <cstdint>

// Writes to a file descriptor in full and remembers the first failure, for encoders that
// only log a short write.
class FdWriter
{
public:
    explicit FdWriter(int fd) : fd_(fd) {}
    int fd() const { return fd_; }
    bool write(const void* data, int64_t size);
    bool failed() const { return error_ != 0; }
    QString failure() const; // "写入失败：…"

private:
    int fd_;
    int error_ = 0;
};
