#pragma once

#include <stdexcept>

// A file could not be created or written; the message carries the system's reason.
class EFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
