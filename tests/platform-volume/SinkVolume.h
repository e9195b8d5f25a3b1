#pragma once

#include "tests/harness/PulseServer.h"

#include <QList>

// The per-channel volumes of a sink of the test's server, as pactl shows and sets them.
inline const QString testSink = QStringLiteral("sonvelle_out");

QList<quint32> sinkVolume(const PulseServer& server,
                          const QString& sink = testSink); // empty: unreadable
bool setSinkVolume(const PulseServer& server, const QList<quint32>& volumes,
                   const QString& sink = testSink);
