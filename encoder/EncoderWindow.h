#pragma once

#include "encoder/EncodeSettings.h"
#include "encoder/FileConversion.h"

#include <QMap>
#include <QWidget>

#include <memory>

class ConversionBatch;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The encoder's window: the files to convert, the format and its quality, where to write,
// a progress bar per file and one for all, Cancel and a summary. Conversion runs on worker
// threads; the window only shows it.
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
    QWidget* buildFileList();
    QWidget* buildFormatRow();
    QWidget* buildOutputRow();
    QWidget* buildProgressRow();
    void chooseFiles();
    void chooseFolder();
    void removeSelected();
    void showQualityRange();
    void rememberQuality();
    void showProgress(int row, double fraction);
    void showResult(int row, const ConversionResult& result);
    void finish();
    void updateControls();

    QTableWidget* list_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* mp3Mode_ = nullptr;
    QSpinBox* quality_ = nullptr;
    QRadioButton* besideInput_ = nullptr;
    QRadioButton* inFolder_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QProgressBar* overall_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<QWidget*> editors_; // disabled while converting
    QLabel* summary_ = nullptr;
    QMap<QString, int> qualities_; // per format (and MP3 mode), what the user last chose
    QList<double> fractions_;
    int succeeded_ = 0;
    int failed_ = 0;
    std::unique_ptr<ConversionBatch> batch_;
};
