/*
 * Builds the encoder window from a file table, a format picker, an output-folder row and a
 * progress row, and runs at most one ConversionBatch at a time. startConversion takes a snapshot
 * of the listed files and resets one progress fraction per row. It then connects the batch's
 * progress, fileDone and finished signals to showProgress, showResult and finish, which update the
 * rows, the overall bar and the summary. The only busy state is whether batch_ is set:
 * converting() tests it, and updateControls uses it to lock every widget in editors_ and to swap
 * Start for Cancel.
 */
#include "encoder/EncoderWindow.h"
#include "encoder/ConversionBatch.h"
#include "encoder/FileTable.h"
#include "encoder/FormatPicker.h"
#include "encoder/NamedWidget.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Resolution of the overall bar: with 1000 steps a mean fraction of 0.2345 shows as int(234.5) =
// 234.
constexpr int progressSteps = 1000;

// Keeps only the URLs that name local files, so a drag carrying only web links gives an empty
// list, which dragEnterEvent refuses.
QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

// The table gets stretch factor 1, so extra height goes to the list. The picker is built in the
// initializer list and joins editors_ here; the row builders register their own controls.
// updateControls at the end leaves Start disabled because the table starts empty.
EncoderWindow::EncoderWindow(QWidget* parent)
    : QWidget(parent), list_(new FileTable), format_(new FormatPicker),
      summary_(named<QLabel>("summary", tr("添加文件或把文件拖到窗口上，然后开始转换。")))
{
    setObjectName(QStringLiteral("EncoderWindow"));
    setWindowTitle(tr("Sonvelle 编码器"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buildListButtons());
    layout->addWidget(format_);
    layout->addWidget(buildOutputRow());
    layout->addWidget(buildProgressRow());
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    editors_ << format_;
    resize(640, 420);
    updateControls();
}

EncoderWindow::~EncoderWindow() = default;

QWidget* EncoderWindow::buildListButtons()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = rowIn(row);
    auto* add = named<QPushButton>("addFiles", tr("添加文件…"));
    auto* remove = named<QPushButton>("removeFiles", tr("移除所选"));
    auto* clear = named<QPushButton>("clearFiles", tr("清空列表"));
    connect(add, &QPushButton::clicked, this, &EncoderWindow::chooseFiles);
    // Every change to the list calls updateControls, so Start stays enabled only while rows
    // remain.
    connect(remove, &QPushButton::clicked, this, [this] {
        list_->removeSelected();
        updateControls();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        list_->setRowCount(0);
        updateControls();
    });
    layout->addWidget(add);
    layout->addWidget(remove);
    layout->addWidget(clear);
    layout->addStretch();
    // Start and Cancel stay out of editors_ because updateControls sets their state separately.
    editors_ << add << remove << clear;
    return row;
}

QWidget* EncoderWindow::buildOutputRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = rowIn(row);
    besideInput_ = named<QRadioButton>("besideInput", tr("写在源文件旁边"));
    inFolder_ = named<QRadioButton>("inFolder", tr("写入文件夹："));
    // Writing beside the input is the default. textEdited fires only on user typing and not on
    // setText, so only typing in the field switches to the folder choice.
    besideInput_->setChecked(true);
    folder_ = named<QLineEdit>("folder");
    folder_->setAccessibleName(tr("输出文件夹"));
    auto* browse = named<QPushButton>("chooseFolder", tr("浏览…"));
    connect(browse, &QPushButton::clicked, this, &EncoderWindow::chooseFolder);
    connect(folder_, &QLineEdit::textEdited, this, [this] { inFolder_->setChecked(true); });
    layout->addWidget(besideInput_);
    layout->addWidget(inFolder_);
    layout->addWidget(folder_, 1);
    layout->addWidget(browse);
    editors_ << besideInput_ << inFolder_ << folder_ << browse;
    return row;
}

QWidget* EncoderWindow::buildProgressRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = rowIn(row);
    overall_ = named<QProgressBar>("overall");
    overall_->setRange(0, progressSteps);
    overall_->setValue(0);
    start_ = named<QPushButton>("start", tr("开始转换"));
    cancel_ = named<QPushButton>("cancel", tr("取消"));
    connect(start_, &QPushButton::clicked, this, &EncoderWindow::startConversion);
    connect(cancel_, &QPushButton::clicked, this, &EncoderWindow::cancelConversion);
    auto* overallLabel = new QLabel(tr("总进度："));
    overallLabel->setBuddy(overall_); // names the bar for screen readers
    layout->addWidget(overallLabel);
    layout->addWidget(overall_, 1);
    layout->addWidget(start_);
    layout->addWidget(cancel_);
    return row;
}

// Ignored while converting, so the rows keep the positions that the running batch reports against.
void EncoderWindow::addFiles(const QStringList& files)
{
    if (converting())
        return;
    list_->addFiles(files);
    updateControls();
}

QStringList EncoderWindow::files() const
{
    return list_->files();
}

void EncoderWindow::setSettings(const EncodeSettings& settings)
{
    format_->setSettings(settings);
}

EncodeSettings EncoderWindow::settings() const
{
    return format_->settings();
}

