#pragma once

#include <QString>
#include <QStringList>

// The sections every help page has, by the ids of their headings: what the program does,
// recording, pausing and stopping, the hot keys, the qualities, where recordings go, the skins,
// the volume, the encoder, the settings file and what to do when recording fails.
QStringList helpSectionIds();

// What is wrong with a help page: a missing or unreadable file, a section without its heading,
// a file it refers to (style sheet, picture, the other language's page) that is not there.
// Empty when the page is whole.
QStringList helpPageFaults(const QString& pagePath);
