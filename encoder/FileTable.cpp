/*
 * Shows the file list as a three-column table: the path, a status text, and a QProgressBar set as
 * each row's cell widget. Rows are addressed by position, so the row passed to setStatus, status
 * and setProgress must exist.
 */
#include "encoder/FileTable.h"

#include <QHeaderView>
#include <QProgressBar>

namespace
{
enum Column { FileColumn, StatusColumn, ProgressColumn };
constexpr int progressSteps = 1000;
} // namespace

FileTable::FileTable(QWidget* parent) : QTableWidget(0, 3, parent)
{
    setObjectName(QStringLiteral("files"));
    setHorizontalHeaderLabels({tr("文件"), tr("状态"), tr("进度")});
    horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(StatusColumn, QHeaderView::Stretch);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void FileTable::addFiles(const QStringList& files)
{
    // Each file is checked against the paths already listed and those added earlier in this call,
    // so duplicates within the same list are skipped too. Empty strings are skipped as well.
    QStringList listed = this->files();
    for (const QString& file : files) {
        if (file.isEmpty() || listed.contains(file))
            continue;
        listed << file;
        const int row = rowCount();
        insertRow(row);
        auto* name = new QTableWidgetItem(file);
        name->setToolTip(file);
        setItem(row, FileColumn, name);
        setItem(row, StatusColumn, new QTableWidgetItem(tr("等待")));
        auto* bar = new QProgressBar;
        bar->setRange(0, progressSteps);
        setCellWidget(row, ProgressColumn, bar);
        setProgress(row, 0);
    }
}

QStringList FileTable::files() const
{
    QStringList files;
    for (int row = 0; row < rowCount(); ++row)
        files << item(row, FileColumn)->text();
    return files;
}

void FileTable::removeSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // Rows are removed from the highest down, so each removal leaves the indices still to be
    // removed unchanged.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        removeRow(row);
}

void FileTable::setStatus(int row, const QString& status, const QString& toolTip)
{
    item(row, StatusColumn)->setText(status);
    // Without a tooltip the status text itself is used, so a long status stays readable when cut
    // off.
    item(row, StatusColumn)->setToolTip(toolTip.isEmpty() ? status : toolTip);
}

QString FileTable::status(int row) const
{
    return item(row, StatusColumn)->text();
}

void FileTable::setProgress(int row, double fraction)
{
    // A fraction of 0.5 gives 500 of 1000 steps. The cast depends on the bar that addFiles puts in
    // every row.
    static_cast<QProgressBar*>(cellWidget(row, ProgressColumn))
        ->setValue(int(fraction * progressSteps));
}
