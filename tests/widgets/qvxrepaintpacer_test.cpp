// SPDX-License-Identifier: GPL-3.0-or-later
// The window repaint pacer on a real top-level window: synchronous repaints
// and updates of its widgets are held, not painted on the spot, and what
// comes in within one interval reaches the screen in one pass.
#include "widgets/qvx_repaintpacer.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A label that counts its paint events.
class CountingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    int lPaints = 0;

protected:
    void paintEvent(QPaintEvent *poEvent) override
    {
        ++lPaints;
        QLabel::paintEvent(poEvent);
    }
};
}  // namespace

class QVX_RepaintPacerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repaintsOfAnIntervalArriveTogether();
};

void QVX_RepaintPacerTest::repaintsOfAnIntervalArriveTogether()
{
    QWidget oWindow;
    auto *poLayout = new QVBoxLayout(&oWindow);
    auto *poFirst = new CountingLabel(QStringLiteral("first"), &oWindow);
    auto *poSecond = new CountingLabel(QStringLiteral("second"), &oWindow);
    poLayout->addWidget(poFirst);
    poLayout->addWidget(poSecond);
    auto *poPacer = new QVX_RepaintPacer(&oWindow, 1000);
    oWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
    QTRY_VERIFY(poFirst->lPaints > 0 && poSecond->lPaints > 0);
    // One flush (held until the first interval is over, or at once)
    // opens the next interval.
    const long lBefore = poPacer->lGetRepaints();
    poFirst->update();
    QTRY_VERIFY_WITH_TIMEOUT(poPacer->lGetRepaints() > lBefore, 10000);
    const long lFlushes = poPacer->lGetRepaints();
    const int lFirst = poFirst->lPaints, lSecond = poSecond->lPaints;

    // Within the interval: a synchronous repaint paints nothing on the spot.
    for (int i = 0; i < 5; ++i) {
        poFirst->setText(QStringLiteral("first %1").arg(i));
        poFirst->repaint();
        poSecond->update();
    }
    QCOMPARE(poFirst->lPaints, lFirst);
    QCoreApplication::processEvents();
    QCOMPARE(poFirst->lPaints, lFirst);
    // After it: everything in one flush, each widget painted once.
    QTRY_VERIFY_WITH_TIMEOUT(poFirst->lPaints > lFirst && poSecond->lPaints > lSecond, 10000);
    // A second flush is held for the next interval; a paint of its own would
    // come from what is queued now.
    QCoreApplication::processEvents();
    QCOMPARE(poPacer->lGetRepaints(), lFlushes + 1);
    QCOMPARE(poFirst->lPaints, lFirst + 1);
    QCOMPARE(poSecond->lPaints, lSecond + 1);
}

QTEST_MAIN(QVX_RepaintPacerTest)
#include "qvxrepaintpacer_test.moc"
