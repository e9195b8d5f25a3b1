#pragma once

#include "recording/RecordingRules.h"

// The stored rules of recording without a hand on the keys, as dwords beside the other
// settings: SplitMinutes and SplitMegabytes (0: off). Reads give 0 for a missing or unreadable
// value; a write the system refuses throws ERegistryException.
[[nodiscard]] SplitRule storedSplitRule();
void storeSplitRule(const SplitRule& rule);
