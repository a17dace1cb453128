/*
 * Reading back what Record wrote loses the blanks inside a value, since Split drops them and Value
 * joins the pieces.
 */
#include "modelfile/cModelFileWords.h"

#include <QRegularExpression>

QStringList cModelFileWords::Split(const QString &line)
{
    static const QRegularExpression separators(QStringLiteral("[ ;]"));
    return line.split(separators, Qt::SkipEmptyParts);
}

QString cModelFileWords::Value(const QStringList &words)
{
    return words.mid(2).join(QString());
}

QString cModelFileWords::Record(const QString &key, const QStringList &words)
{
    QString line = key;
    for (const QString &word : words)
        line += QLatin1Char(' ') + word;
    return line + QStringLiteral(";\n");
}

QString cModelFileWords::Number(double value)
{
    // Six significant digits: 1234.567 becomes 1234.57, and 1234567 becomes 1.23457e+06.
    return QString::number(value, 'g', 6);
}
