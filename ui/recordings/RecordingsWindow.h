#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QSortFilterProxyModel;
class QToolBar;
class QTreeView;
class RecordingCommands;
class RecordingsFolder;
class RecordingsModel;
class TsuiForm;

// 文件 ▸ 录音文件...: the recordings of the output folder in a skinned window, newest first,
// sortable by each column, following the folder. Its commands (toolbar, context menu, keys:
// Enter or a double click plays, F2 renames in place, Delete moves to the trash, Ctrl+Z
// undoes that) act on the current row. Refusals show in the line under the list.
class RecordingsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingsWindow(RecordingCommands& commands, QWidget* parent = nullptr);
    ~RecordingsWindow() override;

    TsuiForm* sFrmRecordings = nullptr;
    QToolBar* toolBar = nullptr;
    QTreeView* view = nullptr;
    QLabel* status = nullptr;

    // Where recordings go (the output file, e.g. ".../Sonvelle.wav"): its folder is listed.
    void setOutputFile(const QString& outputFile);
    // Shows the window (once, however often asked), in the stored skin.
    void showRecordings();

    RecordingsModel& model() { return *model_; }
    RecordingsFolder& folder() { return *folder_; }
    // The file of the current row, empty when none.
    QString currentFile() const;
    QAction* action(const char* name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override; // a change of language shows at once
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildActions();
    void retranslate(); // every text the window shows, in the language now in use
    void buildView();
    void showState();
    void startRename();
    void tell(const QString& message);
    void selectFile(const QString& path);

    RecordingCommands& commands_;
    RecordingsFolder* folder_;
    RecordingsModel* model_;
    QSortFilterProxyModel* sorted_;
    QWidget* body_ = nullptr;
    QString outputFile_;
    QString selectWhenListed_; // a file just renamed, selected once it is listed
    bool centred_ = false;
};
