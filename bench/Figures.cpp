/*
 * Collects benchmark figures into Markdown sections and formats and summarises numbers for them.
 * FigureTable keeps a title, header columns, rows and notes. markdown() emits them in that order,
 * followed by a blank line.
 */
#include "bench/Figures.h"

#include <algorithm>
#include <cmath>

FigureTable::FigureTable(QString title, QStringList columns)
    : title_(std::move(title)), columns_(std::move(columns))
{
}

void FigureTable::addRow(const QStringList& cells)
{
    rows_.append(cells);
}

void FigureTable::addNote(const QString& note)
{
    notes_.append(note);
}

QString FigureTable::markdown() const
{
    const auto line = [](const QStringList& cells) {
        return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    };
    QString out = QStringLiteral("### ") + title_ + QStringLiteral("\n\n") + line(columns_);
    // The separator row has one "---" cell for each header column. Rows are not checked against
    // that count.
    out += line(QStringList(columns_.size(), QStringLiteral("---")));
    for (const QStringList& row : rows_)
        out += line(row);
    // A blank line is added before the notes only when there are notes.
    if (!notes_.isEmpty())
        out += QLatin1Char('\n');
    for (const QString& note : notes_)
        out += QStringLiteral("- ") + note + QLatin1Char('\n');
    return out + QLatin1Char('\n');
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString metCell(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("**no**");
}

// Takes the list by value so that sorting leaves the caller's list alone. {3, 1, 2, 4} gives (2 +
// 3) / 2 = 2.5, and an empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double worst(const QList<double>& values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

double worstAbsolute(const QList<double>& values)
{
    // Starts at 0, so an empty list gives 0.
    double largest = 0;
    for (double value : values)
        largest = std::max(largest, std::abs(value));
    return largest;
}
