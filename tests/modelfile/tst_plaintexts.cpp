// The texts the reader and the results read and write without Qt against what Qt's own
// conversions give for the same input, as the model files and the results were read and
// written with them: number forms, number words, file decoding and line ends, trimming and
// column widths.
#include "language/cNumberText.h"
#include "language/cUtf8Text.h"
#include "modelfile/cModelFileLines.h"
#include "modelfile/cModelFileWords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <limits>
#include <random>

namespace {

// In UTF-8, as the reader's texts always went on (a surrogate alone became "?").
QByteArrayList qtLines(QTextStream &stream)
{
    QByteArrayList lines;
    // The end is tested before each read, so empty input gives an empty list, and a line end that
    // closes the text adds no empty line after it.
    while (!stream.atEnd())
        lines << stream.readLine().toUtf8();
    return lines;
}

// Reads with the same loop as qtLines, so a comparison of the two lists checks AtEnd as well as
// ReadLine: a line too many or too few fails just as a differing text does.
QByteArrayList plainLines(cModelFileLines lines)
{
    QByteArrayList read;
    while (!lines.AtEnd())
        read << QByteArray::fromStdString(lines.ReadLine());
    return read;
}

// Doubles of every size, ties of the decimal forms among them, and the values that are not
// numbers or are zero.
std::vector<double> numbers()
{
    const double inf = std::numeric_limits<double>::infinity();
    // 0.125 is exact in binary and so a true tie between 0.12 and 0.13, while 2.675 and 1.005 only
    // look like ties, being stored slightly below. 999999.5 ties at the sixth digit and, rounded
    // up, carries into a new power of ten. -0.001 has only zeros left at two decimals, which
    // leaves its sign as the question.
    std::vector<double> values{0.0,
                               -0.0,
                               inf,
                               -inf,
                               std::nan(""),
                               -std::nan(""),
                               0.125,
                               0.375,
                               -0.625,
                               2.5,
                               123456.5,
                               -123456.5,
                               100000.5,
                               999999.5,
                               9999995,
                               0.0000125,
                               1e-5,
                               1e-4,
                               0.001,
                               -0.001,
                               -0.005,
                               0.995,
                               99.995,
                               1e15,
                               1e16,
                               1e21,
                               1e300,
                               5e-324,
                               1.7976931348623157e308,
                               4.0 / 3,
                               2.675,
                               1.005,
                               0.1,
                               7};
    // The fixed seed repeats the same engine output on each run, so a failure can be reproduced.
    // The distributions are left to the standard library, so another library may draw other
    // values.
    std::mt19937_64 random(20261231);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    // Both bounds are included here, unlike the upper bound of the real distribution.
    std::uniform_int_distribution<int> exponent(-12, 14);
    for (int i = 0; i < 4000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    // Exact halves at the sixth significant digit and at the second decimal.
    for (int i = 0; i < 400; ++i) {
        // Dividing by a power of two keeps the half exact. For example 123456.5 ties at the sixth
        // digit for i % 8 == 0, half of it, 61728.25, ties there again, and a quarter, 30864.125,
        // ties at the second decimal instead.
        values.push_back((std::floor(mantissa(random) * 1e5) + 0.5) / std::pow(2.0, i % 8));
        // This is (n + 1) / 8 for a whole n, and floor returns a double, so nothing is cut off. An
        // even n gives a tie: 12346 becomes 1543.375, between 1543.37 and 1543.38. An odd n gives
        // quarters, which two decimals hold exactly.
        values.push_back(std::floor(mantissa(random) * 1e4) / 8 + 0.125);
    }
    return values;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and each must stay a slot to
// be found.
class tst_PlainTexts : public QObject
{
    Q_OBJECT

private slots:
    void numberFormsAreQtsForms();
    void numberWordsReadAsQtReadsThem();
    // Found by its name: the _data suffix ties it to the slot below and makes it run first, so the
    // two must be renamed together.
    void filesDecodeAndSplitAsTextStreams_data();
    void filesDecodeAndSplitAsTextStreams();
    void textsSplitAsStringStreams();
    void trimmingAndWidthsAreQtStrings();
};

// Qt's result is computed on the spot rather than written down, so the test follows the Qt it is
// built with. The first value that differs ends the test.
void tst_PlainTexts::numberFormsAreQtsForms()
{
    for (const double value : numbers()) {
        QCOMPARE(QString::fromStdString(cNumberText::FormatHalfUp(value, 'g', 6)),
                 QString::number(value, 'g', 6));
        // The fixed form writes out all digits before the point, so the largest values give texts
        // of over 300 characters.
        QCOMPARE(QString::fromStdString(cNumberText::FormatHalfUp(value, 'f', 2)),
                 QString::number(value, 'f', 2));
        QCOMPARE(QString::fromStdString(cModelFileWords::Number(value)),
                 QString::number(value, 'g', 6));
    }
}

void tst_PlainTexts::numberWordsReadAsQtReadsThem()
{
    // Some literals are split before a 5 because a hex escape takes in every hex digit that
    // follows it; joined, the 5 would become part of the escape.
    const char *words[] = {"1",
                           "-7",
                           "+7",
                           "07",
                           "5.",
                           ".5",
                           "-.5",
                           "1e5",
                           "1E+05",
                           "1.e5",
                           "+.5e+2",
                           "\t5",
                           "5\t",
                           " 5 ",
                           "\v5\f",
                           "",
                           " ",
                           "-",
                           "+",
                           ".",
                           "e5",
                           ".e5",
                           "1e",
                           "1e+",
                           "1.2.3",
                           "1e5.5",
                           "1,5",
                           "0x10",
                           "1_0",
                           "--5",
                           "+-7",
                           "- 5",
                           "inf",
                           "-INF",
                           "+iNf",
                           "nan",
                           "NaN",
                           "+nan",
                           "-nan",
                           "Infinity",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "0e999999",
                           "4.9e-324",
                           "1e-320",
                           "7.0",
                           "-0",
                           "2147483647",
                           "2147483648",
                           "-2147483648",
                           "-2147483649",
                           "12345678901234567890123",
                           "1.797693134862315808e308",
                           "\xC2\xA0"
                           "5",
                           "\xE2\x80\x83"
                           "5",
                           "\xE3\x80\x80"
                           "5",
                           "5\xC2\x85",
                           "\xE2\x80\x8B"
                           "5",
                           "\xEF\xBC\x95",
                           "\xD9\xA7"};
    for (const char *word : words) {
        const QString qt = QString::fromUtf8(word);
        bool qtOk = false;
        const double qtValue = qt.toDouble(&qtOk);
        bool ok = false;
        const double value = cModelFileWords::ToDouble(word, &ok);
        QVERIFY2(ok == qtOk, word);
        // A NaN is unequal even to itself and needs its own check. The values are compared for
        // refused words too, so the fallbacks must agree: 0 for text that is no number, an
        // infinity for "1e400".
        QVERIFY2((std::isnan(value) && std::isnan(qtValue)) || value == qtValue, word);
        // Base 10 is fixed, so "07" is 7 and "0x10" is no number. Words that are fine as doubles
        // can still give 0 here, such as "7.0", "1e5" or "2147483648", which is one above the
        // largest int.
        QVERIFY2(cModelFileWords::ToInt(word) == qt.toInt(nullptr, 10), word);
    }
}

void tst_PlainTexts::filesDecodeAndSplitAsTextStreams_data()
{
    // The column's name and type must match the QFETCH in the test.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("line ends") << QByteArray("a\rb\nc\r\nd\r\n\re\r\n\nlast");
    // Shows whether carriage returns are dealt with before or after the bytes are decoded.
    QTest::newRow("carriage return in a sequence") << QByteArray("\xE2\x82\r\xAC\n\xE2\r\x82x");
    // The mark also opens the second line, which tells dropping it once per file from dropping it
    // on each line.
    QTest::newRow("byte order mark once") << QByteArray("\xEF\xBB\xBFX\n\xEF\xBB\xBFY\n");
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("invalid UTF-8")
        << QByteArray("A\xFF\xC0\x80Z\xE2\x82\n\xED\xA0\x80Q\xF4\x90\x80\x80R\xF0\x9F\x98\x80S"
                      "\xE2\x82X\xE2Y\xF0\x9F\x98Z\x80\x80W\xC2\n");
    QTest::newRow("cut at the end") << QByteArray("ab\n\xE2\x82");
    QTest::newRow("cut sequence alone") << QByteArray("\xF0\x9F");
    // The length is given because a QByteArray made from a plain literal ends at the first nul.
    QTest::newRow("nul bytes") << QByteArray("a\0b\n\0", 5);
    // The 17 bytes are odd in number on purpose: the last "C" lacks the second byte of its unit.
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE"
                                            "A\0\n\0\x3D\xD8\x00\xDE\x00\xD8"
                                            "B\0\r\0C",
                                            17);
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF"
                                            "\0A\0\n\0B",
                                            8);
    // The mark begins with the same two bytes as the UTF-16LE one, so the longer mark has to be
    // tried first.
    QTest::newRow("UTF-32LE") << QByteArray("\xFF\xFE\0\0"
                                            "A\0\0\0"
                                            "\n\0\0\0"
                                            "\x00\x00\x11\x00"
                                            "\x00\xF6\x01\x00"
                                            "\0\xD8\0\0",
                                            24);
    QTest::newRow("UTF-32BE") << QByteArray("\0\0\xFE\xFF"
                                            "\0\0\0A\0\0\0\n\0\0\0B",
                                            16);
    QTest::newRow("empty") << QByteArray();
}

void tst_PlainTexts::filesDecodeAndSplitAsTextStreams()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("lines.tfnet")));
    // Opened without Text, so that the bytes reach the disk unchanged on every platform.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Writes out what is buffered and lets the same object be opened again for reading.
    file.close();
    // As the model files were always read.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream stream(&file);
    // UTF-8 is only the starting point: the stream's automatic Unicode detection stays on, so the
    // rows with a UTF-16 or UTF-32 mark are decoded by their mark.
    stream.setEncoding(QStringConverter::Utf8);
    const QByteArrayList expected = qtLines(stream);
    // The plain reader gets the bytes themselves, not the file, so only decoding and splitting are
    // compared.
    QCOMPARE(plainLines(cModelFileLines::FromFile(bytes.toStdString())), expected);
}

