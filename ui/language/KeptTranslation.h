#pragma once

class QObject;

// Texts that follow the chosen language while their window stays open. keepTranslated sets a
// property of a widget or action (its "text", "title", "accessibleName", ...) to the
// translation of a source text and remembers the source; retranslateWidgets sets every such
// property of every widget, and of their actions, again in the language now in use.
// The source goes through QT_TR_NOOP / QT_TRANSLATE_NOOP so that lupdate finds it:
//     keepTranslated(sBtnRecord, "text", "TFrmMain", QT_TR_NOOP("录音"));
// A window that sets its texts itself instead handles QEvent::LanguageChange in changeEvent.
void keepTranslated(QObject* target, const char* property, const char* context, const char* source);
void retranslateWidgets();
