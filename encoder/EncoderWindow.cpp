#include "encoder/EncoderWindow.h"
#include "encoder/ConversionBatch.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

enum Column { FileColumn, StatusColumn, ProgressColumn };

constexpr int progressSteps = 1000;

// A new widget with the object name the tests find it by.
template <typename T, typename... Args> T* named(const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* button(const QString& text, const char* name)
{
    return named<QPushButton>(name, text);
}

// A row of controls without margins of its own, and its layout.
QHBoxLayout* rowIn(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Where the window keeps each format's (and MP3 mode's) last quality.
QString qualityKey(TargetFormat format, bool variableBitrate)
{
    return formatKey(format) + (variableBitrate ? QStringLiteral("V") : QString());
}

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

EncoderWindow::EncoderWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EncoderWindow"));
    setWindowTitle(QStringLiteral("Sonvelle 编码器"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFileList(), 1);
    layout->addWidget(buildFormatRow());
    layout->addWidget(buildOutputRow());
    layout->addWidget(buildProgressRow());
    summary_ =
        named<QLabel>("summary", QStringLiteral("添加文件或把文件拖到窗口上，然后开始转换。"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    setSettings(defaultSettings(TargetFormat::Mp3));
    resize(640, 420);
    updateControls();
}

EncoderWindow::~EncoderWindow() = default;

QWidget* EncoderWindow::buildFileList()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = named<QTableWidget>("files", 0, 3);
    list_->setHorizontalHeaderLabels(
        {QStringLiteral("文件"), QStringLiteral("状态"), QStringLiteral("进度")});
    list_->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(StatusColumn, QHeaderView::Stretch);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = button(QStringLiteral("添加文件…"), "addFiles");
    QPushButton* remove = button(QStringLiteral("移除所选"), "removeFiles");
    QPushButton* clear = button(QStringLiteral("清空列表"), "clearFiles");
    connect(add, &QPushButton::clicked, this, &EncoderWindow::chooseFiles);
    connect(remove, &QPushButton::clicked, this, &EncoderWindow::removeSelected);
    connect(clear, &QPushButton::clicked, this, [this] {
        list_->setRowCount(0);
        updateControls();
    });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(clear);
    buttons->addStretch();
    layout->addLayout(buttons);
    editors_ << add << remove << clear;
    return box;
}

QWidget* EncoderWindow::buildFormatRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = rowIn(row);
    format_ = named<QComboBox>("format");
    for (TargetFormat f : allFormats())
        format_->addItem(formatTitle(f), formatKey(f));
    mp3Mode_ = named<QComboBox>("mp3Mode");
    mp3Mode_->addItems({QStringLiteral("固定码率"), QStringLiteral("可变码率")});
    quality_ = named<QSpinBox>("quality");
    layout->addWidget(new QLabel(QStringLiteral("格式：")));
    layout->addWidget(format_);
    layout->addWidget(mp3Mode_);
    layout->addWidget(new QLabel(QStringLiteral("质量：")));
    layout->addWidget(quality_);
    layout->addStretch();
    // The quality range and suffix follow the format; each format keeps its own choice.
    connect(format_, &QComboBox::currentIndexChanged, this, &EncoderWindow::showQualityRange);
    connect(mp3Mode_, &QComboBox::currentIndexChanged, this, &EncoderWindow::showQualityRange);
    connect(quality_, &QSpinBox::valueChanged, this, &EncoderWindow::rememberQuality);
    editors_ << format_ << mp3Mode_ << quality_;
    return row;
}

QWidget* EncoderWindow::buildOutputRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = rowIn(row);
    besideInput_ = named<QRadioButton>("besideInput", QStringLiteral("写在源文件旁边"));
    inFolder_ = named<QRadioButton>("inFolder", QStringLiteral("写入文件夹："));
    besideInput_->setChecked(true);
    folder_ = named<QLineEdit>("folder");
    QPushButton* browse = button(QStringLiteral("浏览…"), "chooseFolder");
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
    start_ = button(QStringLiteral("开始转换"), "start");
    cancel_ = button(QStringLiteral("取消"), "cancel");
    connect(start_, &QPushButton::clicked, this, &EncoderWindow::startConversion);
    connect(cancel_, &QPushButton::clicked, this, &EncoderWindow::cancelConversion);
    layout->addWidget(new QLabel(QStringLiteral("总进度：")));
    layout->addWidget(overall_, 1);
    layout->addWidget(start_);
    layout->addWidget(cancel_);
    return row;
}

void EncoderWindow::addFiles(const QStringList& files)
{
    if (converting())
        return;
    QStringList listed = this->files();
    for (const QString& file : files) {
        if (file.isEmpty() || listed.contains(file))
            continue;
        listed << file;
        const int row = list_->rowCount();
        list_->insertRow(row);
        auto* name = new QTableWidgetItem(file);
        name->setToolTip(file);
        list_->setItem(row, FileColumn, name);
        list_->setItem(row, StatusColumn, new QTableWidgetItem(QStringLiteral("等待")));
        auto* bar = new QProgressBar;
        bar->setRange(0, progressSteps);
        bar->setValue(0);
        list_->setCellWidget(row, ProgressColumn, bar);
    }
    updateControls();
}

QStringList EncoderWindow::files() const
{
    QStringList files;
    for (int row = 0; row < list_->rowCount(); ++row)
        files << list_->item(row, FileColumn)->text();
    return files;
}

