#pragma once

#include "encoder/FileConversion.h"
#include "platform/encoding/EncodeSettings.h"

#include <QWidget>

#include <memory>

class ConversionBatch;
class FileTable;
class FormatPicker;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The encoder's window: the files to convert, the format and its quality, where to write,
// a progress bar per file and one for all, Cancel and a summary. Conversion runs on worker
// threads; the window only shows it. A target that exists already is kept, and the output
// takes the next free numbered name, which its row shows.
class EncoderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit EncoderWindow(QWidget* parent = nullptr);
    ~EncoderWindow() override;

    // Lists files (each once); ignored while converting.
    void addFiles(const QStringList& files);
    QStringList files() const;
    void setSettings(const EncodeSettings& settings);
    EncodeSettings settings() const;
    // Empty: beside each input.
    void setOutputFolder(const QString& folder);
    QString outputFolder() const;

    void startConversion();
    void cancelConversion();
    bool converting() const { return batch_ != nullptr; }
    QString summary() const;

signals:
    void conversionFinished();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildListButtons();
    QWidget* buildOutputRow();
    QWidget* buildProgressRow();
    void chooseFiles();
    void chooseFolder();
    void showProgress(int row, double fraction);
    void showResult(int row, const ConversionResult& result);
    void finish();
    void updateControls();

    FileTable* list_;
    FormatPicker* format_;
    QRadioButton* besideInput_ = nullptr;
    QRadioButton* inFolder_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QProgressBar* overall_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<QWidget*> editors_; // disabled while converting
    QLabel* summary_;
    QList<double> fractions_;
    int succeeded_ = 0;
    int failed_ = 0;
    std::unique_ptr<ConversionBatch> batch_;
};
