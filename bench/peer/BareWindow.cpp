// The memory benchmark's yardstick: a bare Qt Widgets window with the recorder's texts in its
// fonts (11 px, the time in 16 px), and nothing else: no skin, no sound, no hot keys.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace
{

QFont pixels(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sonvelle"));
    window.setFont(pixels(11));
    window.resize(289, 335);
    const QString buttons[] = {QStringLiteral("录音"), QStringLiteral("播放"),
                               QStringLiteral("暂停"), QStringLiteral("停止"),
                               QStringLiteral("保存为...")};
    int x = 16;
    for (const QString& caption : buttons) {
        auto* button = new QPushButton(caption, &window);
        button->setGeometry(x, 304, 57, 23);
        x += 52;
    }
    const QString labels[] = {QStringLiteral("声音质量"), QStringLiteral("音量"),
                              QStringLiteral("高"),       QStringLiteral("中"),
                              QStringLiteral("低"),       QStringLiteral("CD 音质"),
                              QStringLiteral("电话音质"), QStringLiteral("网络通话音质")};
    int y = 130;
    for (const QString& text : labels) {
        auto* label = new QLabel(text, &window);
        label->setGeometry(88, y, 120, 16);
        y += 20;
    }
    auto* time = new QLabel(QStringLiteral("00:00:00"), &window);
    time->setFont(pixels(16));
    time->setGeometry(208, 64, 73, 33);
    window.show();
    return application.exec();
}
