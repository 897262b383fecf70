// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse-width entry typed into and stepped for real: counts and times at
// a cycle period, the minimum's own text, the steps of both displays and the
// signals they send.
#include "widgets/spinboxes/qvx_pwspinbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
struct Recorder
{
    explicit Recorder(QVX_PWSpinBox *poBox)
    {
        QObject::connect(poBox, &QVX_PWSpinBox::sigSetPulsewidth,
                         [this](int l) { ls << QStringLiteral("set:%1").arg(l); });
        QObject::connect(poBox, &QVX_PWSpinBox::sigPWIncreased,
                         [this](int l) { ls << QStringLiteral("inc:%1").arg(l); });
        QObject::connect(poBox, &QVX_PWSpinBox::sigPWDecreased,
                         [this](int l) { ls << QStringLiteral("dec:%1").arg(l); });
        QObject::connect(poBox, &QVX_PWSpinBox::sigModusChanged,
                         [this](int l) { ls << QStringLiteral("modus:%1").arg(l); });
    }
    QStringList ls;
};

QLineEdit *poLine(QVX_PWSpinBox &oBox)
{
    return oBox.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

bool bShow(QWidget *poBox)
{
    poBox->resize(200, 24);
    poBox->show();
    poBox->activateWindow();
    return QTest::qWaitForWindowActive(poBox);
}

void vType(QVX_PWSpinBox &oBox, const QString &sText)
{
    poLine(oBox)->setFocus();
    poLine(oBox)->clear();
    QTest::keyClicks(poLine(oBox), sText);
    QTest::keyClick(poLine(oBox), Qt::Key_Return);
}
}

