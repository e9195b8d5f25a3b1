#include "ui/language/LanguageMenu.h"
#include "platform/language/Translations.h"

#include <QActionGroup>
#include <QMenu>

namespace
{

// Each language is named in its own words, so that it can be found whatever the window shows.
struct Choice {
    const char* objectName;
    const char* text;
    const QString& code;
};
const Choice Choices[] = {
    {"LanguageChinese1", "中文", Translations::Chinese},
    {"LanguageEnglish1", "English", Translations::English},
};

} // namespace

LanguageMenu::LanguageMenu(QMenu* menu) : QObject(menu), group_(new QActionGroup(this))
{
    for (const Choice& choice : Choices) {
        QAction* action = menu->addAction(QString::fromUtf8(choice.text));
        action->setObjectName(QLatin1String(choice.objectName));
        action->setData(choice.code);
        action->setCheckable(true);
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, code = choice.code] {
            emit picked(code);
            setChosen(Translations::current()); // checked as confirmed, whatever the click did
        });
    }
    setChosen(Translations::current());
}

void LanguageMenu::setChosen(const QString& code)
{
    const QString language = Translations::normalised(code);
    for (QAction* action : group_->actions())
        action->setChecked(action->data().toString() == language);
}
