// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI's error texts and module names.
#include <QtTest>

#include "automation/qvx_errortexts.h"

// Checks the lookups that turn a numeric code into a GUI error text or a module name. Both
// functions write into the caller's QString and return whether the code is known; an unknown code
// still gives a text to show. Two tables drive these checks row by row, while the long list of
// supported hardware has its own test of beginning, end and some lines between.
class QVX_ErrorTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorTexts_data();
    void errorTexts();
    void supportedHardwareText();
    void moduleNames_data();
    void moduleNames();
};

void QVX_ErrorTextsTest::errorTexts_data()
{
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<bool>("bKnown");
    QTest::addColumn<QString>("sText");
    QTest::newRow("no error") << 0u << true << "No error";
    QTest::newRow("open") << 0x11000001u << true << "Open QVXEng failed";
    // Known codes have gaps: 0x11000003 and 0x1100000E lie between known ones and must still give
    // "Error unknown", so a plain range check would not do.
    QTest::newRow("third code") << 0x11000003u << false << "Error unknown";
    QTest::newRow("setting") << 0x11000006u << true << "Setting Obj not valid";
    QTest::newRow("handle") << 0x11000008u << true << "No valid QVXEng handle";
    QTest::newRow("cancel") << 0x1100000Eu << false << "Error unknown";
    QTest::newRow("fft") << 0x1100000Fu << true
                         << "Not enough memory to compute FFT of selected size.\n"
                            "Reduce number of samples and try again.";
    QTest::newRow("mixed") << 0x11000015u << true
                           << "Mixed synchronized group of acquisition and replay cards is not supported";
    QTest::newRow("plug-in") << 0x11000020u << true << "PlugIn error";
    QTest::newRow("setup busy") << 0x11000021u << true
                                << "The setup was not loaded: the preview or a calculation did not stop in time. "
                                   "Try again.";
    // One above 0x11000021, the highest known code in this table.
    QTest::newRow("beyond") << 0x11000022u << false << "Error unknown";
    QTest::newRow("engine code") << 0x30001u << false << "Error unknown";
}

void QVX_ErrorTextsTest::errorTexts()
{
    QFETCH(uint, dwCode);
    QFETCH(bool, bKnown);
    QFETCH(QString, sText);
    // A filled string shows that the text is replaced, neither appended to nor left as it was, for
    // unknown codes too.
    QString s = "stale";
    QCOMPARE(bGetErrorText(dwCode, s), bKnown);
    QCOMPARE(s, sText);
}

void QVX_ErrorTextsTest::supportedHardwareText()
{
    QString s;
    QVERIFY(bGetErrorText(0x1100000B, s));
    QVERIFY(s.startsWith("Hardware is not supported. Supported hardware:\n\n - Quon cards:\n"
                         "      All models are supported\n\n  - Quor cards:"));
    QVERIFY(s.contains("  - generatorLINKAR:\n"));
    QVERIFY(s.contains("  - Zelma/Zelmo/Zelmu cards:\n"));
    QVERIFY(s.contains(" (input only)\n"));
    QVERIFY(s.endsWith("\n\n"));
    // Nine model lines after the last family line.
    const QString sTail = s.mid(s.indexOf("Zelmu cards:\n") + 13);
    // "Zelmu cards:\n" has 13 characters, so the tail starts at the first model line. Nine model
    // lines and the blank line that closes the text make ten line ends.
    QCOMPARE(sTail.count('\n'), 10);
}

void QVX_ErrorTextsTest::moduleNames_data()
{
    QTest::addColumn<uint>("dwModule");
    QTest::addColumn<bool>("bKnown");
    QTest::addColumn<QString>("sName");
    // Zero is an unknown module here, whereas error code zero is known and means "No error".
    QTest::newRow("none") << 0u << false << "Module unknown";
    QTest::newRow("first") << 0x22000001u << true << "Analog Display";
    QTest::newRow("control") << 0x22000005u << true << "QVX Control";
    QTest::newRow("interface") << 0x22000006u << true << "QVX Interface";
    QTest::newRow("job") << 0x2200000Cu << true << "processing job";
    QTest::newRow("last") << 0x2200000Du << true << "Histogram Display";
    QTest::newRow("beyond") << 0x2200000Eu << false << "Module unknown";
}

void QVX_ErrorTextsTest::moduleNames()
{
    QFETCH(uint, dwModule);
    QFETCH(bool, bKnown);
    QFETCH(QString, sName);
    QString s;
    QCOMPARE(bGetModuleName(dwModule, s), bKnown);
    QCOMPARE(s, sName);
}

QTEST_GUILESS_MAIN(QVX_ErrorTextsTest)
#include "qvxerrortexts_test.moc"
