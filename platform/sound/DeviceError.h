#pragma once

#include <stdexcept>

// A device command failed: no device open, or the file could not be opened.
class EMCIDeviceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
