// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files written without waiting for the disk: the same bytes as the
// settings library's own file of the same keys, read back whole by it, and a
// failed write told.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <random>

#include "settings/qvx_settingsfiletext.h"

using Fill = std::function<void(QSettings&)>;
// Lets QFETCH and addColumn() carry a std::function inside a QVariant. The macro has to stand at
// global scope and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(Fill)

namespace {

// A file that cannot be read gives a text of its own, so it is not mistaken for the empty file
// that the row without keys expects.
QByteArray oReadAll(const QString& sPath)
{
    QFile o(sPath);
    return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray("(unreadable)");
}

// Texts with every kind of character the escaping treats apart.
QString sRandomText(std::mt19937& roRandom, int lMaxLen, bool bKey)
{
    // U+0000 is appended apart because fromUtf8() would end the text at it. The character beyond
    // U+FFFF takes two QChars, and the pick below takes one at a time, so lone surrogates occur
    // too.
    static const QString s_sPool = QString::fromUtf8("aZ09_-. /\\,;=#\"'@\t\n\r\x01\x7f äü€\xf0\x9d\x84\x9e%[]()")
                                   + QChar(0) + QChar(0x80) + QChar(0xFF) + QChar(0x100) + QChar(0xFFFF);
    const int lLen = static_cast<int>(roRandom() % (lMaxLen + 1));
    QString s;
    for (int i = 0; i < lLen; ++i) {
        // A quarter letters, a quarter digits, half from the pool. Letters and digits often follow
        // a control character that way, where the file must keep them apart from the hex digits of
        // its escape.
        const uint32_t dwPick = roRandom() % 4;
        s += dwPick == 0 ? QChar(static_cast<ushort>('a' + roRandom() % 26)) : dwPick == 1 ? QChar(static_cast<ushort>('0' + roRandom() % 10))
                                                                     : s_sPool.at(roRandom() % s_sPool.size());
    }
    if (bKey) {
        // A key's "/" and "\" separate groups; a key is never empty.
        s.remove(QChar(0));
        s.replace('/', '_').replace('\\', '_');
        if (s.isEmpty())
            s = "k";
    }
    return s;
}

QVariant oRandomValue(std::mt19937& roRandom)
{
    switch (roRandom() % 15) {
    case 0: return static_cast<int>(roRandom());
    case 1: return sRandomText(roRandom, 12, false);
    case 2: return roRandom() % 2 == 0;
    case 3: return static_cast<int>(roRandom()) / double(1 + roRandom() % 1000);
    case 4: {
        QStringList ls;
        for (uint32_t i = roRandom() % 4; i > 0; --i)
            ls << sRandomText(roRandom, 6, false);
        return ls;
    }
    case 5: {
        QByteArray o;
        for (uint32_t i = roRandom() % 12; i > 0; --i)
            o += static_cast<char>(roRandom());
        return o;
    }
    case 6: return QColor(roRandom() % 256, roRandom() % 256, roRandom() % 256, roRandom() % 256);
    case 7: return static_cast<qulonglong>(roRandom()) * roRandom();
    case 8: return QRect(static_cast<int>(roRandom() % 100) - 50, roRandom() % 100, roRandom() % 100, 7);
    case 9: return QSize(roRandom() % 10, roRandom() % 10);
    case 10: return QPoint(-static_cast<int>(roRandom() % 10), roRandom() % 10);
    case 11: return QVariantList{static_cast<int>(roRandom() % 5), sRandomText(roRandom, 4, false)};
    case 12: return QVariant();
    case 13: return static_cast<uint>(roRandom());
    // Only 14 arrives here. A leading @ marks typed values in the file, so a plain text that
    // starts with one has to be escaped.
    default: return QString("@") + sRandomText(roRandom, 5, false);
    }
}

}  // namespace

class QVX_SettingsFileTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameBytesAsTheLibrary_data();
    void sameBytesAsTheLibrary();
    void randomKeysAndValues();
    void failedWriteIsTold();
    void formatCheckAgreesWithTheLibrary_data();
    void formatCheckAgreesWithTheLibrary();
    void randomTextsFormatCheck();

