#pragma once

#include "recording/RecordFormat.h"

#include <QObject>

class QActionGroup;
class QMenu;

// The submenu 选项 ▸ 录音格式: one radio entry per recording format. Picking an entry only
// reports it: whoever keeps the choice confirms it with setChosen, so a choice that could not
// be kept is not shown checked.
class RecordFormatMenu : public QObject
{
    Q_OBJECT
public:
    explicit RecordFormatMenu(QMenu* menu);

    const RecordFormat& chosen() const { return chosen_; }
    void setChosen(const RecordFormat& format);

signals:
    void picked(const RecordFormat& format);

private:
    QActionGroup* group_;
    RecordFormat chosen_;
};
