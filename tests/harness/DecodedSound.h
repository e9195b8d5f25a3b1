#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A sound file as libsndfile decodes it: the length its header states and the first channel
// of what it decodes to.
struct DecodedSound {
    bool opened = false;
    int rate = 0;
    qint64 declared = 0; // the stated length in frames; the largest qint64 when it states none
    QList<double> first;
    qint64 frames() const { return first.size(); }
    double seconds() const { return rate ? double(first.size()) / rate : 0; }
};

DecodedSound decodeSound(const QString& fileName);
