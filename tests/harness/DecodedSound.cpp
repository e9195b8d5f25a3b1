/*
 * Opens the file with libsndfile, keeps its rate and header frame count, then reads 4096-frame
 * float blocks and keeps each frame's first interleaved sample; an unopenable file gives opened
 * false.
 */
#include "tests/harness/DecodedSound.h"

#include <QFile>

#include <sndfile.h>

#include <vector>

DecodedSound decodeSound(const QString& fileName)
{
    DecodedSound d;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file)
        return d;
    d.opened = true;
    d.rate = info.samplerate;
    d.declared = info.frames;
    std::vector<float> block(4096 * size_t(info.channels));
    for (sf_count_t n; (n = sf_readf_float(file, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < n; ++i)
            d.first.append(block[size_t(i) * size_t(info.channels)]);
    sf_close(file);
    return d;
}
