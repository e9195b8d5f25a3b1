#pragma once

#include <QString>

// The languages of the program's texts. They are written in Simplified Chinese; the English
// ones come from the translation embedded in the program (translations/sonvelle_en.ts).
// Languages go by their stored codes: "" and "zh_CN" are Chinese, "en" is English.
namespace Translations
{

inline const QString Chinese = QStringLiteral("zh_CN");
inline const QString English = QStringLiteral("en");

// "zh_CN" or "en" for a stored code; anything but "en" is Chinese, the program's own language.
QString normalised(const QString& code);

// Every text translated from now on is in the given language (needs the application object).
// False when English could not be loaded: the texts then stay Chinese.
[[nodiscard]] bool use(const QString& code);
// The language use() last set, "zh_CN" before any.
QString current();

// The language a terminal asks for, as command-line tools read it: LC_ALL, else LC_MESSAGES,
// else LANG; Chinese for a Chinese locale ("zh..."), English for any other, "C" and unset too.
QString forTerminal();

} // namespace Translations
