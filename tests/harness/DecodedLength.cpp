/*
 * Counts frames by reading the whole file through libsndfile in 4096-frame blocks rather than
 * trusting the header, then converts: 88200 frames at 44100 Hz give 2000 ms.
 */
#include "tests/harness/DecodedLength.h"

#include <QFile>

#include <sndfile.h>

#include <vector>

double decodedMilliseconds(const QString& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    std::vector<short> buffer(size_t(4096 * info.channels));
    qint64 frames = 0;
    for (sf_count_t n; (n = sf_readf_short(file, buffer.data(), 4096)) > 0;)
        frames += n;
    sf_close(file);
    return 1000.0 * double(frames) / info.samplerate;
}