private:
    // The library's verdict on a text it reads for the first time (a path
    // of its own, every section read).
    bool bLibraryReadsSound(const QByteArray& abText);
    // Writes the keys of fnFill once through the library and once without
    // the disk sync; both files' bytes, and the keys the second object
    // reads back.
    void vWriteBoth(const Fill& fnFill, QByteArray& roLibrary, QByteArray& roOurs, QStringList& rlsReadBack,
                    bool& rbOk);
    QTemporaryDir m_oDir;
    // Number of the next file name. No path is used twice, because QSettings keeps parsed files in
    // memory and could answer from there instead of from the disk.
    int m_lFile = 0;
};

void QVX_SettingsFileTextTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
}

void QVX_SettingsFileTextTest::vWriteBoth(const Fill& fnFill, QByteArray& roLibrary, QByteArray& roOurs,
                                           QStringList& rlsReadBack, bool& rbOk)
{
    const QString sLibrary = m_oDir.filePath(QString("library%1.ini").arg(m_lFile));
    const QString sOurs = m_oDir.filePath(QString("ours%1.ini").arg(m_lFile++));
    // Both start from an empty file, as a file made beside its target does.
    for (const QString& sPath : {sLibrary, sOurs}) {
        QFile oEmpty(sPath);
        if (!oEmpty.open(QIODevice::WriteOnly)) {
            rbOk = false;
            return;
        }
    }
    {
        // The library writes at the latest in the destructor, so this scope has to end before the
        // file is read.
        QSettings oFile(sLibrary, QSettings::IniFormat);
        fnFill(oFile);
    }
    QStringList lsWritten;
    {
        QSettings oFile(sOurs, QSettings::IniFormat);
        fnFill(oFile);
        // The key list is taken before writing and compared with the list after it. Both are
        // sorted first, as only the set of keys counts.
        lsWritten = oFile.allKeys();
        rbOk = QVX_SettingsFileText::bWriteWithoutDiskSync(oFile) && oFile.status() == QSettings::NoError;
        rlsReadBack = oFile.allKeys();
        lsWritten.sort();
        rlsReadBack.sort();
        rbOk = rbOk && lsWritten == rlsReadBack;
    }
    // Both objects are gone by now, so whatever their destructors wrote is part of the comparison.
    roLibrary = oReadAll(sLibrary);
    roOurs = oReadAll(sOurs);
}

void QVX_SettingsFileTextTest::sameBytesAsTheLibrary_data()
{
    QTest::addColumn<Fill>("fnFill");
    QTest::newRow("none") << Fill([](QSettings&) {});
    // The keys are set out of alphabetical order and in mixed case, and top-level keys mix with
    // groups, so the order in the file is put to the test.
    QTest::newRow("sections and their order") << Fill([](QSettings& o) {
        o.setValue("zeta", 1);
        o.setValue("Alpha", 2);
        o.setValue("B", 3);
        o.setValue("g2/x", 4);
        o.setValue("b/c/d", 5);
        o.setValue("\xc3\x84key", 6);
        // A section spelt "General", apart from the top-level keys.
        o.setValue("General/k", 7);
    });
    QTest::newRow("escaped texts") << Fill([](QSettings& o) {
        o.setValue("list", "x,y");
        o.setValue("spaced", " lead");
        o.setValue("trail", "trail ");
        // The literal is split because a \x escape takes all hex digits that follow: \x011f would
        // be one number. In the text, U+0001 is thus followed by the characters 1 and f.
        o.setValue("controls", QString::fromUtf8("\xc3\xa4\xc3\xb6\xe2\x82\xac\t\n\"\\;=#x\x01" "1f"));
        o.setValue("at", "@foo");
        o.setValue("null", QString(QChar(0)) + "1a");
        o.setValue("key with space", "v");
    });
    QTest::newRow("typed values") << Fill([](QSettings& o) {
        o.setValue("bool", true);
        o.setValue("double", 2.5);
        o.setValue("float", 1.5f);
        o.setValue("ull", qulonglong(18446744073709551615ull));
        o.setValue("ll", qlonglong(-5));
        o.setValue("bytes", QByteArray("\x00\x01\xff\x80z", 5));
        o.setValue("color", QColor(1, 2, 3));
        o.setValue("font", QFont("Sans", 9));
        o.setValue("rect", QRect(1, 2, 3, 4));
        o.setValue("size", QSize(5, 6));
        o.setValue("point", QPoint(7, 8));
        o.setValue("invalid", QVariant());
    });
    QTest::newRow("lists") << Fill([](QSettings& o) {
        // Commas separate list entries in the file. Lists of no or one entry have none, and an
        // entry with a comma of its own, such as b,c below, needs quoting.
        o.setValue("strings", QStringList{"a", "b c", ""});
        o.setValue("empty", QStringList{});
        o.setValue("one", QStringList{"x"});
        o.setValue("variants", QVariantList{1, "two"});
        o.setValue("one variant", QVariantList{1});
        o.setValue("at in list", QStringList{"@a", "b,c"});
    });
    QTest::newRow("groups and arrays") << Fill([](QSettings& o) {
        o.beginGroup("Outer");
        o.setValue("a", 1);
        o.beginGroup("Inner");
        o.setValue("b", 2);
        o.endGroup();
        o.endGroup();
        // Array indexes are stored from 1: the loop gives Rows/1/v = 0 up to Rows/3/v = 2, and
        // endArray() adds Rows/size = 3.
        o.beginWriteArray("Rows");
        for (int i = 0; i < 3; ++i) {
            o.setArrayIndex(i);
            o.setValue("v", i);
        }
        o.endArray();
    });
}

