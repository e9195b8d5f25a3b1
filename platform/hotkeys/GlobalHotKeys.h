#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// What a system-wide hot key asks the recorder to do.
enum class HotKeyAction { Record, Pause, Stop };

// A system-wide hot key the program asks for: the action, a name that stays the same from
// run to run, and the combination it would like (HotKeyModifier bits and a virtual key).
struct HotKeyBinding {
    HotKeyAction action;
    QString name;
    quint16 modifiers;
    quint16 virtualKey;
};

// System-wide hot keys: a bound combination reaches activated() whichever program has the
// focus. One back end per windowing system. A back end may bind at once (X11) or once the
// desktop has answered, and binding fails silently: a combination another program already
// holds simply never arrives.
class GlobalHotKeys : public QObject
{
    Q_OBJECT
public:
    // The back end for the running platform (X11, or one that binds nothing).
    static std::unique_ptr<GlobalHotKeys> create(QObject* parent = nullptr);

    using QObject::QObject;
    // Asks for every binding at once, as a desktop that asks the user wants the whole list.
    virtual void bind(const QList<HotKeyBinding>& bindings) = 0;
    virtual void unbind() = 0; // gives every binding back

signals:
    void activated(HotKeyAction action);
};

// The X11 back end, or nothing when there is no X connection.
std::unique_ptr<GlobalHotKeys> createX11GlobalHotKeys(QObject* parent);
