/*
 * Keeps the language in two globals: the English translator while it is installed, and the code
 * use() last set. Chinese needs no translator, so switching to it removes and deletes the English
 * one. Switching to English loads and installs the translator once and reuses it afterwards.
 */
#include "platform/language/Translations.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace
{

QPointer<QTranslator> installed; // the English translation while it is in use
QString currentLanguage = Translations::Chinese;

} // namespace

namespace Translations
{

QString normalised(const QString& code)
{
    return code == English ? English : Chinese;
}

bool use(const QString& code)
{
    const QString language = normalised(code);
    if (language == Chinese) {
        if (installed) {
            QCoreApplication::removeTranslator(installed);
            // The QPointer then reads null, so the next switch to English loads the translation
            // afresh.
            delete installed;
        }
        currentLanguage = Chinese;
        return true;
    }
    if (!installed) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        // On failure the unique_ptr deletes the translator and the language stays as it was.
        if (!translator->load(QStringLiteral(":/i18n/sonvelle_en.qm")) ||
            !QCoreApplication::installTranslator(translator.get()))
            return false;
        installed = translator.release();
    }
    currentLanguage = English;
    return true;
}

QString current()
{
    return currentLanguage;
}

QString forTerminal()
{
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty())
            break;
    }
    return locale.startsWith("zh") ? Chinese : English;
}

} // namespace Translations
