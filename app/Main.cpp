/*
 * Gives the main window its behaviour. The constructor builds controls, menus and accessibility,
 * then FormCreate restores each stored setting into both its control and the RecordingSession,
 * binds the global hot keys and starts watching the sound inputs. Buttons, menus, hot keys and
 * remote commands all end in calls on the session or on helpers such as HandsFree, RecordedFiles,
 * ExternalPrograms and the skin functions. The HotKeyCommands table serves both for binding the
 * keys and for dispatching them. FormDestroy releases the keys when the window goes.
 */
#include "app/Main.h"
#include "app/HandsFree.h"
#include "app/RecordedFiles.h"
#include "app/RecordingNotices.h"
#include "app/RemoteCommand.h"
#include "app/SessionView.h"
#include "app/UnboundKeysNotice.h"
#include "platform/base/ProgramDirectory.h"
#include "platform/desktop/SleepInhibitor.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/HotKeyDecode.h"
#include "platform/language/Translations.h"
#include "platform/sound/MediaPlayer.h"
#include "platform/sound/PulseSourceList.h"
#include "recording/MediaPlayerDevice.h"
#include "recording/RecordingSession.h"
#include "settings/OPerateRegistry.h"
#include "settings/OutputPath.h"
#include "settings/QualitySetting.h"
#include "ui/ExternalPrograms.h"
#include "ui/Tag.h"
#include "ui/dialogs/SaveAsCommand.h"
#include "ui/format/RecordFormatMenu.h"
#include "ui/language/KeptTranslation.h"
#include "ui/language/LanguageMenu.h"
#include "ui/meter/LevelMeter.h"
#include "ui/skin/ImagePanel.h"
#include "ui/skin/SkinControls.h"
#include "ui/skin/SkinForm.h"
#include "ui/skin/Skins.h"
#include "ui/source/RecordSourceMenu.h"
#include "ui/volume/OutputVolume.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

namespace
{
constexpr int VirtualKeyF1 = 0x70;

// The system-wide hot keys: Ctrl with a letter, each running one command of the window.
struct HotKeyCommand {
    // The action GlobalHotKeys reports when the key is pressed.
    HotKeyAction action;
    // The binding's name as given to GlobalHotKeys.
    const char* name;
    // An uppercase letter; WMHotKey compares it with the message's high word.
    quint16 virtualKey;
    void (TFrmMain::*command)();
};
// runHotKey runs every entry whose action matches, so an action listed twice would run twice.
constexpr HotKeyCommand HotKeyCommands[] = {
    {HotKeyAction::Pause, "hotkey", 'P', &TFrmMain::sBtnPauseClick},
    {HotKeyAction::Record, "hotkey2", 'R', &TFrmMain::sBtnRecordClick},
    {HotKeyAction::Stop, "hotkey3", 'S', &TFrmMain::sBtnStopClick},
};
} // namespace

// Without a chosen back end the hot keys use X11.
TFrmMain::TFrmMain(QWidget* parent) : TFrmMain(parent, HotKeyBackend::X11) {}

TFrmMain::TFrmMain(QWidget* parent, HotKeyBackend hotKeys) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(289, 364);
    setMinimumSize(130, 50);
    setMaximumSize(800, 570);
    // FormCreate comes last: it restores settings into the controls, menus and session made before
    // it. buildControls also creates the session that buildAccess reads.
    buildControls();
    buildMenu();
    setTabOrder();
    connectEvents();
    buildAccess();
    setCaption(QStringLiteral("Vexa 录音机"));
    saveAs_ = std::make_unique<SaveAsCommand>();
    FormCreate(hotKeys);
}

TFrmMain::~TFrmMain()
{
    // The global hot keys are released with the window.
    FormDestroy();
}

