#pragma once
// The word-level layout of model file lines, shared by the reader and the writer.
#include <QString>
#include <QStringList>

class cModelFileWords
{
public:
    // A line's words: split at every blank and semicolon, empty words dropped.
    static QStringList Split(const QString &line);
    // The value of a record: the words after the key and the name, joined with nothing.
    static QString Value(const QStringList &words);
    // A record line: the key, each further word after one blank, then ";" and a line feed.
    static QString Record(const QString &key, const QStringList &words);
    // The general six-digit number form of positions.
    static QString Number(double value);
};
