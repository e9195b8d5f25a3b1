#pragma once

#include <stdexcept>

// The system refused to store a value; the message names it: "Failed to set data for 'Quality'".
class ERegistryException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
