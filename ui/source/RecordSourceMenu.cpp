/*
 * Keeps a QMenu's radio entries in step with the chosen source and the input list. Every change
 * rebuilds all entries from recordSourceChoices inside one action group, and a triggered entry
 * emits picked and then rebuilds, so the check mark follows chosen_ again.
 */
#include "ui/source/RecordSourceMenu.h"

#include "ui/source/RecordSourceChoices.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>

RecordSourceMenu::RecordSourceMenu(QMenu* menu)
    : QObject(menu), menu_(menu), group_(new QActionGroup(this))
{
    rebuild();
    // The filter is installed after the first build; on a language change it rebuilds, so the
    // translated texts are fetched again.
    menu_->installEventFilter(this);
}

bool RecordSourceMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menu_ && event->type() == QEvent::LanguageChange)
        rebuild();
    return QObject::eventFilter(watched, event);
}

void RecordSourceMenu::setChosen(const RecordSource& source)
{
    chosen_ = source;
    rebuild();
}

void RecordSourceMenu::setInputs(const QList<SoundInput>& inputs)
{
    // Unchanged inputs skip the rebuild, so repeated reports leave an open menu's entries as they
    // are.
    if (inputs == inputs_)
        return;
    inputs_ = inputs;
    rebuild();
}

void RecordSourceMenu::rebuild()
{
    // Rebuilt from a triggered entry too: the old entries go once their signal is done.
    for (QAction* old : group_->actions()) {
        group_->removeAction(old);
        menu_->removeAction(old);
        // Detached from the menu as parent, so only deleteLater frees it.
        old->setParent(nullptr);
        old->deleteLater();
    }
    for (const RecordSourceChoice& choice : recordSourceChoices(chosen_, inputs_)) {
        QAction* action = menu_->addAction(choice.text);
        action->setObjectName(choice.objectName);
        action->setData(choice.source.setting());
        action->setCheckable(true);
        action->setChecked(choice.checked);
        group_->addAction(action);
        // The source is captured by value, so it stays valid after rebuild schedules this action
        // for deletion.
        connect(action, &QAction::triggered, this, [this, source = choice.source] {
            emit picked(source);
            rebuild(); // checked as confirmed, whatever the click checked
        });
    }
}
