/*
 * Saves the current language, creates an application object only when none exists, and switches
 * the texts to the terminal's language; the destructor restores the saved one.
 */
#include "platform/language/TerminalLanguage.h"
#include "platform/language/Translations.h"

TerminalLanguage::TerminalLanguage(int& argc, char** argv) : before_(Translations::current())
{
    if (!QCoreApplication::instance())
        application_ = std::make_unique<QCoreApplication>(argc, argv);
    (void)Translations::use(Translations::forTerminal()); // else the texts stay Chinese
}

TerminalLanguage::~TerminalLanguage()
{
    (void)Translations::use(before_);
}
