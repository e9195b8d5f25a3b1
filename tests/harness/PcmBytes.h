#pragma once

#include <QByteArray>

#include <initializer_list>

// Samples as a recording stores them, for tests that hand-make a block of sound.
// 16-bit signed little-endian.
inline QByteArray pcm16(std::initializer_list<int> samples)
{
    QByteArray bytes;
    for (int s : samples) {
        bytes.append(char(s & 0xff));
        bytes.append(char((s >> 8) & 0xff));
    }
    return bytes;
}

// 8-bit unsigned (silence at 128).
inline QByteArray pcm8(std::initializer_list<int> samples)
{
    QByteArray bytes;
    for (int s : samples)
        bytes.append(char(s));
    return bytes;
}
