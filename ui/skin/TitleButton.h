#pragma once

#include <QAbstractButton>
#include <QColor>

// A small flat button on a skinned title bar, drawing its glyph in the title text colour.
class TitleButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Glyph { Minimise, Close };
    static constexpr int Size = 15;

    TitleButton(Glyph glyph, QWidget* parent);
    void setColours(const QColor& glyph, const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void nameForScreenReaders();

    Glyph glyph_;
    QColor glyphColour_;
    QColor faceColour_;
};