void QVX_SettingsFileTextTest::sameBytesAsTheLibrary()
{
    QFETCH(Fill, fnFill);
    QByteArray oLibrary, oOurs;
    QStringList lsReadBack;
    bool bOk = false;
    vWriteBoth(fnFill, oLibrary, oOurs, lsReadBack, bOk);
    // Comes before the comparison: if a file could not be created, both byte arrays are still
    // empty and would compare equal.
    QVERIFY(bOk);
    QCOMPARE(oOurs, oLibrary);
}

void QVX_SettingsFileTextTest::randomKeysAndValues()
{
    std::mt19937 oRandom(11);
    for (int lRound = 0; lRound < 300; ++lRound) {
        const uint32_t dwSeed = oRandom();
        const Fill fnFill = [dwSeed](QSettings& o) {
            // The generator is made anew inside the function, as vWriteBoth() calls it twice. One
            // generator shared by both calls would give the two files different keys.
            std::mt19937 oKeys(dwSeed);
            // 1 to 30 keys, each below 0 to 2 groups. Keys may repeat within a round, in which
            // case the later value replaces the earlier.
            for (uint32_t i = 1 + oKeys() % 30; i > 0; --i) {
                QString sKey;
                for (uint32_t d = oKeys() % 3; d > 0; --d)
                    sKey += sRandomText(oKeys, 5, true) + "/";
                o.setValue(sKey + sRandomText(oKeys, 6, true), oRandomValue(oKeys));
            }
        };
        QByteArray oLibrary, oOurs;
        QStringList lsReadBack;
        bool bOk = false;
        vWriteBoth(fnFill, oLibrary, oOurs, lsReadBack, bOk);
        QVERIFY2(bOk, qPrintable(QString("round %1").arg(lRound)));
        QVERIFY2(oOurs == oLibrary, qPrintable(QString("round %1:\n%2\n---\n%3")
                                                   .arg(lRound)
                                                   .arg(QString::fromLatin1(oLibrary), QString::fromLatin1(oOurs))));
    }
}

void QVX_SettingsFileTextTest::failedWriteIsTold()
{
    // The file's place is taken by a folder: nothing can be written there.
    const QString sPath = m_oDir.filePath("taken.ini");
    QVERIFY(QDir().mkpath(sPath));
    QSettings oFile(sPath, QSettings::IniFormat);
    oFile.setValue("a", 1);
    QVERIFY(!QVX_SettingsFileText::bWriteWithoutDiskSync(oFile));
    QVERIFY(QFileInfo(sPath).isDir());
}

