#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One group of figures as a Markdown section: a heading, a table and notes under it.
class FigureTable
{
public:
    FigureTable(QString title, QStringList columns);
    void addRow(const QStringList& cells);
    void addNote(const QString& note);
    QString markdown() const;

private:
    QString title_;
    QStringList columns_;
    QList<QStringList> rows_;
    QStringList notes_;
};

QString number(double value, int decimals = 1);
QString metCell(bool met); // "yes" or a bold "**no**"
double median(QList<double> values);
double worst(const QList<double>& values);         // the largest
double worstAbsolute(const QList<double>& values); // the largest distance from zero
