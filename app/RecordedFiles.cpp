/*
 * Ties the main window's list of recorded files and the 录音文件 window to one RecordingCommands
 * object, built over RecordingFiles and FileManagerItems. The session's state and current file are
 * pushed into the commands, so the file being recorded is refused. Renames, trashes and restores
 * that RecordingFiles reports are mirrored into the plain-text list. Once the window exists, the
 * output file is forwarded to it.
 */
#include "app/RecordedFiles.h"
#include "platform/desktop/FileManagerItems.h"
#include "platform/recordings/RecordingFiles.h"
#include "recording/RecordingSession.h"
#include "ui/recordings/RecordingCommands.h"
#include "ui/recordings/RecordingsWindow.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace
{
// The file being recorded: the current file from Record until the recording ends.
QString fileBeingRecorded(const RecordingSession& session)
{
    // Empty while Idle, so no file counts as being recorded between recordings.
    return session.state() == RecordingSession::State::Idle ? QString() : session.currentFile();
}
} // namespace

RecordedFiles::RecordedFiles(const RecordingSession& session, Controls controls)
    : c_(std::move(controls)), files_(std::make_unique<RecordingFiles>()),
      fileManager_(std::make_unique<FileManagerItems>(c_.openUrl)),
      commands_(std::make_unique<RecordingCommands>(*files_, *fileManager_, c_.play))
{
    // Captures session by reference, so the session must outlive this object. It is called once
    // right away so the commands start with the current file.
    const auto follow = [this, &session] {
        commands_->setRecordingFile(fileBeingRecorded(session));
    };
    connect(&session, &RecordingSession::stateChanged, this, follow);
    connect(&session, &RecordingSession::currentFileChanged, this, follow);
    follow();

    c_.list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c_.list, &QWidget::customContextMenuRequested, this, &RecordedFiles::listMenu);
    connect(commands_.get(), &RecordingCommands::refused, this, &RecordedFiles::tell);
    connect(files_.get(), &RecordingFiles::renamed, this,
            [this](const QString& from, const QString& to) {
                replaceLine(from, to);
                if (c_.currentFile->text() == from)
                    c_.currentFile->setText(to);
            });
    connect(files_.get(), &RecordingFiles::trashed, this, [this](const QString& path) {
        // Only paths that are a whole line of the list are remembered, so a restore puts back only
        // what the list lost. The path is appended at the end, not at its old place.
        if (c_.list->toPlainText().split(u'\n').contains(path)) {
            trashedFromList_.insert(path);
            replaceLine(path, {});
        }
    });
    connect(files_.get(), &RecordingFiles::restored, this, [this](const QString& path) {
        if (trashedFromList_.remove(path))
            c_.list->appendPlainText(path);
    });
    connect(c_.outputFile, &QLineEdit::textChanged, this, [this](const QString& file) {
        if (window_)
            window_->setOutputFile(file);
    });
}

RecordedFiles::~RecordedFiles()
{
    // window_ is made without a parent, so it is deleted here.
    delete window_;
}

void RecordedFiles::showWindow()
{
    // Made at the first call. The icon and output file are copied once; later changes to the
    // output file arrive through the textChanged connection.
    if (!window_) {
        window_ = new RecordingsWindow(*commands_);
        window_->setWindowIcon(c_.window->windowIcon());
        window_->setOutputFile(c_.outputFile->text());
    }
    window_->showRecordings();
}

void RecordedFiles::listMenu(const QPoint& at)
{
    // The clicked line is trimmed, and a blank line opens no menu.
    const QString path = c_.list->cursorForPosition(at).block().text().trimmed();
    if (path.isEmpty())
        return;
    commands_->menuFor(c_.list, path, [this, path] { renameFromList(path); })
        ->popup(c_.list->viewport()->mapToGlobal(at));
}

void RecordedFiles::renameFromList(const QString& path)
{
    if (commands_->beingRecorded(path)) {
        commands_->rename(path, {}); // refused, with the reason
        return;
    }
    auto* dialog = new QInputDialog(c_.window);
    dialog->setObjectName(QStringLiteral("RenameRecordingDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("重命名"));
    dialog->setLabelText(tr("“%1”的新名称（扩展名不变）：").arg(QFileInfo(path).fileName()));
    // The name without its last extension: "/r/take.1.wav" gives "take.1".
    dialog->setTextValue(QFileInfo(path).completeBaseName());
    // The dialog deletes itself on close, and open() does not block, so the rename runs in this
    // slot when a name is accepted.
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this, path](const QString& stem) { commands_->rename(path, stem); });
    dialog->open();
}

// Puts to in the place of each line that is from; an empty to takes the line away.
void RecordedFiles::replaceLine(const QString& from, const QString& to)
{
    QStringList lines = c_.list->toPlainText().split(u'\n');
    // Lines are compared whole. Every equal line is removed or replaced, and a path that is absent
    // leaves the text untouched.
    if (!lines.contains(from))
        return;
    if (to.isEmpty())
        lines.removeAll(from);
    else
        std::replace(lines.begin(), lines.end(), from, to);
    c_.list->setPlainText(lines.join(u'\n'));
}

void RecordedFiles::tell(const QString& message)
{
    // An active 录音文件 window shows the refusal itself, so no box is opened.
    if (window_ && window_->isVisible() && window_->isActiveWindow())
        return; // the window shows it under its list
    auto* box =
        new QMessageBox(QMessageBox::Warning, tr("录音文件"), message, QMessageBox::Ok, c_.window);
    box->setObjectName(QStringLiteral("RecordingRefusedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
