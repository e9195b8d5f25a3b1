#pragma once

#include "platform/sound/PulseSourceList.h"
#include "platform/sound/RecordSource.h"

#include <QList>
#include <QString>

// One radio entry of 选项 ▸ 录音来源.
struct RecordSourceChoice {
    QString objectName;
    QString text;
    RecordSource source;
    bool checked = false;
    bool operator==(const RecordSourceChoice&) const = default;
};

// The entries in their order: the default input, every input device by its description,
// a chosen device that is not among them (shown by its name as not connected), the system
// sound, and the microphone with the system sound. Exactly one is checked: the chosen one.
QList<RecordSourceChoice> recordSourceChoices(const RecordSource& chosen,
                                              const QList<SoundInput>& inputs);
