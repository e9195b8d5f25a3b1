#pragma once

#include <QtGlobal>

#include <optional>

class QIODevice;

// How long a sound file plays, read from its headers alone (nothing is decoded): the frames
// a decoder gives and the rate they play at.
struct SoundLength {
    qint64 frames = 0;
    int rate = 0;
    qint64 milliseconds() const // rounded; whole seconds first, so no length overflows
    {
        return rate > 0 ? frames / rate * 1000 + (frames % rate * 1000 + rate / 2) / rate : 0;
    }
};

// Each reader looks at a file opened for reading (random access) and answers nothing when
// the file is not of its kind, is cut short before the figures it needs, or declares none.
// WAV: the data chunk's size (cut to what the file holds; a size not yet written counts the
// bytes that follow) over the block size.
std::optional<SoundLength> wavLength(QIODevice& file);
// FLAC: the total samples of STREAMINFO (none when the encoder left it 0).
std::optional<SoundLength> flacLength(QIODevice& file);
// Ogg Opus and Ogg Vorbis: the last page's granule position, less Opus's pre-skip; Opus at
// 48 kHz, Vorbis at the rate of its identification header.
std::optional<SoundLength> oggLength(QIODevice& file);
// MPEG audio (MP3): the frame count of a Xing/Info or VBRI header (less LAME's encoder delay
// and padding where it tells them), else the bytes of audio over the first frame's length.
std::optional<SoundLength> mpegLength(QIODevice& file);
