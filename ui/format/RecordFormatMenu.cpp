/*
 * Fills a menu with one checkable entry per recording format, all in one exclusive action group.
 * Each entry carries its format's setting string as data. A click only emits picked and then
 * re-applies chosen_, so the check mark moves only when the owner calls setChosen. setChosen finds
 * the entry to check by comparing setting strings.
 */
#include "ui/format/RecordFormatMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace
{

// The entries in the order of recordFormats().
struct FormatEntry {
    const char* objectName;
    const char* text;
};

// The entries pair with recordFormats() by position. The loop stops at the shorter list, so a
// format without an entry gets no menu item.
constexpr FormatEntry entries[] = {
    {"FormatWav1", QT_TRANSLATE_NOOP("RecordFormatMenu", "WAV（不压缩）")},
    {"FormatFlac1", QT_TRANSLATE_NOOP("RecordFormatMenu", "FLAC（无损压缩）")},
    {"FormatOpus1", QT_TRANSLATE_NOOP("RecordFormatMenu", "Opus")},
    {"FormatMp31", QT_TRANSLATE_NOOP("RecordFormatMenu", "MP3")},
    {"FormatOgg1", QT_TRANSLATE_NOOP("RecordFormatMenu", "Ogg Vorbis")},
};

} // namespace

RecordFormatMenu::RecordFormatMenu(QMenu* menu) : QObject(menu), group_(new QActionGroup(this))
{
    const QList<RecordFormat> formats = recordFormats();
    for (qsizetype i = 0; i < formats.size() && i < qsizetype(std::size(entries)); ++i) {
        QAction* action =
            menu->addAction(QCoreApplication::translate("RecordFormatMenu", entries[i].text));
        action->setObjectName(QLatin1String(entries[i].objectName));
        // setChosen finds the action to check through this setting string.
        action->setData(recordFormatSetting(formats[i]));
        action->setCheckable(true);
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, format = formats[i]] {
            emit picked(format);
            // picked is emitted first. A receiver that calls setChosen directly has therefore
            // already updated chosen_ by the time it is re-applied here.
            setChosen(chosen_); // checked as confirmed, whatever the click checked
        });
    }
    // The menu starts from a default RecordFormat and checks the entry whose setting matches it,
    // if any.
    setChosen({});
}

void RecordFormatMenu::setChosen(const RecordFormat& format)
{
    chosen_ = format;
    const QString setting = recordFormatSetting(format);
    for (QAction* action : group_->actions())
        action->setChecked(action->data().toString() == setting);
}
