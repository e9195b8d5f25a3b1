// The length readers of the recordings list, fed whatever a file in the recordings folder may
// hold: they answer a length inside what the file's figures allow, or none, and never read
// outside what they were given.

#include "fuzz/FuzzCheck.h"
#include "platform/recordings/SoundFileLength.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (auto reader : {wavLength, flacLength, oggLength, mpegLength}) {
        QBuffer file;
        file.setData(bytes);
        file.open(QIODevice::ReadOnly);
        if (const auto length = reader(file)) {
            fuzzCheck(length->rate > 0, "a rate");
            fuzzCheck(length->frames >= 0, "no negative length");
            fuzzCheck(length->milliseconds() >= 0, "milliseconds without overflow");
        }
    }
    return 0;
}