void EncoderWindow::setSettings(const EncodeSettings& settings)
{
    qualities_[qualityKey(settings.format, settings.variableBitrate)] = settings.quality;
    format_->setCurrentIndex(format_->findData(formatKey(settings.format)));
    mp3Mode_->setCurrentIndex(settings.variableBitrate ? 1 : 0);
    showQualityRange();
}

EncodeSettings EncoderWindow::settings() const
{
    EncodeSettings settings = defaultSettings(*formatFromKey(format_->currentData().toString()));
    settings.variableBitrate =
        settings.format == TargetFormat::Mp3 && mp3Mode_->currentIndex() == 1;
    settings.quality = quality_->value();
    return settings;
}

void EncoderWindow::setOutputFolder(const QString& folder)
{
    folder_->setText(folder);
    (folder.isEmpty() ? besideInput_ : inFolder_)->setChecked(true);
}

QString EncoderWindow::outputFolder() const
{
    return inFolder_->isChecked() ? folder_->text().trimmed() : QString();
}

void EncoderWindow::showQualityRange()
{
    const bool mp3 = format_->currentData().toString() == formatKey(TargetFormat::Mp3);
    const bool variable = mp3 && mp3Mode_->currentIndex() == 1;
    const TargetFormat format = *formatFromKey(format_->currentData().toString());
    const QualityRange range = qualityRange(format, variable);
    const int value = qualities_.value(qualityKey(format, variable), range.preset);
    mp3Mode_->setVisible(mp3);
    const QSignalBlocker quiet(quality_);
    quality_->setRange(range.minimum, range.maximum);
    quality_->setValue(value);
    switch (format) {
    case TargetFormat::Mp3:
        quality_->setPrefix(variable ? QStringLiteral("V") : QString());
        quality_->setSuffix(variable ? QStringLiteral("（0 最好）") : QStringLiteral(" kbit/s"));
        break;
    case TargetFormat::Opus:
        quality_->setPrefix(QString());
        quality_->setSuffix(QStringLiteral(" kbit/s"));
        break;
    case TargetFormat::Flac:
        quality_->setPrefix(QStringLiteral("压缩级别 "));
        quality_->setSuffix(QString());
        break;
    case TargetFormat::Ogg:
        quality_->setPrefix(QString());
        quality_->setSuffix(QStringLiteral(" / 10"));
        break;
    }
}

void EncoderWindow::rememberQuality()
{
    const EncodeSettings s = settings();
    qualities_[qualityKey(s.format, s.variableBitrate)] = s.quality;
}

void EncoderWindow::chooseFiles()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("选择要转换的文件"), QString(),
                                           QStringLiteral("声音文件 (*.wav *.flac *.ogg *.aif "
                                                          "*.aiff *.au *.mp3);;所有文件 (*)")));
}

void EncoderWindow::chooseFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("选择输出文件夹"), folder_->text());
    if (!folder.isEmpty())
        setOutputFolder(folder);
}

void EncoderWindow::removeSelected()
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    QList<int> numbers;
    for (const QModelIndex& index : rows)
        numbers << index.row();
    std::sort(numbers.rbegin(), numbers.rend());
    for (int row : numbers)
        list_->removeRow(row);
    updateControls();
}

void EncoderWindow::dragEnterEvent(QDragEnterEvent* event)
{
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
    if (converting() || list_->rowCount() == 0)
        return;
    if (inFolder_->isChecked() && outputFolder().isEmpty()) {
        summary_->setText(QStringLiteral("请选择输出文件夹。"));
        return;
    }
    const QStringList inputs = files();
    fractions_ = QList<double>(inputs.size(), 0.0);
    succeeded_ = failed_ = 0;
    for (int row = 0; row < inputs.size(); ++row) {
        list_->item(row, StatusColumn)->setText(QStringLiteral("转换中"));
        static_cast<QProgressBar*>(list_->cellWidget(row, ProgressColumn))->setValue(0);
    }
    overall_->setValue(0);
    summary_->setText(QStringLiteral("正在转换 %1 个文件…").arg(inputs.size()));
    batch_ = std::make_unique<ConversionBatch>(settings(), outputFolder());
    connect(batch_.get(), &ConversionBatch::progress, this, &EncoderWindow::showProgress);
    connect(batch_.get(), &ConversionBatch::fileDone, this, &EncoderWindow::showResult);
    connect(batch_.get(), &ConversionBatch::finished, this, &EncoderWindow::finish);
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
    if (row >= fractions_.size())
        return;
    fractions_[row] = fraction;
    static_cast<QProgressBar*>(list_->cellWidget(row, ProgressColumn))
        ->setValue(int(fraction * progressSteps));
    double sum = 0;
    for (double f : fractions_)
        sum += f;
    overall_->setValue(int(sum / fractions_.size() * progressSteps));
}

void EncoderWindow::showResult(int row, const ConversionResult& result)
{
    QString status;
    if (result.ok()) {
        ++succeeded_;
        showProgress(row, 1.0);
        status = QStringLiteral("完成：") + QFileInfo(result.output).fileName();
    } else {
        ++failed_;
        showProgress(row, 1.0);
        static_cast<QProgressBar*>(list_->cellWidget(row, ProgressColumn))->setValue(0);
        status =
            result.cancelled ? QStringLiteral("已取消") : QStringLiteral("失败：") + result.error;
    }
    list_->item(row, StatusColumn)->setText(status);
    list_->item(row, StatusColumn)->setToolTip(result.ok() ? result.output : status);
}

void EncoderWindow::finish()
{
    QString text = QStringLiteral("完成：%1 个文件转换成功").arg(succeeded_);
    if (failed_)
        text += QStringLiteral("，%1 个失败或已取消").arg(failed_);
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
