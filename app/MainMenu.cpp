// The menu bar: every entry with its text, its object name and the command behind it.
#include "app/Application.h"
#include "app/Main.h"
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

struct Menu {
    const char* name;
    const char* text;
    std::initializer_list<Entry> entries;
};

} // namespace

void TFrmMain::buildMenu()
{
    const std::initializer_list<Menu> menus{
        {"File1",
         "文件",
         {{"New1", "新建", &TFrmMain::New1Click},
          {"Close1", "关闭", &TFrmMain::Close1Click},
          {"Exit1", "退出", &TFrmMain::Exit1Click}}},
        {"Skin1",
         "皮肤",
         {{"XPStyle1", "XP 风格", &TFrmMain::XPStyle1Click},
          {"Mac1", "Mac 风格", &TFrmMain::Mac1Click},
          {"Deepblue1", "深蓝", &TFrmMain::Deepblue1Click},
          {"BlueGlass1", "蓝玻璃", &TFrmMain::BlueGlass1Click},
          {"ProTein1", "ProTein", &TFrmMain::ProTein1Click}}},
        {"Options1",
         "选项",
         {{"WavMp31", "Wav->Mp3", &TFrmMain::WavMp31Click},
          {"AudioProperty1", "音频属性", &TFrmMain::AudioProperty1Click},
          {"LevelMonitor1", "电平监视", &TFrmMain::LevelMonitor1Click, true},
          {"Timer1", "定时录音...", &TFrmMain::Timer1Click},
          {"AutoSplit1", "自动分段...", &TFrmMain::AutoSplit1Click},
          {"Voice1", "声控录音...", &TFrmMain::Voice1Click}}},
        {"Help1",
         "帮助",
         {{"Help2", "帮助 F1", &TFrmMain::Help2Click},
          {"Website1", "网站", &TFrmMain::Website1Click},
          {"Support1", "信箱", &TFrmMain::Support1Click},
          {"About1", "关于...", &TFrmMain::About1Click}}},
    };

    sMenu = new QMenuBar;
    sMenu->setObjectName(QStringLiteral("sMenu"));
    QMenu* options = nullptr;
    for (const Menu& m : menus) {
        QMenu* menu = sMenu->addMenu(QString::fromUtf8(m.text));
        menu->setObjectName(QLatin1String(m.name));
        menu->menuAction()->setObjectName(QLatin1String(m.name));
        if (qstrcmp(m.name, "Options1") == 0)
            options = menu;
        for (const Entry& e : m.entries) {
            QAction* action = menu->addAction(QString::fromUtf8(e.text));
            action->setObjectName(QLatin1String(e.name));
            action->setCheckable(e.checkable);
            connect(action, &QAction::triggered, this,
                    guarded([this, command = e.command] { (this->*command)(); }));
        }
    }
    // 选项 ▸ 录音来源: its entries follow the sound server's inputs (see FormCreate).
    QMenu* sources = options->addMenu(QStringLiteral("录音来源"));
    sources->setObjectName(QStringLiteral("RecordSource1"));
    sources->menuAction()->setObjectName(QStringLiteral("RecordSource1"));
    recordSource_ = new RecordSourceMenu(sources);
    connect(recordSource_, &RecordSourceMenu::picked, this, [this](const RecordSource& source) {
        guarded([this, source] { RecordSourcePicked(source); })();
    });
    LevelMonitor1 = sMenu->findChild<QAction*>(QStringLiteral("LevelMonitor1"));
    sFrmMain->setMenu(sMenu);
}
