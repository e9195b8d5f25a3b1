#pragma once

#include <QTableWidget>

// The files to convert, one row each: its name, its state and its own progress bar.
class FileTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit FileTable(QWidget* parent = nullptr);

    // Adds the files not listed yet, each once.
    void addFiles(const QStringList& files);
    QStringList files() const;
    void removeSelected();

    void setStatus(int row, const QString& status, const QString& toolTip = {});
    QString status(int row) const;
    void setProgress(int row, double fraction);
};
