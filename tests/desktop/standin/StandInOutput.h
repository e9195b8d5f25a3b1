#pragma once

#include <QString>

#include <cstdio>

// One line of what a stand-in service saw, on its standard output for the test that runs it.
inline void report(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}
