/*
 * Builds the About window: a frameless top-level widget that a TsuiForm frame fills completely.
 * The frame carries the caption, the two navy labels and the OK button. The constructor gives the
 * frame the DeepBlue style, but every showEvent replaces it with the stored skin, and the first
 * show also centres the window. OK, the frame's close button and Escape all hide the window rather
 * than close it, so the same object can be shown again.
 */
#include "ui/dialogs/AboutWindow.h"
#include "ui/skin/FocusMark.h"
#include "ui/skin/SkinControls.h"
#include "ui/skin/SkinForm.h"
#include "ui/skin/Skins.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace
{

// The label gets the given geometry, a font of the given pixel size and navy text on a transparent
// background.
QLabel* navyLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int pixels)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(pixelFont(pixels));
    label->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    // expandedTo only ever grows the size. A text longer than the given rectangle widens the
    // label, and a shorter one keeps the given size.
    label->resize(label->size().expandedTo(label->sizeHint())); // room for the whole text
    return label;
}

} // namespace

TFrmAbout::TFrmAbout(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setFixedSize(340, 251);
    setFont(pixelFont(11));
    // The frame is a child that covers the whole widget. resizeEvent keeps it matched to rect().
    sFrmAbout = new TsuiForm(this);
    sFrmAbout->setObjectName(QStringLiteral("sFrmAbout"));
    sFrmAbout->setGeometry(rect());
    // DeepBlue holds only until the first show; showEvent then applies the stored skin.
    sFrmAbout->setUIStyle(frameStyleFor(TsuiUIStyle::DeepBlue));
    sFrmAbout->setCaption(QStringLiteral("About"));
    productLabel =
        navyLabel(sFrmAbout, "productLabel", QStringLiteral("Vexa 录音机"), {39, 32, 217, 25}, 16);
    versionLabel =
        navyLabel(sFrmAbout, "versionLabel", QStringLiteral("V 1.3.6"), {56, 56, 34, 13}, 11);
    okButton = new QPushButton(QStringLiteral("OK"), sFrmAbout);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(168, 200, 73, 25);
    okButton->setStyleSheet(deepBlueButtonStyleSheet());
    // hide keeps the window and its state alive for the next showAbout.
    connect(okButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(sFrmAbout, &TsuiForm::closeClicked, this, &QWidget::hide);
    connect(sFrmAbout, &TsuiForm::minimiseClicked, this, &QWidget::showMinimized);
    // Escape closes it as it closes a dialog; the focused control is marked.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::hide);
    new FocusMark(this);
}

void TFrmAbout::showAbout()
{
    // raise and activateWindow bring a window that is already open to the front instead of leaving
    // it behind others.
    show();
    raise();
    activateWindow();
}

void TFrmAbout::showEvent(QShowEvent* event)
{
    applyStoredSkin(*sFrmAbout);
    // centred_ limits centring to the first show. Later shows keep the position the window was
    // left at.
    if (!centred_) {
        centred_ = true;
        centreOnScreen(*this);
    }
    QWidget::showEvent(event);
}

void TFrmAbout::resizeEvent(QResizeEvent* event)
{
    // Keeps the frame covering the whole window whenever the window's size changes.
    sFrmAbout->setGeometry(rect());
    QWidget::resizeEvent(event);
}
