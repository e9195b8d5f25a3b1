#pragma once

#include <QString>

class QFileDialog;
class QLineEdit;
class QWidget;

// The Save-as command ("保存为..." and File ▸ "新建"): lets the user choose the base name that
// recordings are numbered from, and stores it. Holds the save dialog's state for the run: the
// first use opens with an empty name and the first file type, later uses on the last accepted
// name and type.
class SaveAsCommand
{
public:
    // Resets the numbering counter (the tag of iFileName) and runs the dialog. On accept, shows
    // the chosen name in sEdtPath, stores it as FilePath, shows the stored path and makes it
    // the base in iFileName. Cancel changes nothing more. When storing fails the exception
    // (ERegistryException) goes to the caller and iFileName keeps the old base.
    void run(QWidget* parent, QLineEdit* sEdtPath, QLineEdit* iFileName);

private:
    void prepare(QFileDialog& dialog) const;
    void remember(const QFileDialog& dialog);

    bool used_ = false;
    QString lastFile_;
    qsizetype lastFilter_ = 0;
};
