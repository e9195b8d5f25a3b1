#pragma once

#include "platform/encoding/EncodeSettings.h"

#include <QMetaType>
#include <QString>

#include <atomic>
#include <functional>

struct ConversionResult {
    QString input;
    QString output; // the name written, which may be numbered when the target existed
    QString error;  // empty on success
    bool cancelled = false;
    bool ok() const { return error.isEmpty() && !cancelled; }
};
Q_DECLARE_METATYPE(ConversionResult)

// Where input converts to: beside it (outputFolder empty) or in outputFolder, with the
// format's extension in place of the input's ("rec/a.wav" -> "rec/a.mp3").
QString targetPath(const QString& input, const QString& outputFolder, TargetFormat format);

// Converts one file block by block; progress is called with the fraction done (0..1) after
// each block. The source is only read; the output appears complete under its name or not at
// all. Stops early, writing nothing, once cancel is set.
ConversionResult convertFile(const QString& input, const QString& target,
                             const EncodeSettings& settings, const std::atomic<bool>& cancel,
                             const std::function<void(double)>& progress);
