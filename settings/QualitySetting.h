#pragma once

#include "recording/QualityPreset.h"

// The quality the window starts with, from the code stored under "Quality": 1 is High, 2 is
// Mid, and everything else (3, 0 when nothing is stored, any other number) is Low.
constexpr const QualityPreset& restoredQuality(int storedCode)
{
    const QualityPreset* stored = qualityByCode(storedCode);
    return stored ? *stored : LowQuality;
}
