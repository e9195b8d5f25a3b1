/*
 * Builds the recordings window: a skinned frame holding a toolbar, a tree view over a sorted proxy
 * of the recordings model, and a status line, all wired to the folder lister and the shared
 * recording commands. Each time the folder lists its files, the model is refilled and a row is
 * chosen to select. File events from the commands (rename, trash, restore, undo) set a path to
 * select on the next listing, ask for a new listing and update the status text. The toolbar,
 * context menu and Enter/Delete keys all act on the path of the view's current row, and showState
 * re-enables the actions whenever that row, the recording file or the undo state changes.
 */
#include "ui/recordings/RecordingsWindow.h"
#include "platform/recordings/RecordingFiles.h"
#include "platform/recordings/RecordingsFolder.h"
#include "ui/recordings/RecordingCommands.h"
#include "ui/recordings/RecordingsModel.h"
#include "ui/skin/SkinControls.h"
#include "ui/skin/SkinForm.h"
#include "ui/skin/Skins.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
// Pixels of space between the body and the frame's border or title bar, used on every side in
// resizeEvent.
constexpr int Margin = 4;
// The untranslated text of a toolbar action, kept on the action.
constexpr char SourceText[] = "sonvelleSourceText";
} // namespace

// folder_, model_ and sorted_ are children of this window, so Qt deletes them with it; commands_
// is only a reference, so the commands object must outlive the window.
RecordingsWindow::RecordingsWindow(RecordingCommands& commands, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), commands_(commands),
      folder_(new RecordingsFolder(this)), model_(new RecordingsModel(this)),
      sorted_(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("FrmRecordings"));
    resize(620, 380);
    setMinimumSize(380, 220);
    // A maximum different from the minimum makes TsuiForm::windowResizable true, so the frame
    // shows its resize handles and applies the style's minimum width.
    setMaximumSize(4096, 4096);
    setFont(pixelFont(12));
    // The frame covers the whole window (see resizeEvent) and paints border and title bar; its
    // close button only hides the window, so the list and its state are kept for the next
    // showRecordings.
    sFrmRecordings = new TsuiForm(this);
    sFrmRecordings->setObjectName(QStringLiteral("sFrmRecordings"));
    sFrmRecordings->setStyleSheet(macOsControlStyleSheet());
    connect(sFrmRecordings, &TsuiForm::closeClicked, this, &QWidget::hide);
    connect(sFrmRecordings, &TsuiForm::minimiseClicked, this, &QWidget::showMinimized);

    // The body is a child of the frame, so it is drawn over the frame's painted background;
    // resizeEvent keeps it inside the border and below the title bar.
    body_ = new QWidget(sFrmRecordings);
    body_->setObjectName(QStringLiteral("recordingsBody"));
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    toolBar = new QToolBar(body_);
    toolBar->setObjectName(QStringLiteral("recordingsToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    view = new QTreeView(body_);
    view->setObjectName(QStringLiteral("recordingsView"));
    status = new QLabel(body_);
    status->setObjectName(QStringLiteral("recordingsStatus"));
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(toolBar);
    // Stretch 1 gives all spare height to the list; the toolbar and status line keep their natural
    // heights.
    layout->addWidget(view, 1);
    layout->addWidget(status);

    // buildActions must run before retranslate, which sets the action texts, and before showState,
    // which looks actions up by name through action().
    buildView();
    buildActions();
    retranslate();

    // A path waiting in selectWhenListed_ is selected, and cleared by the exchange, only once a
    // listing contains it; until then it stays pending. Otherwise, if no row is current and rows
    // exist, the top row in the current sort order becomes current.
    connect(folder_, &RecordingsFolder::listed, this, [this](const RecordingEntries& entries) {
        model_->setEntries(entries);
        if (!selectWhenListed_.isEmpty() && model_->rowOf(selectWhenListed_) >= 0)
            selectFile(std::exchange(selectWhenListed_, QString()));
        else if (!view->currentIndex().isValid() && sorted_->rowCount() > 0)
            view->setCurrentIndex(sorted_->index(0, RecordingsModel::Name)); // the first row
        showState();
    });
    // A name committed in the list's editor reaches the model, which asks the commands to rename;
    // a refusal comes back through refused and tell.
    connect(model_, &RecordingsModel::renameRequested, &commands_, &RecordingCommands::rename);
    // When the file being recorded changes, the model and folder are told, and showState
    // re-evaluates whether Rename and Trash apply to the current row.
    connect(&commands_, &RecordingCommands::recordingFileChanged, this, [this](const QString& f) {
        model_->setRecordingFile(f);
        folder_->setGrowingFile(f);
        showState();
    });
    connect(&commands_, &RecordingCommands::refused, this, &RecordingsWindow::tell);
    RecordingFiles& files = commands_.files();
    // Only a rename into the listed folder is selected once listed; the new path is also handed to
    // alsoList. Either way tell({}) puts the folder path back in the status line, replacing any
    // earlier message.
    connect(&files, &RecordingFiles::renamed, this, [this](const QString&, const QString& to) {
        if (QFileInfo(to).absolutePath() == folder_->folder()) {
            selectWhenListed_ = to;
            folder_->alsoList(to);
        }
        tell({});
    });
    // No path is set to select here, so after the rescan the listing keeps whatever row is still
    // current or falls back to the top row.
    connect(&files, &RecordingFiles::trashed, this, [this](const QString& path) {
        tell(tr("已把“%1”移到回收站（Ctrl+Z 撤销）。").arg(QFileInfo(path).fileName()));
        folder_->rescan();
    });
    // The restored file becomes the row to select once the rescan lists it.
    connect(&files, &RecordingFiles::restored, this, [this](const QString& path) {
        tell(tr("已恢复“%1”。").arg(QFileInfo(path).fileName()));
        selectWhenListed_ = path;
        folder_->rescan();
    });
    connect(&files, &RecordingFiles::undoChanged, this, &RecordingsWindow::showState);
    // The signal above only reports later changes, so the file being recorded now is read from the
    // commands once here.
    model_->setRecordingFile(commands_.recordingFile());
    folder_->setGrowingFile(commands_.recordingFile());
    showState();
}

RecordingsWindow::~RecordingsWindow() = default;

void RecordingsWindow::buildView()
{
    // The view shows the proxy, so its indexes are proxy indexes: selectFile maps a model row
    // through mapFromSource, while currentFile reads PathRole through the proxy.
    sorted_->setSourceModel(model_);
    // Sorting compares the values the model gives for SortRole rather than the shown text, with
    // locale-aware string comparison.
    sorted_->setSortRole(RecordingsModel::SortRole);
    sorted_->setSortLocaleAware(true);
    view->setModel(sorted_);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the edit key starts editing a name, so a double click stays free for playing.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    // Files can only be dragged out of the list, and a drop copies them by default instead of
    // moving them.
    view->setDefaultDropAction(Qt::CopyAction);
    view->setSortingEnabled(true);
    // The initial order has the most recently modified first; clicking a header changes it.
    view->sortByColumn(RecordingsModel::Modified, Qt::DescendingOrder);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(RecordingsModel::Name, QHeaderView::Stretch);
    view->setColumnWidth(RecordingsModel::Modified, 140);
    // A right click over a row first makes that row current, so currentFile and the menu act on
    // the same file; a click on empty space shows no menu. Rename from the menu goes through
    // startRename, so a file being recorded is refused instead of edited.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Gives eventFilter the view's key presses, for Enter and Delete.
    view->installEventFilter(this);
    connect(view, &QTreeView::doubleClicked, this, [this] { commands_.play(currentFile()); });
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid())
            return;
        view->setCurrentIndex(index);
        commands_.menuFor(view, currentFile(), [this] { startRename(); })
            ->popup(view->viewport()->mapToGlobal(at));
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RecordingsWindow::showState);
}

