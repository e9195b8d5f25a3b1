// The menu bar: every entry with its text, its object name and the command behind it.
#include "app/Application.h"
#include "app/Main.h"
#include "ui/format/RecordFormatMenu.h"
#include "ui/language/KeptTranslation.h"
#include "ui/language/LanguageMenu.h"
#include "ui/skin/SkinForm.h"
#include "ui/source/RecordSourceMenu.h"

#include <QMenuBar>

namespace
{

struct Entry {
    const char* name;
    const char* text;
    void (TFrmMain::*command)();
    bool checkable = false;
};

// One top-level menu: its object name, its untranslated title and its entries in the order they
// appear.
struct Menu {
    const char* name;
    const char* text;
    std::initializer_list<Entry> entries;
};

} // namespace

void TFrmMain::buildMenu()
{
    // The texts stay untranslated here. QT_TR_NOOP only marks them for extraction, and each is
    // passed to keepTranslated with the "TFrmMain" context, so the two contexts must match.
    // "ProTein" and "Wav->Mp3" are plain literals that go the same way.
    const std::initializer_list<Menu> menus{
        {"File1",
         QT_TR_NOOP("文件"),
         {{"New1", QT_TR_NOOP("新建"), &TFrmMain::New1Click},
          {"Close1", QT_TR_NOOP("关闭"), &TFrmMain::Close1Click},
          {"Exit1", QT_TR_NOOP("退出"), &TFrmMain::Exit1Click},
          {"Recordings1", QT_TR_NOOP("录音文件..."), &TFrmMain::Recordings1Click}}},
        {"Skin1",
         QT_TR_NOOP("皮肤"),
         {{"XPStyle1", QT_TR_NOOP("XP 风格"), &TFrmMain::XPStyle1Click},
          {"Mac1", QT_TR_NOOP("Mac 风格"), &TFrmMain::Mac1Click},
          {"Deepblue1", QT_TR_NOOP("深蓝"), &TFrmMain::Deepblue1Click},
          {"BlueGlass1", QT_TR_NOOP("蓝玻璃"), &TFrmMain::BlueGlass1Click},
          {"ProTein1", "ProTein", &TFrmMain::ProTein1Click}}},
        {"Options1",
         QT_TR_NOOP("选项"),
         {{"WavMp31", "Wav->Mp3", &TFrmMain::WavMp31Click},
          {"AudioProperty1", QT_TR_NOOP("音频属性"), &TFrmMain::AudioProperty1Click},
          {"LevelMonitor1", QT_TR_NOOP("电平监视"), &TFrmMain::LevelMonitor1Click, true},
          {"Timer1", QT_TR_NOOP("定时录音..."), &TFrmMain::Timer1Click},
          {"AutoSplit1", QT_TR_NOOP("自动分段..."), &TFrmMain::AutoSplit1Click},
          {"Voice1", QT_TR_NOOP("声控录音..."), &TFrmMain::Voice1Click}}},
        {"Help1",
         QT_TR_NOOP("帮助"),
         {{"Help2", QT_TR_NOOP("帮助 F1"), &TFrmMain::Help2Click},
          {"Website1", QT_TR_NOOP("网站"), &TFrmMain::Website1Click},
          {"Support1", QT_TR_NOOP("信箱"), &TFrmMain::Support1Click},
          {"About1", QT_TR_NOOP("关于..."), &TFrmMain::About1Click}}},
    };

    sMenu = new QMenuBar;
    sMenu->setObjectName(QStringLiteral("sMenu"));
    QMenu* options = nullptr;
    for (const Menu& m : menus) {
        QMenu* menu = sMenu->addMenu(QString());
        // The menu is added with an empty title. keepTranslated receives the action, the "text"
        // property, the context and the source, not a finished string.
        keepTranslated(menu->menuAction(), "text", "TFrmMain", m.text);
        menu->setObjectName(QLatin1String(m.name));
        // The menu and its menuAction share one object name, so findChild can locate either the
        // QMenu or the QAction by that name.
        menu->menuAction()->setObjectName(QLatin1String(m.name));
        // The Options menu is remembered so the three submenus below are appended after its six
        // entries. The names are compared as C strings.
        if (qstrcmp(m.name, "Options1") == 0)
            options = menu;
        for (const Entry& e : m.entries) {
            QAction* action = menu->addAction(QString());
            keepTranslated(action, "text", "TFrmMain", e.text);
            action->setObjectName(QLatin1String(e.name));
            action->setCheckable(e.checkable);
            // The member pointer is captured by value because e lives only as long as the local
            // list. Each click calls that member on this through guarded.
            connect(action, &QAction::triggered, this,
                    guarded([this, command = e.command] { (this->*command)(); }));
        }
    }
    // 选项 ▸ 录音来源: its entries follow the sound server's inputs (see FormCreate).
    QMenu* sources = options->addMenu(QString());
    keepTranslated(sources->menuAction(), "text", "TFrmMain", QT_TR_NOOP("录音来源"));
    sources->setObjectName(QStringLiteral("RecordSource1"));
    sources->menuAction()->setObjectName(QStringLiteral("RecordSource1"));
    recordSource_ = new RecordSourceMenu(sources);
    // The picked source is copied into the inner lambda, and the callable that guarded returns is
    // invoked at once, once for each pick.
    connect(recordSource_, &RecordSourceMenu::picked, this, [this](const RecordSource& source) {
        guarded([this, source] { RecordSourcePicked(source); })();
    });
    // 选项 ▸ 录音格式: the format Record writes.
    QMenu* formats = options->addMenu(QString());
    keepTranslated(formats->menuAction(), "text", "TFrmMain", QT_TR_NOOP("录音格式"));
    formats->setObjectName(QStringLiteral("RecordFormat1"));
    formats->menuAction()->setObjectName(QStringLiteral("RecordFormat1"));
    recordFormat_ = new RecordFormatMenu(formats);
    connect(recordFormat_, &RecordFormatMenu::picked, this, [this](const RecordFormat& format) {
        guarded([this, format] { RecordFormatPicked(format); })();
    });
    // 选项 ▸ 语言: the window's texts in Chinese or English, switched at once.
    QMenu* languages = options->addMenu(QString());
    keepTranslated(languages->menuAction(), "text", "TFrmMain", QT_TR_NOOP("语言"));
    languages->setObjectName(QStringLiteral("Language1"));
    languages->menuAction()->setObjectName(QStringLiteral("Language1"));
    languageMenu_ = new LanguageMenu(languages);
    connect(languageMenu_, &LanguageMenu::picked, this,
            [this](const QString& code) { guarded([this, code] { LanguagePicked(code); })(); });
    // findChild searches the whole bar recursively for the action whose object name was set in the
    // loop. LevelMonitor1 is the only checkable entry.
    LevelMonitor1 = sMenu->findChild<QAction*>(QStringLiteral("LevelMonitor1"));
    sFrmMain->setMenu(sMenu);
}
