#pragma once

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class GlobalHotKeys;
class HandsFree;
struct TimedOptions;
class PulseSourceList;
struct RecordSource;
class RecordSourceMenu;
class RecordFormatMenu;
struct RecordFormat;
class LevelMeter;
class LanguageMenu;
class QAction;
enum class HotKeyAction;
class MediaPlayerDevice;
class RecordingNotices;
class RecordedFiles;
enum class HotKeyBackend;
enum class RemoteCommand;
class RecordingSession;
class SaveAsCommand;
class SessionView;
class SleepInhibitor;
struct QualityPreset;
class TMediaPlayer;
class TsuiForm;
class TsuiImagePanel;

// The recorder's one window. It owns every control and the sound device, receives every
// event and hands each to the piece of the program that does the work.
class TFrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    TFrmMain(QWidget* parent, HotKeyBackend hotKeys);
    ~TFrmMain() override;

    // Controls, named as the rest of the program and the tests know them.
    TsuiForm* sFrmMain = nullptr;
    QMenuBar* sMenu = nullptr;
    QPushButton* sBtnRecord = nullptr;
    QPushButton* sBtnPlay = nullptr;
    TsuiImagePanel* sIPPlayStatus = nullptr;
    QPushButton* sBtnPause = nullptr;
    QPushButton* sBtnStop = nullptr;
    QGroupBox* suiGroupBox1 = nullptr;
    QRadioButton* sRBHigh = nullptr;
    QRadioButton* sRBMid = nullptr;
    QRadioButton* sRBLow = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* suiRadioGroup1 = nullptr;
    QSlider* TBWavOut = nullptr;
    QProgressBar* sPBWavOut = nullptr;
    QLineEdit* sEdtPath = nullptr;
    QPushButton* sBtnSelPath = nullptr;
    QPlainTextEdit* sMMRecorded = nullptr;
    QLabel* iRecTime = nullptr;
    QLineEdit* iFileName = nullptr;
    QTimer* iTmrRecTime = nullptr;
    TMediaPlayer* MPRec = nullptr;
    LevelMeter* sLevelMeter = nullptr;
    QAction* LevelMonitor1 = nullptr; // 选项 ▸ 电平监视

public slots:
    void sBtnRecordClick();
    void sBtnPauseClick();
    void sBtnStopClick();
    void sBtnPlayClick();
    void iTmrRecTimeTimer();
    void sBtnSelPathClick();
    void sEdtPathChange();
    void qualityChosen(const QualityPreset& preset); // throws when storing it fails
    void TBWavOutChange();
    void New1Click();
    void Close1Click();
    void Exit1Click();
    void XPStyle1Click();
    void Mac1Click();
    void Deepblue1Click();
    void BlueGlass1Click();
    void ProTein1Click();
    void WavMp31Click();
    void AudioProperty1Click();
    void LevelMonitor1Click();
    void Timer1Click();     // 选项 ▸ 定时录音...
    void AutoSplit1Click(); // 选项 ▸ 自动分段...
    void Voice1Click();     // 选项 ▸ 声控录音...
    void Help2Click();
    void Website1Click();
    void Support1Click();
    void About1Click();
    void Recordings1Click(); // 文件 ▸ 录音文件...
    void RecordSourcePicked(const RecordSource& source);
    void RecordFormatPicked(const RecordFormat& format);
    void LanguagePicked(const QString& code); // throws when storing it fails

    // True when no command for the sound device is under way or waiting.
    bool isSettled() const;
    // What follows the recordings (and the tests) listens to its reports.
    const RecordingSession& recordingSession() const { return *session_; }
    // The recordings window and the recorded list's commands.
    RecordedFiles& recordedFiles() { return *recordedFiles_; }

    // A released key anywhere in the window, and a system-wide hot key: by its action, or as
    // a message word (modifiers in the low 16 bits, the virtual key in the high 16 bits).
    void FormKeyUp(int key);
    void runHotKey(HotKeyAction action);
    // A command from another program (sonvelle --record ...), run as its hot key.
    void runRemoteCommand(RemoteCommand command);
    // The same with a timer: --for ends the recording it starts, --at starts it later.
    void runRemoteCommand(RemoteCommand command, const TimedOptions& timed);
    void WMHotKey(quint32 lParam);
    // Plays a recorded file as Play does once the file is chosen; not while a recording runs.
    void playRecording(const QString& fileName);

signals:
    void aboutRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate(HotKeyBackend hotKeys);
    void FormDestroy();
    void buildControls();
    void buildQualityGroup();
    void buildVolumeGroup();
    void buildSession();
    void buildLevelMeter();
    void showMeterState();
    void qualityShown();
    void buildMenu();
    void setTabOrder();
    void buildAccess();
    void connectEvents();
    void watchRecordings();
    void setCaption(const QString& caption);
    QRadioButton* qualityButton(const QualityPreset& preset) const;

    std::unique_ptr<GlobalHotKeys> hotKeys_;
    std::unique_ptr<MediaPlayerDevice> device_; // MPRec as the session's device
    std::unique_ptr<RecordingSession> session_;
    std::unique_ptr<SessionView> sessionView_;
    std::unique_ptr<SaveAsCommand> saveAs_;
    std::unique_ptr<SleepInhibitor> sleep_;
    std::unique_ptr<RecordingNotices> notices_;
    std::unique_ptr<RecordedFiles> recordedFiles_;
    std::unique_ptr<HandsFree> handsFree_;
    RecordSourceMenu* recordSource_ = nullptr;
    RecordFormatMenu* recordFormat_ = nullptr;
    LanguageMenu* languageMenu_ = nullptr;
    std::unique_ptr<PulseSourceList> inputs_;
    bool centred_ = false;
};
