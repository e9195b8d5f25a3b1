#pragma once

#include "platform/desktop/DesktopNotifier.h"
#include "platform/hotkeys/GlobalHotKeys.h"

#include <QList>
#include <QObject>
#include <QString>

// Tells the user, on the desktop, which global hot keys the desktop left without a key and
// where to set them.
class UnboundKeysNotice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void tell(const QList<HotKeyBinding>& bindings);

    // "Ctrl+R" for Control and 'R': how the desktop's settings write a key.
    static QString keyText(const HotKeyBinding& binding);

private:
    DesktopNotifier notifier_;
};
