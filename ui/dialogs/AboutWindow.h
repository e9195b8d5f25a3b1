#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TsuiForm;

// The About window: the product's name and version in a skinned frame. Created hidden at
// start-up; each show takes the stored skin; OK and the close button hide it again.
class TFrmAbout : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);

    TsuiForm* sFrmAbout = nullptr;
    QLabel* productLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QPushButton* okButton = nullptr;

public slots:
    // Shows the window (once, however often asked), in the stored skin.
    void showAbout();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool centred_ = false;
};
