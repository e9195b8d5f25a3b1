// Every text of a fixed-size control, in both windows, fits the room its control gives it:
// in the desktop's sans font and in the Chinese font the scripts install, in Chinese and in
// English. The controls are found by walking the windows, so new ones are covered too.
#include "app/Main.h"
#include "platform/language/Translations.h"
#include "settings/OPerateRegistry.h"
#include "tests/settings/TestHome.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/skin/SkinForm.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTest>

namespace
{

// The style options a control paints itself with (Qt keeps the builders protected).
struct PushButtonOptions : QPushButton {
    using QPushButton::initStyleOption;
};
struct RadioButtonOptions : QRadioButton {
    using QRadioButton::initStyleOption;
};
struct GroupBoxOptions : QGroupBox {
    using QGroupBox::initStyleOption;
};
struct ProgressBarOptions : QProgressBar {
    using QProgressBar::initStyleOption;
};

// A text as a control draws it: the words, the font, and the room its style leaves for them.
struct DrawnText {
    QString text;
    QFont font;
    QRectF room;
};

DrawnText drawnText(QWidget* c)
{
    QStyle* style = c->style();
    if (auto* b = qobject_cast<QRadioButton*>(c)) {
        QStyleOptionButton o;
        (b->*(&RadioButtonOptions::initStyleOption))(&o);
        return {b->text(), b->font(), style->subElementRect(QStyle::SE_RadioButtonContents, &o, b)};
    }
    if (auto* b = qobject_cast<QPushButton*>(c)) {
        QStyleOptionButton o;
        (b->*(&PushButtonOptions::initStyleOption))(&o);
        return {b->text(), b->font(), style->subElementRect(QStyle::SE_PushButtonContents, &o, b)};
    }
    if (auto* g = qobject_cast<QGroupBox*>(c)) {
        QStyleOptionGroupBox o;
        (g->*(&GroupBoxOptions::initStyleOption))(&o);
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // The gap in the frame holds the title and its padding (2 px each side in the
        // skinned controls' style sheet): the style makes the label as wide as the title's
        // advance rounded to whole pixels, so a Latin title may reach into the padding.
        constexpr int TitlePadding = 2;
        return {g->title(), g->font(),
                label.adjusted(-TitlePadding, 0, TitlePadding, 0).intersected(g->rect())};
    }
    if (auto* p = qobject_cast<QProgressBar*>(c)) {
        QStyleOptionProgressBar o;
        (p->*(&ProgressBarOptions::initStyleOption))(&o);
        return {p->text(), p->font(), style->subElementRect(QStyle::SE_ProgressBarLabel, &o, p)};
    }
    if (auto* l = qobject_cast<QLabel*>(c))
        return {l->text(), l->font(), l->contentsRect()};
    if (auto* f = qobject_cast<TsuiForm*>(c))
        return {f->caption(), f->captionFont(), f->captionRect()};
    return {};
}

// The controls of a window that show a text in a room of their own: placed by hand, not by
// a layout that would make the room.
QStringList fixedTextControls(QWidget& window)
{
    QStringList names;
    for (QWidget* c : window.findChildren<QWidget*>()) {
        const QWidget* parent = c->parentWidget();
        const bool laidOut = parent && parent->layout() && parent->layout()->indexOf(c) >= 0;
        if (!laidOut && !c->objectName().isEmpty() && !drawnText(c).text.isEmpty())
            names << c->objectName();
    }
    return names;
}

} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT

    TestHome home;
    QFont desktopFont;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        desktopFont = QApplication::font();
    }

    void cleanup()
    {
        QApplication::setFont(desktopFont);
        QVERIFY(Translations::use(QString()));
    }

    void textFitsItsControl_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("family"); // empty: the desktop's sans font
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shows"); // what the program writes there; empty: as built

        const char* captionsOfStop[] = {
            "Sonvelle--Sonvelle.wav  Saving...!", "Sonvelle--Sonvelle.wav  Saved!",
            "Sonvelle--Sonvelle.wav  Saved Error", "Sonvelle--Sonvelle.wav  Record Error"};
        QStringList mainControls, aboutControls;
        {
            TFrmMain main;
            TFrmAbout about;
            mainControls = fixedTextControls(main);
            aboutControls = fixedTextControls(about);
        }
        for (const QString& language : {Translations::Chinese, Translations::English})
            for (const QString& family : {QString(), QStringLiteral("Noto Sans CJK SC")}) {
                const QString font = family.isEmpty() ? QStringLiteral("desktop sans") : family;
                const auto row = [&](const char* window, const QString& control,
                                     const char* shows = "") {
                    const QString name =
                        language + QLatin1Char(' ') + font + QLatin1Char(' ') +
                        QLatin1String(window) + QLatin1Char(' ') + control +
                        (*shows ? QLatin1Char(' ') + QString::fromUtf8(shows) : "");
                    QTest::newRow(qPrintable(name))
                        << language << family << QString::fromLatin1(window) << control
                        << QString::fromUtf8(shows);
                };
                for (const QString& c : std::as_const(mainControls))
                    row("main", c);
                for (const QString& c : std::as_const(aboutControls))
                    row("about", c);
                row("main", QStringLiteral("sPBWavOut"), "100");
                row("main", QStringLiteral("iRecTime"), "Paused");
                row("main", QStringLiteral("iRecTime"), "86400");
                for (const char* caption : captionsOfStop)
                    row("main", QStringLiteral("sFrmMain"), caption);
            }
    }

    void textFitsItsControl()
    {
        QFETCH(QString, language);
        QFETCH(QString, family);
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, shows);
        if (!family.isEmpty()) {
            // scripts/deps installs it (fonts-noto-cjk): a missing font is no reason to pass.
            QVERIFY2(QFontDatabase::families().contains(family),
                     qPrintable(family + QStringLiteral(" is not installed (fonts-noto-cjk)")));
            QFont f = desktopFont;
            f.setFamilies({family});
            QApplication::setFont(f);
        }
        SetLanguage(language); // the window starts in the stored language
        TFrmMain main;
        TFrmAbout about;
        QWidget* top = window == QLatin1String("main") ? static_cast<QWidget*>(&main) : &about;
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        auto* c = top->findChild<QWidget*>(control);
        QVERIFY(c);
        if (auto* p = qobject_cast<QProgressBar*>(c); p && !shows.isEmpty())
            p->setValue(p->maximum() * shows.toInt() / 100);
        else if (auto* l = qobject_cast<QLabel*>(c); l && !shows.isEmpty())
            l->setText(shows);
        else if (auto* f = qobject_cast<TsuiForm*>(c); f && !shows.isEmpty())
            f->setCaption(shows);

        const DrawnText drawn = drawnText(c);
        QVERIFY(!drawn.text.isEmpty());
        const QFontMetricsF metrics(drawn.font);
        const QRectF ink = metrics.tightBoundingRect(drawn.text);
        const qreal width = qMax(metrics.horizontalAdvance(drawn.text), ink.right());
        const QString seen = QStringLiteral("\"%1\" in %2 %3 px needs %4 x %5, has %6 x %7")
                                 .arg(drawn.text, QFontInfo(drawn.font).family())
                                 .arg(QFontInfo(drawn.font).pixelSize())
                                 .arg(width)
                                 .arg(ink.height())
                                 .arg(drawn.room.width())
                                 .arg(drawn.room.height());
        QVERIFY2(width <= drawn.room.width(), qPrintable(seen));
        QVERIFY2(ink.height() <= drawn.room.height(), qPrintable(seen));
    }
};

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
