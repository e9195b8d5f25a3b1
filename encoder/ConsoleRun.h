#pragma once

#include "encoder/CommandLine.h"

#include <atomic>
#include <cstdio>

// Converts the command line's files without a window: one line per file in the order given,
// "input -> output" on out, "input: reason" on err. Returns the exit status: 0 when every file
// converted, 1 otherwise. Setting *cancelHook (e.g. from a signal handler) cancels the rest.
int runConsole(const CommandLine& line, std::FILE* out, std::FILE* err,
               std::atomic<std::atomic<bool>*>* cancelHook = nullptr);