bool QVX_SettingsFileTextTest::bLibraryReadsSound(const QByteArray& abText)
{
    const QString sPath = m_oDir.filePath(QString("read%1.ini").arg(m_lFile++));
    {
        QFile oFile(sPath);
        if (!oFile.open(QIODevice::WriteOnly) || oFile.write(abText) != abText.size())
            return false;
    }
    QSettings oFile(sPath, QSettings::IniFormat);
    // The library parses sections on demand, so a fault in one shows in status() only after the
    // whole file has been asked for.
    oFile.allKeys();
    return oFile.status() == QSettings::NoError;
}

void QVX_SettingsFileTextTest::formatCheckAgreesWithTheLibrary_data()
{
    QTest::addColumn<QByteArray>("abText");
    QTest::addColumn<bool>("bSound");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("keys, blank lines, comments") << QByteArray("\n  \n; note\n[General]\na=1\n\n[g]\nb = 2 ; tail\n") << true;
    QTest::newRow("head not closed") << QByteArray("[General\nProjectFileVersion=5015\n") << false;
    QTest::newRow("head closed on a later line") << QByteArray("[General\n]\na=1\n") << false;
    QTest::newRow("head closed in a later key") << QByteArray("[General\nx]=1\n") << false;
    QTest::newRow("head with text after it") << QByteArray("[g]x\na=1\n") << true;
    QTest::newRow("line without =") << QByteArray("[g]\na=1\njust words\n") << false;
    QTest::newRow("= only in quotes") << QByteArray("\"a=b\"\n") << false;
    QTest::newRow("= only in a comment") << QByteArray("a;=b\n") << false;
    // A line break inside quotes does not end the line, so the second line belongs to the value of
    // a and needs no = of its own.
    QTest::newRow("quoted line break") << QByteArray("a=\"x\ny\"\nb=2\n") << true;
    QTest::newRow("escaped line break") << QByteArray("a=x\\\r\nnext\nb=2\n") << true;
    // Only ; starts a comment. The # line is an ordinary one, and without = it is refused.
    QTest::newRow("hash comment") << QByteArray("# not a comment here\na=1\n") << false;
    QTest::newRow("byte order mark before a head") << QByteArray("\xef\xbb\xbf[General]\na=1\n") << false;
    QTest::newRow("carriage returns") << QByteArray("[General]\r\na=1\r\r\n") << true;
}

void QVX_SettingsFileTextTest::formatCheckAgreesWithTheLibrary()
{
    QFETCH(QByteArray, abText);
    QFETCH(bool, bSound);
    // Checks the table against the library first. A failure here means the expected verdict is
    // off, not the checker under test.
    QCOMPARE(bLibraryReadsSound(abText), bSound);
    QCOMPARE(QVX_SettingsFileText::bIniTextSound(abText), bSound);
}

void QVX_SettingsFileTextTest::randomTextsFormatCheck()
{
    // Short texts of the characters the library's line reader treats apart,
    // each judged by the library on its first read.
    static const char s_acPool[] = "ab=[]; \"\\\n\r\t";
    std::mt19937 oRandom(218);
    // Counts the texts the library refuses. If nearly all 2000 fell on one side, a checker with a
    // constant answer would almost pass.
    int lRefused = 0;
    for (int lRound = 0; lRound < 2000; ++lRound) {
        QByteArray abText;
        // 0 to 23 characters. sizeof counts the closing zero byte of the pool, so 1 is taken off:
        // 12 characters can be drawn, never the zero.
        for (uint32_t i = oRandom() % 24; i > 0; --i)
            abText += s_acPool[oRandom() % (sizeof(s_acPool) - 1)];
        const bool bLibrary = bLibraryReadsSound(abText);
        lRefused += bLibrary ? 0 : 1;
        QVERIFY2(QVX_SettingsFileText::bIniTextSound(abText) == bLibrary,
                 qPrintable(QString("round %1: %2, library %3")
                                .arg(QString::number(lRound), QString::fromLatin1(abText.toPercentEncoding()),
                                     QString::number(bLibrary))));
    }
    // Both verdicts occur often enough to mean something.
    QVERIFY2(lRefused > 200 && lRefused < 1800, qPrintable(QString::number(lRefused)));
}

// QFont values need a GUI application, which this macro creates when the GUI module is in use.
QTEST_MAIN(QVX_SettingsFileTextTest)
#include "qvxsettingsfiletext_test.moc"
