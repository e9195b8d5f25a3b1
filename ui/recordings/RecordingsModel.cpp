/*
 * Presents the recordings as a five-column table and keeps views stable across rescans. setEntries
 * compares a new scan with the current rows by path. Rows that are gone are removed, rows still
 * present are updated in place with dataChanged, and new ones are appended in one insert. The path
 * set by setRecordingFile changes the name text, blocks editing and is rejected by setData.
 * setData never changes a row itself; it only emits renameRequested.
 */
#include "ui/recordings/RecordingsModel.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QUrl>

int RecordingsModel::rowOf(const QString& path) const
{
    // Linear search; returns −1 when the path is not listed.
    for (int row = 0; row < entries_.size(); ++row)
        if (entries_[row].path == path)
            return row;
    return -1;
}

void RecordingsModel::setEntries(const RecordingEntries& entries)
{
    QHash<QString, const RecordingEntry*> now;
    for (const RecordingEntry& entry : entries)
        now.insert(entry.path, &entry);
    // Rows are removed from the end backwards, so each removal leaves the rows still to be checked
    // at their indices.
    for (int row = int(entries_.size()) - 1; row >= 0; --row) {
        if (now.contains(entries_[row].path))
            continue;
        beginRemoveRows({}, row, row);
        entries_.removeAt(row);
        endRemoveRows();
    }
    for (int row = 0; row < entries_.size(); ++row) {
        // take both fetches the new entry and drops it from the map, so afterwards the map holds
        // only paths not yet in the table. Every remaining row's path is in the map, because the
        // rows without one were removed above.
        const RecordingEntry* entry = now.take(entries_[row].path);
        if (!(entries_[row] == *entry)) {
            entries_[row] = *entry;
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    }
    // What is left is new: added in one go, in the scan's order.
    RecordingEntries added;
    for (const RecordingEntry& entry : entries)
        if (now.contains(entry.path))
            added.append(entry);
    if (added.isEmpty())
        return;
    // Example: 3 existing rows and 2 added give the insert range 3 to 4.
    beginInsertRows({}, int(entries_.size()), int(entries_.size() + added.size()) - 1);
    entries_.append(added);
    endInsertRows();
}

void RecordingsModel::setRecordingFile(const QString& path)
{
    const QString before = recording_;
    recording_ = path;
    // Both the previous and the new recording rows are refreshed, since both change their name
    // text and editability. A path with no row is skipped.
    for (const QString& changed : {before, path})
        if (const int row = rowOf(changed); row >= 0)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int RecordingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int RecordingsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RecordingsModel::lengthText(std::optional<qint64> milliseconds)
{
    if (!milliseconds)
        return QStringLiteral("—");
    const qlonglong seconds = *milliseconds / 1000;
    // Minutes pad to two digits only when hours are present: 3605 s gives 1:00:05, while 65 s
    // gives 1:05. Hours are not wrapped.
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2")
            .arg(seconds / 60 % 60, seconds >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds)
                           : minutesAndSeconds;
}

QString RecordingsModel::sizeText(qint64 bytes)
{
    // The traditional format counts in powers of 1024, shown with one decimal in the user's
    // locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QVariant RecordingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const RecordingEntry& e = entries_[index.row()];
    const bool recording = e.path == recording_;
    if (role == PathRole)
        return e.path;
    if (role == Qt::EditRole && index.column() == Name)
        return QFileInfo(e.name).completeBaseName();
    if (role == SortRole) {
        switch (index.column()) {
        case Name:
            return e.name;
        case Modified:
            return e.modified;
        case Length:
            // An unknown length sorts as −1, before every known length in ascending order.
            return e.milliseconds.value_or(-1);
        case Size:
            return e.size;
        default:
            return e.format;
        }
    }
    if (role == Qt::ToolTipRole)
        return e.path;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Name:
        // The recording mark is only in the display text; the edit and sort roles keep the plain
        // name.
        return recording ? tr("%1（正在录音）").arg(e.name) : e.name;
    case Modified:
        return QLocale().toString(e.modified, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Length:
        return lengthText(e.milliseconds);
    case Size:
        return sizeText(e.size);
    default:
        return e.format;
    }
}

QVariant RecordingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Name:
        return tr("名称");
    case Modified:
        return tr("日期时间");
    case Length:
        return tr("时长");
    case Size:
        return tr("大小");
    case Format:
        return tr("格式");
    default:
        return {};
    }
}

Qt::ItemFlags RecordingsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return flags;
    flags |= Qt::ItemIsDragEnabled;
    // value() gives a default entry for a row out of range instead of indexing past the end.
    if (index.column() == Name && entries_.value(index.row()).path != recording_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordingsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != Name || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const RecordingEntry& e = entries_[index.row()];
    // Comparing with the stem means that committing the unchanged name sends no rename.
    if (value.toString() != QFileInfo(e.name).completeBaseName())
        emit renameRequested(e.path, value.toString());
    return false; // the row changes when the folder shows the new name
}

QStringList RecordingsModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* RecordingsModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    QSet<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row())) {
            rows.insert(index.row());
            urls.append(QUrl::fromLocalFile(entries_[index.row()].path));
        }
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

void RecordingsModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // Only the name column is refreshed, as it is the only column whose cells go through tr.
    if (!entries_.isEmpty())
        emit dataChanged(index(0, Name), index(int(entries_.size()) - 1, Name));
}