void TFrmMain::FormCreate(HotKeyBackend hotKeys)
{
    hotKeys_ = GlobalHotKeys::create(hotKeys);
    // Queued, so each command runs from the event loop, not inside the back end's signal.
    connect(hotKeys_.get(), &GlobalHotKeys::activated, this, &TFrmMain::runHotKey,
            Qt::QueuedConnection);
    connect(
        hotKeys_.get(), &GlobalHotKeys::notBound, this,
        [this](const QList<HotKeyBinding>& keys) { (new UnboundKeysNotice(this))->tell(keys); });
    QList<HotKeyBinding> bindings;
    for (const HotKeyCommand& hotKey : HotKeyCommands)
        bindings.append({hotKey.action, QLatin1String(hotKey.name), HotKeyModifier::Control,
                         hotKey.virtualKey});
    hotKeys_->bind(bindings);
    // The slider first takes the current output volume, then follows later changes.
    OutputVolume::GetCurrentPlayVolume(TBWavOut);
    OutputVolume::followPlayVolume(TBWavOut);
    sEdtPath->setText(startupOutputPath(programDirectory()));
    // The hidden iFileName keeps its own copy of the path.
    iFileName->setText(sEdtPath->text());
    applyStoredSkin(*sFrmMain);
    const QualityPreset& quality = restoredQuality(GetQuality());
    // connectEvents has already run, so checking a button fires its toggled handler, which stores
    // the quality again. The low button is checked by default, so choosing it fires nothing.
    qualityButton(quality)->setChecked(true);
    session_->setQuality(quality);
    // Widgets are retranslated only when use reports true.
    if (Translations::use(GetLanguage()))
        retranslateWidgets();
    languageMenu_->setChosen(Translations::current());
    const RecordSource source = RecordSource::fromSetting(GetRecordSource());
    recordSource_->setChosen(source);
    session_->setRecordSource(source);
    // A value no format has reads as WAV and stays in the file until another is picked.
    const RecordFormat format = recordFormatFromSetting(GetRecordFormat());
    recordFormat_->setChosen(format);
    session_->setRecordFormat(format);
    // Called once the session knows the format, as RecordFormatPicked does after a change.
    session_->repairLeftRecordings(sEdtPath->text());
    inputs_ = std::make_unique<PulseSourceList>();
    connect(inputs_.get(), &PulseSourceList::inputsChanged, recordSource_,
            &RecordSourceMenu::setInputs);
    // When the sound server comes back, the session's monitoring is started again.
    connect(inputs_.get(), &PulseSourceList::serverReturned, this,
            [this] { session_->monitorAgain(); });
    // Started after the connections, so the first list of inputs reaches the menu.
    inputs_->start();
    // Any nonzero stored value means on; LevelMonitor1Click stores 1 or 0.
    if (GetLevelMonitor() != 0) {
        LevelMonitor1->setChecked(true);
        session_->setMonitoring(true);
        showMeterState();
    }
    watchRecordings();
}

// While it records sleep is held off; a recording saved or failed behind other windows is
// told on the desktop.
void TFrmMain::watchRecordings()
{
    sleep_ = std::make_unique<SleepInhibitor>();
    handsFree_ = std::make_unique<HandsFree>(*session_, *iRecTime, *this);
    // ...and while a timer is armed.
    auto holdSleep = [this] {
        // Recomputed in full on either signal: sleep is held while recording, paused or armed.
        const RecordingSession::State state = session_->state();
        sleep_->setWanted(state == RecordingSession::State::Recording ||
                          state == RecordingSession::State::Paused || handsFree_->armed());
    };
    connect(session_.get(), &RecordingSession::stateChanged, sleep_.get(), holdSleep);
    connect(handsFree_.get(), &HandsFree::armedChanged, sleep_.get(), holdSleep);
    // The first hook tells whether the window is in front and not minimized.
    notices_ = std::make_unique<RecordingNotices>(
        RecordingNotices::Hooks{[this] { return isActiveWindow() && !isMinimized(); },
                                [this](const QString& file) { playRecording(file); },
                                [](const QUrl& folder) { QDesktopServices::openUrl(folder); }});
    connect(session_.get(), &RecordingSession::saved, notices_.get(),
            &RecordingNotices::recordingSaved);
    connect(session_.get(), &RecordingSession::failed, notices_.get(),
            &RecordingNotices::recordingFailed);
    recordedFiles_ = std::make_unique<RecordedFiles>(
        *session_,
        RecordedFiles::Controls{this, sMMRecorded, iFileName, sEdtPath,
                                [this](const QString& file) { playRecording(file); },
                                [](const QUrl& folder) { QDesktopServices::openUrl(folder); }});
}

