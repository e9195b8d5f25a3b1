#pragma once

#include "platform/sound/PulseSourceList.h"
#include "platform/sound/RecordSource.h"

#include <QList>
#include <QObject>

class QActionGroup;
class QMenu;

// Fills the submenu 选项 ▸ 录音来源 with its radio entries (see recordSourceChoices) and keeps
// them up to date as inputs come and go. Picking an entry only reports it: whoever keeps the
// choice confirms it with setChosen, so a choice that could not be kept is not shown checked.
class RecordSourceMenu : public QObject
{
    Q_OBJECT
public:
    explicit RecordSourceMenu(QMenu* menu);

    const RecordSource& chosen() const { return chosen_; }
    void setChosen(const RecordSource& source);
    void setInputs(const QList<SoundInput>& inputs);

signals:
    void picked(const RecordSource& source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // a new language: rebuilt

private:
    void rebuild();

    QMenu* menu_;
    QActionGroup* group_;
    RecordSource chosen_;
    QList<SoundInput> inputs_;
};