void RecordingsWindow::buildActions()
{
    // One toolbar command: its object name, its untranslated text (marked with QT_TR_NOOP so it is
    // translated later, not here), what it runs, and an optional shortcut.
    struct Item {
        const char* name;
        const char* text; // translated by retranslate
        std::function<void()> run;
        QKeySequence keys;
    };
    const Item items[] = {
        {"PlayRecording", QT_TR_NOOP("播放"), [this] { commands_.play(currentFile()); }, {}},
        {"ShowRecordingInFolder",
         QT_TR_NOOP("打开所在文件夹"),
         [this] { commands_.showInFolder(currentFile()); },
         {}},
        {"RenameRecording", QT_TR_NOOP("重命名"), [this] { startRename(); }, {}},
        {"TrashRecording",
         QT_TR_NOOP("移到回收站"),
         [this] { commands_.trash(currentFile()); },
         {}},
        {"CopyRecordingPath",
         QT_TR_NOOP("复制路径"),
         [this] { commands_.copyPath(currentFile()); },
         {}},
        {"UndoTrash", QT_TR_NOOP("撤销"), [this] { commands_.files().undoTrash(); },
         QKeySequence::Undo},
    };
    for (const Item& item : items) {
        // The separator sets Undo apart from the commands that act on the current row.
        if (qstrcmp(item.name, "UndoTrash") == 0)
            toolBar->addSeparator();
        // The text stays empty until retranslate sets it from the stored source text.
        QAction* action = toolBar->addAction(QString(), this, item.run);
        action->setObjectName(QLatin1String(item.name));
        action->setProperty(SourceText, QByteArray(item.text));
        if (!item.keys.isEmpty()) {
            action->setShortcut(item.keys);
            // The shortcut works anywhere in this window, not only while the toolbar has the
            // focus.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // The button gets a derived name, e.g. "PlayRecordingButton".
        if (QWidget* button = toolBar->widgetForAction(action))
            button->setObjectName(QLatin1String(item.name) + QStringLiteral("Button"));
    }
}

void RecordingsWindow::retranslate()
{
    setAccessibleName(tr("录音文件"));
    sFrmRecordings->setCaption(tr("录音文件"));
    toolBar->setAccessibleName(tr("录音文件工具栏"));
    view->setAccessibleName(tr("录音文件列表"));
    status->setAccessibleName(tr("状态"));
    // The separator's action has no source text, so the check skips it.
    for (QAction* action : toolBar->actions())
        if (const QByteArray source = action->property(SourceText).toByteArray(); !source.isEmpty())
            action->setText(tr(source.constData()));
    // The model is retranslated too, presumably for its header texts.
    model_->retranslate();
}

void RecordingsWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QAction* RecordingsWindow::action(const char* name) const
{
    // Returns null for an unknown name. The search covers direct children only, which finds
    // actions created by the toolbar's addAction.
    return toolBar->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

QString RecordingsWindow::currentFile() const
{
    const QModelIndex index = view->currentIndex();
    // Reads PathRole from whichever column is current, so it does not matter which cell of the row
    // has the focus.
    return index.isValid() ? index.data(RecordingsModel::PathRole).toString() : QString();
}

void RecordingsWindow::showState()
{
    const QString file = currentFile();
    // Play, Show in folder and Copy path need only a current file. Rename and Trash also need that
    // file not to be the one being recorded. Undo depends only on whether the files object can
    // undo.
    const bool some = !file.isEmpty();
    const bool free = some && !commands_.beingRecorded(file);
    for (const char* name : {"PlayRecording", "ShowRecordingInFolder", "CopyRecordingPath"})
        action(name)->setEnabled(some);
    for (const char* name : {"RenameRecording", "TrashRecording"})
        action(name)->setEnabled(free);
    action("UndoTrash")->setEnabled(commands_.files().canUndo());
}

void RecordingsWindow::startRename()
{
    const QString file = currentFile();
    if (file.isEmpty())
        return;
    if (commands_.beingRecorded(file)) {
        // The commands decide on the refusal and report it through refused, which ends up in the
        // status line.
        commands_.rename(file, {}); // refused, with the reason
        return;
    }
    // Editing always opens on the Name cell, even when another column of the row is current.
    view->edit(view->currentIndex().siblingAtColumn(RecordingsModel::Name));
}

void RecordingsWindow::tell(const QString& message)
{
    // An empty message shows the listed folder in the platform's separators, e.g. backslashes on
    // Windows.
    status->setText(message.isEmpty() ? QDir::toNativeSeparators(folder_->folder()) : message);
}

void RecordingsWindow::selectFile(const QString& path)
{
    const int row = model_->rowOf(path);
    if (row < 0)
        return;
    // A path the model does not hold leaves the current row unchanged.
    view->setCurrentIndex(sorted_->mapFromSource(model_->index(row, RecordingsModel::Name)));
}

void RecordingsWindow::setOutputFile(const QString& outputFile)
{
    outputFile_ = outputFile;
    // While hidden the path is only stored; showEvent hands it to the folder, so a hidden window
    // does not list anything.
    if (isVisible())
        folder_->setOutputFile(outputFile_);
}

void RecordingsWindow::showRecordings()
{
    show();
    // Raising and activating bring an already open window to the front.
    raise();
    activateWindow();
}

bool RecordingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Keys of the list itself, not of a name being edited in it.
    if (watched == view && event->type() == QEvent::KeyPress &&
        !view->indexWidget(view->currentIndex())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!currentFile().isEmpty())
                commands_.play(currentFile());
            // The key is consumed even when no row is current, so the tree view never handles
            // Enter or Delete itself.
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (!currentFile().isEmpty())
                commands_.trash(currentFile());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingsWindow::showEvent(QShowEvent* event)
{
    // The stored skin, the folder and the status line are refreshed on every show, but centring
    // happens only on the first, so a moved window stays where it was put.
    applyStoredSkin(*sFrmRecordings);
    folder_->setOutputFile(outputFile_);
    tell({});
    if (!centred_) {
        centred_ = true;
        centreOnScreen(*this);
    }
    QWidget::showEvent(event);
}

void RecordingsWindow::resizeEvent(QResizeEvent* event)
{
    sFrmRecordings->setGeometry(rect());
    const int border = sFrmRecordings->uiStyle().borderWidth;
    // E.g. a 620 px wide window with a 1 px border gets a body at x 5 and 610 px wide: 620 − 2 ×
    // (1 + 4).
    body_->setGeometry(border + Margin, TsuiForm::TitleBarHeight + Margin,
                       width() - 2 * (border + Margin),
                       height() - TsuiForm::TitleBarHeight - 2 * Margin - border);
    QWidget::resizeEvent(event);
}
