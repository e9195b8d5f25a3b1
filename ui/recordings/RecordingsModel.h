#pragma once

#include "platform/recordings/RecordingEntry.h"

#include <QAbstractTableModel>

// The recordings of the folder as a table: name, date and time, length, size, format. The
// display role shows each as the user reads it, SortRole holds the value to sort by. The file
// being recorded shows as recording and cannot be renamed; the name column is edited without
// the extension, and an edit asks for the rename by renameRequested (the list follows the
// folder, where the new name appears once the rename is done). Rows drag out as file URLs.
class RecordingsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Modified, Length, Size, Format, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int PathRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // The folder's recordings now: rows of files still there are updated in place (a
    // selection or an open editor stays), new files are added, gone ones removed.
    void setEntries(const RecordingEntries& entries);
    void setRecordingFile(const QString& path);
    // The language changed: the column titles and the recording mark are read again.
    void retranslate();
    QString recordingFile() const { return recording_; }

    QString pathAt(int row) const { return entries_.value(row).path; }
    int rowOf(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // "1:02:03", "4:05", or "—" when unknown.
    static QString lengthText(std::optional<qint64> milliseconds);
    static QString sizeText(qint64 bytes);

signals:
    void renameRequested(const QString& path, const QString& newStem);

private:
    RecordingEntries entries_;
    QString recording_;
};
