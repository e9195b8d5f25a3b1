#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class AppUnderTest;

// Another X client that holds the keyboard focus while keys go to the desktop: xev, whose
// report of every key event it received is kept from its start to its end.
class FocusedClient
{
public:
    FocusedClient() = default;
    ~FocusedClient();
    FocusedClient(const FocusedClient&) = delete;
    FocusedClient& operator=(const FocusedClient&) = delete;

    // Starts xev in the program's environment and gives its window the focus.
    bool start(const AppUnderTest& app);
    void stop();

    // Everything xev has printed so far ("... (keysym 0x73, s), ...").
    QString saw();
    // Every key event sent before this call: it sends a marker key (F12, which the program
    // never takes) and waits until xev has reported it. Null when it never arrived.
    QString sawUpToNow(const AppUnderTest& app);

private:
    QProcess xev_;
    QString output_;
};