// An empty folder checks the beside-input button and any other text checks the folder button. The
// field keeps the text either way.
void EncoderWindow::setOutputFolder(const QString& folder)
{
    folder_->setText(folder);
    (folder.isEmpty() ? besideInput_ : inFolder_)->setChecked(true);
}

// Empty whenever beside-input is checked, even if the field holds text. The text is trimmed, so a
// field of only spaces counts as no folder.
QString EncoderWindow::outputFolder() const
{
    return inFolder_->isChecked() ? folder_->text().trimmed() : QString();
}

void EncoderWindow::chooseFiles()
{
    // A cancelled dialog returns an empty list, which adds nothing.
    addFiles(QFileDialog::getOpenFileNames(this, tr("选择要转换的文件"), QString(),
                                           tr("声音文件 (*.wav *.flac *.ogg *.aif "
                                              "*.aiff *.au *.mp3);;所有文件 (*)")));
}

void EncoderWindow::chooseFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("选择输出文件夹"), folder_->text());
    // A cancelled dialog returns an empty string and leaves the current choice unchanged.
    if (!folder.isEmpty())
        setOutputFolder(folder);
}

void EncoderWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted only when no batch runs and at least one URL is a local file. An unaccepted drag
    // never reaches dropEvent.
    if (!converting() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void EncoderWindow::dropEvent(QDropEvent* event)
{
    addFiles(localFiles(event->mimeData()));
    event->acceptProposedAction();
}

void EncoderWindow::startConversion()
{
    // Does nothing while a batch runs or when the list is empty. A folder choice with a blank
    // folder stops here and asks for a folder in the summary.
    if (converting() || list_->rowCount() == 0)
        return;
    if (inFolder_->isChecked() && outputFolder().isEmpty()) {
        summary_->setText(tr("请选择输出文件夹。"));
        return;
    }
    const QStringList inputs = files();
    // One fraction per input, all starting at 0; the overall bar shows their mean. The counters
    // are reset because finish reports them for this batch only.
    fractions_ = QList<double>(inputs.size(), 0.0);
    succeeded_ = failed_ = 0;
    for (int row = 0; row < inputs.size(); ++row) {
        list_->setStatus(row, tr("转换中"));
        list_->setProgress(row, 0);
    }
    overall_->setValue(0);
    summary_->setText(tr("正在转换 %1 个文件…").arg(inputs.size()));
    // The batch gets the settings and folder as they are now. The editors are locked below, so
    // they cannot change during the run.
    batch_ = std::make_unique<ConversionBatch>(settings(), outputFolder());
    connect(batch_.get(), &ConversionBatch::progress, this, &EncoderWindow::showProgress);
    connect(batch_.get(), &ConversionBatch::fileDone, this, &EncoderWindow::showResult);
    connect(batch_.get(), &ConversionBatch::finished, this, &EncoderWindow::finish);
    // batch_ is already set, so converting() is true and the editors lock before start hands over
    // any file.
    updateControls();
    batch_->start(inputs);
}

void EncoderWindow::cancelConversion()
{
    if (batch_)
        batch_->cancel();
}

QString EncoderWindow::summary() const
{
    return summary_->text();
}

void EncoderWindow::showProgress(int row, double fraction)
{
    // Reports for rows beyond the list taken at start are ignored.
    if (row >= fractions_.size())
        return;
    fractions_[row] = fraction;
    list_->setProgress(row, fraction);
    double sum = 0;
    for (double f : fractions_)
        sum += f;
    // Mean of the fractions scaled to progressSteps. For three files at 1.0, 0.5 and 0, the sum
    // 1.5 / 3 = 0.5 gives 500.
    overall_->setValue(int(sum / double(fractions_.size()) * progressSteps));
}

void EncoderWindow::showResult(int row, const ConversionResult& result)
{
    // A file that is done counts in full towards the overall bar, however it ended.
    showProgress(row, 1.0);
    if (result.ok()) {
        ++succeeded_;
        // The status shows only the file name written, which may be a numbered name. The tooltip
        // carries the full output path.
        list_->setStatus(row, tr("完成：") + QFileInfo(result.output).fileName(), result.output);
        return;
    }
    ++failed_;
    // A failed or cancelled row's own bar drops back to 0, while the overall bar still counts the
    // file as done, so the overall bar can reach its end when files fail.
    list_->setProgress(row, 0);
    list_->setStatus(row, result.cancelled ? tr("已取消") : tr("失败：") + result.error);
}

// Fills the overall bar regardless of the fractions. finish runs from the batch's own finished
// signal, so batch_ is released and deleted later through the event loop rather than reset. batch_
// is null afterwards, so converting() is false before updateControls unlocks the editors and
// conversionFinished is emitted.
void EncoderWindow::finish()
{
    QString text = tr("完成：%1 个文件转换成功").arg(succeeded_);
    // The failure count includes cancelled files, because showResult counts both under failed_.
    if (failed_)
        text += tr("，%1 个失败或已取消").arg(failed_);
    summary_->setText(text + u'。');
    overall_->setValue(progressSteps);
    batch_.release()->deleteLater();
    updateControls();
    emit conversionFinished();
}

void EncoderWindow::updateControls()
{
    const bool busy = converting();
    for (QWidget* w : editors_)
        w->setEnabled(!busy);
    start_->setEnabled(!busy && list_->rowCount() > 0);
    cancel_->setEnabled(busy);
}