void tst_PlainTexts::textsSplitAsStringStreams()
{
    for (const char *text : {"a\rb\nc\r\nd\r\n\re\r", "a\r\r\nb\r\rc", "\n\nx\n", "", "x"}) {
        QString qtText = QString::fromUtf8(text);
        // A stream on a string has no device and no Text flag, so readLine alone deals with the
        // carriage returns. It takes one of them with the line feed: "a\r\r\nb" gives "a\r" and
        // "b".
        QTextStream stream(&qtText, QIODevice::ReadOnly);
        QCOMPARE(plainLines(cModelFileLines::FromText(text)), qtLines(stream));
    }
}

void tst_PlainTexts::trimmingAndWidthsAreQtStrings()
{
    for (const char *text :
         {"  a b  ", "\t\xC2\xA0x\xE2\x80\x83", "\xE3\x80\x80", "", "\xE2\x80\x8By\xE2\x80\x8B",
          "Name \xF0\x9F\x98\x80 \xE2\x80\x93", "\xC2\x85z\xE2\x80\xA8"}) {
        const QString qt = QString::fromUtf8(text);
        QCOMPARE(QString::fromStdString(std::string(cUtf8Text::Trimmed(text))), qt.trimmed());
        // The length counts UTF-16 units, not bytes or characters: a four-byte sequence counts as
        // two, a three-byte one as one. The text starting with "Name" has 13 bytes and 8
        // characters but a length of 9.
        QCOMPARE(qsizetype(cUtf8Text::Utf16Length(text)), qt.size());
    }
    const QByteArray invalid("\xFF\xC0\x80\xED\xA0\x80\xE2\x82"
                             "ok\xC3");
    QCOMPARE(QString::fromStdString(cUtf8Text::Valid(invalid.toStdString())),
             QString::fromUtf8(invalid));
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(tst_PlainTexts)
#include "tst_plaintexts.moc"
