#pragma once

#include <QObject>
#include <QString>

#include <memory>

// System-wide hot keys: a registered combination reaches hotKey() whichever program has the
// focus. One back end per windowing system; registration failures are silent, as a
// combination another program already holds simply never arrives.
class GlobalHotKeys : public QObject
{
    Q_OBJECT
public:
    // The back end for the running platform (X11, or one that registers nothing).
    static std::unique_ptr<GlobalHotKeys> create(QObject* parent = nullptr);

    using QObject::QObject;
    virtual void RegisterHotKey(int id, quint16 modifiers, quint16 virtualKey) = 0;
    virtual void UnregisterHotKey(int id) = 0;

signals:
    // lParam carries the modifiers in its low 16 bits and the virtual key in its high 16 bits.
    void hotKey(int id, quint32 lParam);
};

// A process-wide number for a name, the same for the same name while the program runs.
int GlobalAddAtom(const QString& name);

// The X11 back end, or nothing when there is no X connection.
std::unique_ptr<GlobalHotKeys> createX11GlobalHotKeys(QObject* parent);
