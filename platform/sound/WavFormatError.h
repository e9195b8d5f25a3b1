#pragma once

#include <stdexcept>

// A file is not a WAV this program can use; the message says what is wrong with it.
class EWavFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
