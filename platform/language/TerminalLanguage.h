#pragma once

#include <QCoreApplication>

#include <memory>

// For a program's messages to the terminal before (or without) its application object: while
// it lives there is an application object, and the terminal's language (see
// Translations::forTerminal) is the one its texts are translated to.
class TerminalLanguage
{
public:
    TerminalLanguage(int& argc, char** argv);
    ~TerminalLanguage();
    TerminalLanguage(const TerminalLanguage&) = delete;
    TerminalLanguage& operator=(const TerminalLanguage&) = delete;

private:
    std::unique_ptr<QCoreApplication> application_; // when none was there
    QString before_;
};
