/*
 * Runs the non-native Save dialog for the recordings' base name. The last accepted file and file
 * type are kept in the command object across runs. prepare sets the dialog up and reselects the
 * remembered choice, remember records an accepted choice, and run ties the two around exec. run
 * then stores the name with SetFilePath and shows whatever GetFilePath returns.
 */
#include "ui/dialogs/SaveAsCommand.h"

#include "settings/OPerateRegistry.h"
#include "ui/Tag.h"

#include <QFileDialog>
#include <QLineEdit>

namespace
{

// The text is what the dialog lists; the pattern is what it filters by.
struct FileType {
    QString text;
    QString pattern;
};

// The dialog shows the text of each entry; Qt drops the white space around it.
const FileType fileTypes[] = {
    {QStringLiteral("*.wav "), QStringLiteral("*.wav")},
    {QStringLiteral("*.mp3"), QStringLiteral("*.mp3")},
};

QStringList nameFilters()
{
    QStringList filters;
    // For example, the first entry gives "*.wav " + " (" + "*.wav" + ")" = "*.wav  (*.wav)".
    for (const FileType& type : fileTypes)
        filters.append(type.text + QStringLiteral(" (") + type.pattern + u')');
    return filters;
}

// Which entry the user left selected; the dialog names it by its whole filter or, with the
// details hidden, by its text alone.
qsizetype selectedFilterIndex(const QFileDialog& dialog)
{
    // simplified collapses the white space, so "*.wav  (*.wav)" compares as "*.wav (*.wav)". With
    // the details hidden, the text before "(" compares as "*.wav".
    const QString selected = dialog.selectedNameFilter().simplified();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& filter = filters[i];
        if (filter.simplified() == selected ||
            filter.left(filter.lastIndexOf(u'(')).simplified() == selected)
            return i;
    }
    // When no filter matches, the first entry (WAV) is remembered.
    return 0;
}

} // namespace

void SaveAsCommand::prepare(QFileDialog& dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters());
    // A name typed without a suffix gets ".wav", whichever type is selected.
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    if (used_) {
        // value returns an empty string for an index out of range, and that selects no filter.
        dialog.selectNameFilter(dialog.nameFilters().value(lastFilter_));
        dialog.selectFile(lastFile_);
    }
}

void SaveAsCommand::remember(const QFileDialog& dialog)
{
    used_ = true;
    lastFile_ = dialog.selectedFiles().value(0);
    lastFilter_ = selectedFilterIndex(dialog);
}

void SaveAsCommand::run(QWidget* parent, QLineEdit* sEdtPath, QLineEdit* iFileName)
{
    // The counter is reset before the dialog opens, so even a cancelled run leaves it at 0.
    setTag(iFileName, 0);
    QString chosen;
    {
        // The dialog lives only in this block and is destroyed before the fields and the settings
        // change.
        QFileDialog dialog(parent);
        prepare(dialog);
        // An accepted dialog with no file name counts as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
            return;
        remember(dialog);
        chosen = lastFile_;
    }
    sEdtPath->setText(chosen);
    SetFilePath(chosen);
    const QString stored = GetFilePath();
    // When GetFilePath returns nothing, the chosen name stays in sEdtPath.
    if (!stored.isEmpty())
        sEdtPath->setText(stored);
    // The base takes whatever sEdtPath shows now: the stored path, or the chosen one.
    iFileName->setText(sEdtPath->text());
}
