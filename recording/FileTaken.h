#pragma once

#include "recording/FileError.h"

// The file could not be created because something already stands at its name: a file, a
// directory or a symbolic link (dangling or not). The next name may be free.
class EFileTaken : public EFileError
{
public:
    using EFileError::EFileError;
};