class QVX_PWSpinBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alwaysALineEdit()
    {
        QVX_PWSpinBox oBox(nullptr);
        QVERIFY(!oBox.bIsComboMode());
        QVERIFY(bShow(&oBox));
        QVERIFY(poLine(oBox)->isVisible());
        QVERIFY(!oBox.findChild<QComboBox *>(QStringLiteral("comboBox"))->isVisible());
    }

    void typedTextsAreRead_data()
    {
        QTest::addColumn<int>("lDisplay");
        QTest::addColumn<double>("dPeriodUs");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<qulonglong>("qwExpected");
        QTest::addColumn<int>("lModus");
        QTest::addColumn<QString>("sShown");
        QTest::newRow("us at 100 MHz") << 0 << 0.01 << "1.5 us" << 150ull << 1 << "1.5 us";
        QTest::newRow("lone m is ms") << 0 << 0.01 << "5 m" << 500000ull << 1 << "5 ms";
        QTest::newRow("plain count") << 0 << 0.01 << "20" << 20ull << -1 << "20";
        QTest::newRow("seconds") << 0 << 1.0 << "2 s" << 2000000ull << 1 << "2 s";
        QTest::newRow("ns") << 0 << 0.01 << "30ns" << 3ull << 1 << "30 ns";
        QTest::newRow("below the minimum") << 0 << 0.01 << "1" << 2ull << -1 << "2";
        QTest::newRow("above the maximum") << 0 << 0.01 << "99999999999999999999999"
                                           << 10000000ull << -1 << "10000000";
        QTest::newRow("count in time display") << 1 << 0.01 << "40" << 40ull << 0 << "40";
        QTest::newRow("time in time display") << 1 << 0.01 << "2 us" << 200ull << -1 << "2 us";
        QTest::newRow("no cycle period") << 0 << 0.0 << "5 us" << 2ull << 1 << "0 ps";
    }
    void typedTextsAreRead()
    {
        QFETCH(int, lDisplay);
        QFETCH(double, dPeriodUs);
        QFETCH(QString, sTyped);
        QFETCH(qulonglong, qwExpected);
        QFETCH(int, lModus);
        QFETCH(QString, sShown);
        QVX_PWSpinBox oBox(nullptr);
        oBox.dwMin = 2;
        oBox.qwMax = 10000000;
        oBox.dCyclePeriodUs = dPeriodUs;
        oBox.slModusChanged(lDisplay);
        oBox.vSetPulsewidth(7);
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        vType(oBox, sTyped);
        QCOMPARE(qulonglong(oBox.qwGetValue()), qwExpected);
        QStringList lsExpected;
        if (lModus >= 0)
            lsExpected << QStringLiteral("modus:%1").arg(lModus);
        lsExpected << QStringLiteral("set:%1").arg(qwExpected);
        QCOMPARE(oRec.ls, lsExpected);
        QCOMPARE(oBox.bIsCountDisplay(), lModus >= 0 ? lModus == 0 : lDisplay == 0);
        // The owner answers the announced kind; the value then shows in it.
        if (lModus >= 0)
            oBox.slModusChanged(lModus);
        QCOMPARE(poLine(oBox)->text(), sShown);
    }

    void refusedTextsAreNotTaken_data()
    {
        QTest::addColumn<QString>("sText");
        QTest::newRow("letters") << "abc";
        QTest::newRow("comma") << "1,5 us";
        QTest::newRow("empty") << "";
    }
    void refusedTextsAreNotTaken()
    {
        QFETCH(QString, sText);
        QWidget oWindow;
        QVX_PWSpinBox *poBox = new QVX_PWSpinBox(&oWindow);
        QLineEdit *poOther = new QLineEdit(&oWindow);
        poBox->setGeometry(0, 0, 200, 24);
        poOther->setGeometry(0, 30, 100, 24);
        poBox->qwMax = 1000;
        poBox->vSetPulsewidth(12);
        oWindow.show();
        oWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&oWindow));
        Recorder oRec(poBox);
        poLine(*poBox)->setFocus();
        poLine(*poBox)->setText(sText);
        QTest::keyClick(poLine(*poBox), Qt::Key_Return);
        poOther->setFocus();
        QCOMPARE(poBox->qwGetValue(), uint64_t(12));
        QVERIFY(oRec.ls.isEmpty());
        QCOMPARE(poLine(*poBox)->text(), QStringLiteral("12"));
    }

    void minimumText()
    {
        QVX_PWSpinBox oBox(nullptr);
        oBox.dwMin = 1;
        oBox.qwMax = 100;
        oBox.sMinText = QStringLiteral("Infinite");
        oBox.vSetPulsewidth(1);
        QCOMPARE(poLine(oBox)->text(), QStringLiteral("Infinite"));
        oBox.vSetPulsewidth(2);
        QCOMPARE(poLine(oBox)->text(), QStringLiteral("2"));
        oBox.slModusChanged(1);
        oBox.vSetPulsewidth(1);
        QCOMPARE(poLine(oBox)->text(), QStringLiteral("1 us"));
    }

    void steps_data()
    {
        QTest::addColumn<int>("lDisplay");
        QTest::addColumn<uint>("dwStep");
        QTest::addColumn<qulonglong>("qwStart");
        QTest::addColumn<int>("lKey");
        QTest::addColumn<qulonglong>("qwExpected");
        const int lUp = Qt::Key_Up;
        const int lDown = Qt::Key_Down;
        QTest::newRow("time 99 up") << 1 << 1u << 99ull << lUp << 100ull;
        QTest::newRow("time 100 up") << 1 << 1u << 100ull << lUp << 110ull;
        QTest::newRow("time 9999 up") << 1 << 1u << 9999ull << lUp << 10099ull;
        QTest::newRow("time 100 down") << 1 << 1u << 100ull << lDown << 90ull;
        QTest::newRow("time 20000 down step 2") << 1 << 2u << 20000ull << lDown << 18000ull;
        QTest::newRow("time up to the maximum") << 1 << 1u << 49990ull << lUp << 50000ull;
        QTest::newRow("time down to the minimum") << 1 << 1u << 3ull << lDown << 3ull;
        QTest::newRow("time down below zero") << 1 << 10u << 5ull << lDown << 3ull;
        QTest::newRow("count up") << 0 << 4u << 11ull << lUp << 15ull;
        QTest::newRow("count up past the maximum") << 0 << 4u << 49998ull << lUp << 50002ull;
        QTest::newRow("count at the maximum") << 0 << 4u << 50000ull << lUp << 50000ull;
        QTest::newRow("count down") << 0 << 4u << 11ull << lDown << 7ull;
        QTest::newRow("count down near the minimum") << 0 << 4u << 6ull << lDown << 6ull;
    }
    void steps()
    {
        QFETCH(int, lDisplay);
        QFETCH(uint, dwStep);
        QFETCH(qulonglong, qwStart);
        QFETCH(int, lKey);
        QFETCH(qulonglong, qwExpected);
        QVX_PWSpinBox oBox(nullptr);
        oBox.dwMin = 3;
        oBox.qwMax = 50000;
        oBox.dwStep = dwStep;
        oBox.slModusChanged(lDisplay);
        oBox.vSetPulsewidth(qwStart);
        QVERIFY(bShow(&oBox));
        poLine(oBox)->setFocus();
        Recorder oRec(&oBox);
        QTest::keyClick(poLine(oBox), Qt::Key(lKey));
        QCOMPARE(qulonglong(oBox.qwGetValue()), qwExpected);
        // Steps store the count first: no sigSetPulsewidth, but always the
        // step's own signal.
        const QString sSignal = lKey == Qt::Key_Up ? QStringLiteral("inc:%1")
                                                   : QStringLiteral("dec:%1");
        QCOMPARE(oRec.ls, QStringList{sSignal.arg(qwExpected)});
    }

    void setPulsewidthSignalsChangesOnly()
    {
        QVX_PWSpinBox oBox(nullptr);
        oBox.qwMax = 100;
        Recorder oRec(&oBox);
        oBox.slSetPulsewidth(1);
        oBox.slSetPulsewidth(40);
        oBox.slSetPulsewidth(40);
        // Not clamped here: a negative int becomes a very large count.
        oBox.slSetPulsewidth(-1);
        QCOMPARE(oBox.qwGetValue(), std::numeric_limits<uint64_t>::max());
        QCOMPARE(oRec.ls, (QStringList{"set:40", "set:-1"}));
    }
};

QTEST_MAIN(QVX_PWSpinBoxTest)
#include "qvxpwspinbox_test.moc"
