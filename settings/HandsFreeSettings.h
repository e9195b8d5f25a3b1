#pragma once

#include "recording/RecordingRules.h"

// The stored rules of recording without a hand on the keys, as dwords beside the other
// settings: SplitMinutes and SplitMegabytes (0: off); VoiceActivated (0/1), VoiceStartLevel
// (decibels below full scale), VoiceStopSeconds, PreRollSeconds (0-30) and VoiceEachFile (0/1).
// A missing, unreadable or out-of-range value reads as its default (VoiceRule's, 0 for the
// split); a write the system refuses throws ERegistryException.
[[nodiscard]] SplitRule storedSplitRule();
void storeSplitRule(const SplitRule& rule);
[[nodiscard]] VoiceRule storedVoiceRule();
void storeVoiceRule(const VoiceRule& rule);