void TFrmMain::playRecording(const QString& fileName)
{
    const RecordingSession::State state = session_->state();
    // Playing is refused while a recording runs or is paused.
    if (state == RecordingSession::State::Recording || state == RecordingSession::State::Paused)
        return;
    sEdtPath->setText(fileName); // what Play plays; the numbering base stays
    // A visible play mark means something plays: the first click stops it, the second plays
    // fileName.
    if (!sIPPlayStatus->transparent())
        sBtnPlayClick(); // ends what plays now
    sBtnPlayClick();
}

QRadioButton* TFrmMain::qualityButton(const QualityPreset& preset) const
{
    // The button is looked up by the preset's object name under sFrmMain; it is null if none has
    // that name.
    return sFrmMain->findChild<QRadioButton*>(QLatin1String(preset.button));
}

void TFrmMain::FormDestroy()
{
    hotKeys_->unbind();
}

void TFrmMain::setCaption(const QString& caption)
{
    sFrmMain->setCaption(caption);
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    // The skin form always covers the whole window.
    sFrmMain->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    // Centred on the first show only, so showing again keeps the place the user moved it to.
    if (!centred_) {
        centred_ = true;
        centreOnScreen(*this);
    }
    QWidget::showEvent(event);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // With nothing focused, the window itself is the target.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        const auto virtualKey = virtualKeyFromQtKey(key->key());
        // The filter is on the whole application, so every release passes here. It counts only
        // when delivered to the focus target inside this window, so a release passed on to parents
        // is not counted twice. Auto-repeats and keys with no virtual key are dropped.
        if (widget == target && widget->window() == this && !key->isAutoRepeat() && virtualKey)
            FormKeyUp(*virtualKey);
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmMain::FormKeyUp(int key)
{
    if (key == VirtualKeyF1)
        Help2Click();
}

void TFrmMain::runHotKey(HotKeyAction action)
{
    for (const HotKeyCommand& hotKey : HotKeyCommands)
        if (hotKey.action == action)
            (this->*hotKey.command)();
}

void TFrmMain::runRemoteCommand(RemoteCommand command)
{
    runRemoteCommand(command, TimedOptions{});
}

void TFrmMain::runRemoteCommand(RemoteCommand command, const TimedOptions& timed)
{
    if (command == RemoteCommand::Split) {
        session_->split();
        return;
    }
    // A toggle is decided in its turn, on the state the commands before it leave.
    if (command == RemoteCommand::Toggle && !timed.any()) {
        session_->toggle();
        return;
    }
    // Whether the session is idle is passed so hotKeyActionFor can pick the action.
    const HotKeyAction action =
        hotKeyActionFor(command, session_->state() == RecordingSession::State::Idle);
    // Timer options apply only to Record; with any other action they are ignored and the plain hot
    // key runs.
    if (timed.any() && action == HotKeyAction::Record) {
        // Cleared as a plain Record click clears it.
        sLevelMeter->clearLights();
        handsFree_->recordTimed(timed);
        return;
    }
    runHotKey(action);
}

void TFrmMain::WMHotKey(quint32 lParam)
{
    // Only a bare Ctrl counts: Ctrl+Shift+R is ignored. With Ctrl, 'R' in the high word runs
    // Record.
    if (hotKeyModifiers(lParam) != HotKeyModifier::Control)
        return;
    for (const HotKeyCommand& hotKey : HotKeyCommands)
        if (hotKey.virtualKey == hotKeyVirtualKey(lParam))
            runHotKey(hotKey.action);
}

bool TFrmMain::isSettled() const
{
    return !session_->busy();
}

void TFrmMain::sBtnRecordClick()
{
    // The meter's lights from an earlier recording are cleared before a new one.
    sLevelMeter->clearLights();
    session_->record();
}
void TFrmMain::sBtnPauseClick()
{
    session_->pause();
}
void TFrmMain::sBtnStopClick()
{
    // Stop also disarms the timer, so an armed timed start does not begin later.
    handsFree_->disarm();
    session_->stop();
}
void TFrmMain::iTmrRecTimeTimer()
{
    session_->tick();
}
void TFrmMain::sBtnPlayClick()
{
    session_->play();
}
void TFrmMain::sEdtPathChange()
{
    sEdtPath->selectAll();
}
void TFrmMain::New1Click()
{
    sBtnSelPathClick();
}
void TFrmMain::Close1Click()
{
    sBtnStopClick();
}
void TFrmMain::Exit1Click()
{
    close();
}
void TFrmMain::WavMp31Click()
{
    // The recorded list is passed one file per line, with empty lines dropped.
    ExternalPrograms::WavMp31Click(programDirectory(),
                                   sMMRecorded->toPlainText().split(u'\n', Qt::SkipEmptyParts));
}
void TFrmMain::AudioProperty1Click()
{
    ExternalPrograms::AudioProperty1Click();
}
void TFrmMain::LevelMonitor1Click()
{
    const bool on = LevelMonitor1->isChecked();
    session_->setMonitoring(on);
    showMeterState();
    // Stored as 1 or 0, matching FormCreate's nonzero test.
    SetLevelMonitor(on ? 1 : 0);
}
void TFrmMain::Timer1Click()
{
    handsFree_->openTimerDialog();
}
void TFrmMain::AutoSplit1Click()
{
    handsFree_->openSplitDialog();
}
void TFrmMain::Voice1Click()
{
    handsFree_->openVoiceDialog();
}
void TFrmMain::Help2Click()
{
    ExternalPrograms::Help2Click(programDirectory(), Translations::current());
}
void TFrmMain::Website1Click()
{
    ExternalPrograms::Website1Click();
}
void TFrmMain::Support1Click()
{
    ExternalPrograms::Support1Click();
}

void TFrmMain::sBtnSelPathClick()
{
    saveAs_->run(this, sEdtPath, iFileName);
}
void TFrmMain::qualityChosen(const QualityPreset& preset)
{
    // The session takes the preset before it is stored, so if SetQuality throws, the checked
    // button and the session still agree.
    session_->setQuality(preset);
    SetQuality(preset.code);
}
void TFrmMain::TBWavOutChange()
{
    OutputVolume::TBWavOutChange(TBWavOut, sPBWavOut);
}

void TFrmMain::XPStyle1Click()
{
    chooseSkin(*this, *sFrmMain, TsuiUIStyle::WinXP);
}
void TFrmMain::Mac1Click()
{
    chooseSkin(*this, *sFrmMain, TsuiUIStyle::MacOS);
}
void TFrmMain::Deepblue1Click()
{
    chooseSkin(*this, *sFrmMain, TsuiUIStyle::DeepBlue);
}
void TFrmMain::BlueGlass1Click()
{
    chooseSkin(*this, *sFrmMain, TsuiUIStyle::BlueGlass);
}
void TFrmMain::ProTein1Click()
{
    chooseSkin(*this, *sFrmMain, TsuiUIStyle::Protein);
}
// Kept only once stored: a refused write leaves the choice as it was.
void TFrmMain::RecordSourcePicked(const RecordSource& source)
{
    SetRecordSource(source.setting());
    recordSource_->setChosen(source);
    session_->setRecordSource(source);
}
void TFrmMain::Recordings1Click()
{
    recordedFiles_->showWindow();
}
// Kept only once stored, as the record source.
void TFrmMain::RecordFormatPicked(const RecordFormat& format)
{
    SetRecordFormat(recordFormatSetting(format));
    recordFormat_->setChosen(format);
    session_->setRecordFormat(format);
    // Run again, since the format has changed.
    session_->repairLeftRecordings(sEdtPath->text());
}
// Kept only once stored, like the recording source; every open window changes at once.
void TFrmMain::LanguagePicked(const QString& code)
{
    SetLanguage(code);
    if (Translations::use(code))
        retranslateWidgets();
    languageMenu_->setChosen(Translations::current());
}
void TFrmMain::About1Click()
{
    // The window only asks; whoever listens shows the about box.
    emit aboutRequested();
}
