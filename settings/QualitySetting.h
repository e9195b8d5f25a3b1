#pragma once

#include "recording/WavHeader.h"

// The quality the window starts with, from the code stored under "Quality": 1 is High, 2 is
// Mid, and everything else (3, 0 when nothing is stored, any other number) is Low.
constexpr QualityPreset restoredQuality(int storedCode)
{
    switch (storedCode) {
    case 1:
        return HighQuality;
    case 2:
        return MidQuality;
    default:
        return LowQuality;
    }
}
