// The window's controls: where each sits, what it says, the order Tab visits them in.
#include "app/Application.h"
#include "app/Main.h"
#include "app/SessionView.h"
#include "platform/sound/MediaPlayer.h"
#include "recording/MediaPlayerDevice.h"
#include "recording/RecordingSession.h"
#include "ui/language/KeptTranslation.h"
#include "ui/meter/LevelMeter.h"
#include "ui/skin/ImagePanel.h"
#include "ui/skin/SkinControls.h"
#include "ui/skin/SkinForm.h"
#include "ui/volume/OutputVolume.h"
#include "ui/volume/VolumeSlider.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace
{

template <typename W, typename... Args>
W* place(QWidget* parent, const char* name, QRect geometry, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

// A text of the window, kept in the chosen language.
void translated(QObject* target, const char* property, const char* source)
{
    keepTranslated(target, property, "TFrmMain", source);
}

// A control showing a text of the window.
template <typename W>
W* placeWithText(QWidget* parent, const char* name, QRect geometry, const char* text)
{
    auto* w = place<W>(parent, name, geometry);
    translated(w, "text", text);
    return w;
}

QPushButton* button(QWidget* parent, const char* name, QRect geometry, const char* caption)
{
    auto* b = placeWithText<QPushButton>(parent, name, geometry, caption);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Hints are kept on every control, shown only where the window wants them shown.
void setHint(QWidget* w, const QString& hint, bool shown = false)
{
    w->setProperty("hint", hint);
    if (shown)
        w->setToolTip(hint);
}

} // namespace

void TFrmMain::buildControls()
{
    setFont(pixelFont(11));
    sFrmMain = new TsuiForm(this);
    sFrmMain->setGeometry(rect());
    sFrmMain->setStyleSheet(macOsControlStyleSheet());
    QWidget* f = sFrmMain;

    sBtnRecord = button(f, "sBtnRecord", {16, 304, 57, 23}, QT_TR_NOOP("录音"));
    setHint(sBtnRecord, QStringLiteral("CTRL+R"));
    sBtnPlay = button(f, "sBtnPlay", {80, 304, 57, 23}, QT_TR_NOOP("播放"));
    sIPPlayStatus =
        place<TsuiImagePanel>(f, "sIPPlayStatus", {88, 312, 8, 8}, playIndicatorPicture());
    setHint(sIPPlayStatus, QStringLiteral("Play Status"));
    sBtnPause = button(f, "sBtnPause", {144, 304, 57, 23}, QT_TR_NOOP("暂停"));
    setHint(sBtnPause, QStringLiteral("CTRL+P"));
    sBtnPause->setEnabled(false);
    sBtnStop = button(f, "sBtnStop", {216, 304, 57, 23}, QT_TR_NOOP("停止"));
    setHint(sBtnStop, QStringLiteral("CTRL+S"));
    sBtnStop->setEnabled(false);

    buildQualityGroup();
    buildVolumeGroup();

    sEdtPath = place<QLineEdit>(f, "sEdtPath", {8, 128, 209, 25});
    setHint(sEdtPath, QStringLiteral("Current File"), true);
    sBtnSelPath = button(f, "sBtnSelPath", {224, 128, 57, 23}, QT_TR_NOOP("保存为..."));
    sMMRecorded = place<QPlainTextEdit>(f, "sMMRecorded", {16, 56, 193, 65});
    setHint(sMMRecorded, QStringLiteral("Recorded Files"), true);
    sMMRecorded->setReadOnly(true);
    // Up and down only: a path wider than the list goes on in the next line, at a folder
    // separator where it can.
    sMMRecorded->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    sMMRecorded->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    sMMRecorded->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sMMRecorded->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    iRecTime = place<QLabel>(f, "iRecTime", {208, 64, 73, 33});
    iRecTime->setFont(pixelFont(16));
    iRecTime->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    iFileName = place<QLineEdit>(f, "iFileName", {256, 200, 25, 21});
    iFileName->setVisible(false);
    sIPPlayStatus->raise();

    iTmrRecTime = new QTimer(this);
    iTmrRecTime->setObjectName(QStringLiteral("iTmrRecTime"));
    iTmrRecTime->setInterval(1000);
    MPRec = new TMediaPlayer(this);
    MPRec->setObjectName(QStringLiteral("MPRec"));
    buildSession();
}

void TFrmMain::buildSession()
{
    device_ = std::make_unique<MediaPlayerDevice>(*MPRec);
    session_ = std::make_unique<RecordingSession>(*device_);
    sessionView_ = std::make_unique<SessionView>(
        *session_,
        SessionView::Controls{sBtnRecord, sBtnPause, sBtnStop, iTmrRecTime, iRecTime, sEdtPath,
                              iFileName, sMMRecorded, sIPPlayStatus,
                              [this](const QString& caption) { setCaption(caption); }, this});
    buildLevelMeter();
}

// Across the strip under the buttons, as wide as the quality frame.
void TFrmMain::buildLevelMeter()
{
    sLevelMeter = place<LevelMeter>(sFrmMain, "sLevelMeter", {16, 331, 249, 24}, MPRec->levels());
    connect(MPRec, &TMediaPlayer::recordingDropout, sLevelMeter, &LevelMeter::lightDropout);
    connect(session_.get(), &RecordingSession::stateChanged, this, &TFrmMain::showMeterState);
}

// The meter shows what a recording captures, zero while it is paused, and before a recording
// what the input gives while 电平监视 is checked.
void TFrmMain::showMeterState()
{
    using State = RecordingSession::State;
    const State state = session_->state();
    sLevelMeter->setRunning(state == State::Recording || state == State::WaitingForNextFile ||
                            (state != State::Paused && LevelMonitor1->isChecked()));
}

// A recording goes on in its own format; the meter shows the new one's channels from the next.
void TFrmMain::qualityShown()
{
    using State = RecordingSession::State;
    if (session_->state() != State::Recording && session_->state() != State::Paused)
        sLevelMeter->setChannels(sRBHigh->isChecked() ? 2 : 1);
}

void TFrmMain::buildQualityGroup()
{
    suiGroupBox1 = place<QGroupBox>(sFrmMain, "suiGroupBox1", {16, 200, 249, 89});
    translated(suiGroupBox1, "title", QT_TR_NOOP("声音质量"));
    QWidget* g = suiGroupBox1;
    sRBHigh = placeWithText<QRadioButton>(g, "sRBHigh", {8, 16, 65, 17}, QT_TR_NOOP("高"));
    sRBMid = placeWithText<QRadioButton>(g, "sRBMid", {8, 40, 73, 17}, QT_TR_NOOP("中"));
    sRBLow = placeWithText<QRadioButton>(g, "sRBLow", {8, 64, 65, 17}, QT_TR_NOOP("低"));
    sRBLow->setChecked(true);
    Label1 = placeWithText<QLabel>(g, "Label1", {88, 16, 42, 13}, QT_TR_NOOP("CD 音质"));
    Label2 = placeWithText<QLabel>(g, "Label2", {88, 40, 48, 13}, QT_TR_NOOP("电话音质"));
    Label3 = placeWithText<QLabel>(g, "Label3", {88, 64, 72, 13}, QT_TR_NOOP("网络通话音质"));
    // The window's own size: inherited through the styled group they would be a pixel larger,
    // too large for their 13 px high boxes, and "CD 音质" too wide for its 42 px.
    for (QLabel* l : {Label1, Label2, Label3})
        l->setFont(pixelFont(11));
}

void TFrmMain::buildVolumeGroup()
{
    suiRadioGroup1 = place<QGroupBox>(sFrmMain, "suiRadioGroup1", {8, 163, 265, 32});
    translated(suiRadioGroup1, "title", QT_TR_NOOP("音量"));
    TBWavOut = place<VolumeSlider>(suiRadioGroup1, "TBWavOut", {0, 16, 265, 17}, Qt::Horizontal);
    setHint(TBWavOut, QStringLiteral("Volume Bar"));
    sPBWavOut = place<QProgressBar>(suiRadioGroup1, "sPBWavOut", {8, 12, 249, 12});
    sPBWavOut->setTextVisible(true);
    OutputVolume::setUpVolumeControls(TBWavOut, sPBWavOut);
}

void TFrmMain::setTabOrder()
{
    const QList<QWidget*> order{sBtnRecord,  sBtnPause, sBtnStop,  sRBHigh,
                                sRBMid,      sRBLow,    TBWavOut,  sEdtPath,
                                sBtnSelPath, sBtnPlay,  iFileName, sMMRecorded};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFrmMain::connectEvents()
{
    connect(sBtnRecord, &QPushButton::clicked, this, &TFrmMain::sBtnRecordClick);
    connect(sBtnPlay, &QPushButton::clicked, this, &TFrmMain::sBtnPlayClick);
    connect(sBtnPause, &QPushButton::clicked, this, &TFrmMain::sBtnPauseClick);
    connect(sBtnStop, &QPushButton::clicked, this, &TFrmMain::sBtnStopClick);
    connect(sBtnSelPath, &QPushButton::clicked, this, guarded([this] { sBtnSelPathClick(); }));
    connect(iTmrRecTime, &QTimer::timeout, this, &TFrmMain::iTmrRecTimeTimer);
    connect(sEdtPath, &QLineEdit::textChanged, this, &TFrmMain::sEdtPathChange);
    // A refused settings write is shown from the connection, so the buttons keep showing
    // the quality the next recording uses.
    for (const QualityPreset& preset : QualityPresets)
        connect(qualityButton(preset), &QRadioButton::toggled, this, [this, &preset](bool checked) {
            if (!checked)
                return;
            qualityShown();
            guarded([this, &preset] { qualityChosen(preset); })();
        });
    OutputVolume::onEverySliderChange(TBWavOut, this, [this] { TBWavOutChange(); });
    connect(sFrmMain, &TsuiForm::minimiseClicked, this, &QWidget::showMinimized);
    connect(sFrmMain, &TsuiForm::closeClicked, this, &QWidget::close);
    qApp->installEventFilter(this);
}
