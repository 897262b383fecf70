// SPDX-License-Identifier: GPL-3.0-or-later
// The segment buttons of "Analog Display(0)" on a Multi recording of the
// demo digitizer, in the program as Quvex6 starts (its own start-up, its
// real window): 20 segments of 1024 samples with 16 before each trigger,
// set in the "Input Mode" dock as the user does (once without timestamps,
// once with them) and acquired with Singleshot. Each step (first, previous,
// next, last, full segment) is pressed from each segment, with views one
// segment long and one segment pitch wide, starting at a segment start
// exactly and a rounding error before and after it. The view must land on
// the segment the user expects, keep its width, and never leave the
// recording. The segment starts come from the recording's layout (k x 1024
// - 16 sample periods) without timestamps and from the card's timestamps
// with them.
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplaychannels.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kSegments = 20;
constexpr int kSegmentSize = 1024;
constexpr int kPretrigger = 16;

enum Step { kFirst, kPrevious, kNext, kLast, kFull };
// The frame's segment actions by button: first, previous, specific, next,
// last, full segment, segment trigger.
constexpr int aiAction[] = {0, 1, 3, 4, 5};
const char* const apszStep[] = {"first", "previous", "next", "last", "full segment"};
}  // namespace

class QVX_SegmentStepsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void steps_data();
    void steps();

private:
    // Records a Multi run with or without timestamps unless the inputs
    // already hold one.
    void vRecord(bool bTimestamps);
    // The view of the display once its pass has ended.
    QVX_DisplaySettings oSettledView() const;
    void vView(double dXMin, double dXMax) const;

    QVX_MainWindow* m_poWindow = nullptr;
    QVX_BaseDisplay* m_poDisplay = nullptr;
    int m_lRecorded = -1;  // 0 without, 1 with timestamps
    // Segment k starts at m_vdStart[k] and ends at m_vdEnd[k] (us).
    QVector<double> m_vdStart;
    QVector<double> m_vdEnd;
    double m_dPeriod = 0;
};

void QVX_SegmentStepsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    m_poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    QVERIFY(m_poDisplay && m_poDisplay->poControl);
    if (m_poDisplay->getDataRequest()->lGetNumChannelIds() == 0) {
        std::vector<QVX_Channel*> vpoInputs{qvxrow::poFirstInput()};
        m_poDisplay->slAddChannels(&vpoInputs, false);
    }
}

void QVX_SegmentStepsTest::vRecord(bool bTimestamps)
{
    if (m_lRecorded == int(bTimestamps))
        return;
    auto* poDock = m_poWindow->findChild<QDockWidget*>(QStringLiteral("Input Mode"));
    auto* poPage = poDock ? qobject_cast<QVX_DlgModeSettings*>(poDock->widget()) : nullptr;
    auto* poMode = poPage ? poPage->findChild<QComboBox*>(QStringLiteral("poComboBoxMode")) : nullptr;
    QVERIFY(poMode);
    // Standard Single first, so that choosing Multi asks about timestamps
    // again.
    const int lSingle = poMode->findData(0x1u);
    const int lMulti = poMode->findData(0x2u);
    QVERIFY(lSingle >= 0 && lMulti >= 0);
    poMode->setCurrentIndex(lSingle);
    Q_EMIT poMode->activated(lSingle);
    poMode->setCurrentIndex(lMulti);
    {
        QVX_DialogAnswerer oQuestion("QMessageBox",
                                     QVX_DialogAnswerer::actClick(bTimestamps ? QMessageBox::Yes : QMessageBox::No));
        Q_EMIT poMode->activated(lMulti);
        QVERIFY2(oQuestion.bAnswered(), qPrintable("the timestamp question: " + oQuestion.sGetFailure()));
    }
    auto* poSegment = poPage->findChild<QVX_MemComboSpinBox*>(QStringLiteral("poComboSpinBoxSegmentMulti"));
    auto* poLoops = poPage->findChild<QDoubleSpinBox*>(QStringLiteral("poSpinBoxLoopMulti"));
    QVERIFY(poSegment && poLoops);
    poSegment->slSetSampleValue(kSegmentSize);
    poLoops->setValue(kSegments);

    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 20000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() && qvxrow::bAtRest(m_poWindow), 60000);
    QVX_FileAIChannel* poData = qvxrow::poFirstInput()->poGetFileAIChannel();
    QVERIFY(poData && poData->bIsDataValid());
    QCOMPARE(int(poData->dwGetNumSegments()), kSegments);
    QCOMPARE(poData->qwGetLen(true), int64_t(kSegments) * kSegmentSize);
    m_dPeriod = 1e6 / poData->dGetSampleRate(true);
    QVERIFY(m_dPeriod > 0);
    m_vdStart.clear();
    m_vdEnd.clear();
    const QVector<QVX_FileChannel::SegmentInfo> voSegments = poData->voGetSegments();
    for (int k = 0; k < kSegments; ++k) {
        // Without timestamps the segments follow one another; with them each
        // starts its pretrigger before its trigger's time stamp.
        double dStart = (double(k) * kSegmentSize - kPretrigger) * m_dPeriod;
        if (bTimestamps) {
            QVERIFY2(voSegments.size() == kSegments, qPrintable(QString("%1 segments").arg(voSegments.size())));
            dStart = voSegments[k].dTime - kPretrigger * m_dPeriod;
        }
        m_vdStart << dStart;
        m_vdEnd << dStart + (kSegmentSize - 1) * m_dPeriod;
    }
    std::printf("recording %s timestamps: mode %u, period %.6g us, segment 1 at %.9g us, segment 19 at %.9g us\n",
                bTimestamps ? "with" : "without", poData->dwGetModeCode(), m_dPeriod, m_vdStart[1], m_vdStart[19]);
    // The segment buttons walk the selected channel's segments.
    QTRY_VERIFY(m_poDisplay->poChannels->getSelectedChannel());
    QTRY_VERIFY(m_poDisplay->poGetSegmentAction(0) && m_poDisplay->poGetSegmentAction(0)->isEnabled());
    m_lRecorded = int(bTimestamps);
}

QVX_DisplaySettings QVX_SegmentStepsTest::oSettledView() const
{
    QVX_BaseDisplayControl* c = m_poDisplay->poControl;
    // Polled closely: the table waits for some 2500 passes.
    QElapsedTimer oTimer;
    oTimer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!c->bBusy)
            break;
        QThread::msleep(1);
    } while (oTimer.elapsed() < 20000);
    QCoreApplication::processEvents();
    return c->voZoomHistory[size_t(c->lZoomCur)];
}

void QVX_SegmentStepsTest::vView(double dXMin, double dXMax) const
{
    m_poDisplay->poControl->jumpToIntervalX(dXMin, dXMax);
    oSettledView();
}

void QVX_SegmentStepsTest::steps_data()
{
    QTest::addColumn<bool>("bTimestamps");
    QTest::addColumn<int>("lStep");
    QTest::addColumn<bool>("bPitchWide");
    QTest::addColumn<double>("dOff");
    // A rounding error of a sum of times near 256 us is some 1e-14 us; the
    // offsets stay far below a sample period (12.5 ns) and far above that.
    for (bool bTimestamps : {false, true})
        for (int lStep = kFirst; lStep <= kFull; ++lStep)
            for (bool bPitchWide : {false, true})
                for (double dOff : {0.0, 3e-12, -3e-12})
                    QTest::addRow("%s, %s, %s wide, start %+g us", bTimestamps ? "timestamps" : "equal segments",
                                  apszStep[lStep], bPitchWide ? "pitch" : "segment", dOff)
                        << bTimestamps << lStep << bPitchWide << dOff;
}

void QVX_SegmentStepsTest::steps()
{
    QFETCH(bool, bTimestamps);
    QFETCH(int, lStep);
    QFETCH(bool, bPitchWide);
    QFETCH(double, dOff);
    vRecord(bTimestamps);
    if (QTest::currentTestFailed())
        return;
    QAction* poButton = m_poDisplay->poGetSegmentAction(aiAction[lStep]);
    QVERIFY(poButton);
    // Positions within a hundredth of a period are the same position.
    const double dEps = m_dPeriod / 100;
    const double dData0 = m_vdStart.first();
    const double dData1 = m_vdEnd.last();
    for (int k = 0; k < kSegments; ++k) {
        const double dPitch = k + 1 < kSegments ? m_vdStart[k + 1] - m_vdStart[k] : m_vdStart[k] - m_vdStart[k - 1];
        const double dWidth = bPitchWide ? dPitch : m_vdEnd[k] - m_vdStart[k];
        const double x0 = m_vdStart[k] + dOff;
        vView(x0, x0 + dWidth);
        const QVX_DisplaySettings oFrom = oSettledView();
        QVERIFY2(std::fabs(oFrom.dXMin - x0) < dEps,
                 qPrintable(QString("segment %1: the view starts at %2 us, not %3").arg(k).arg(oFrom.dXMin).arg(x0)));
        poButton->trigger();
        const QVX_DisplaySettings oTo = oSettledView();
        // The segment the user expects, and the view's start there: the
        // segment start, or the view as it was when there is no such step.
        int lTarget = k;
        switch (lStep) {
            case kFirst: lTarget = 0; break;
            case kLast: lTarget = kSegments - 1; break;
            case kNext: lTarget = std::min(k + 1, kSegments - 1); break;
            case kPrevious: lTarget = std::max(k - 1, 0); break;
            default: break;
        }
        const bool bStays = lTarget == k && lStep != kFull;
        const double dExpMin = bStays ? oFrom.dXMin : m_vdStart[lTarget];
        const double dExpMax = lStep == kFull ? m_vdEnd[lTarget] : dExpMin + (oFrom.dXMax - oFrom.dXMin);
        const QString sWhere = QString("%1 from segment %2 (view %3 .. %4 us): ")
                                   .arg(apszStep[lStep])
                                   .arg(k)
                                   .arg(oFrom.dXMin, 0, 'g', 17)
                                   .arg(oFrom.dXMax, 0, 'g', 17);
        QVERIFY2(std::fabs(oTo.dXMin - dExpMin) < dEps && std::fabs(oTo.dXMax - dExpMax) < dEps,
                 qPrintable(sWhere + QString("the view is %1 .. %2 us, expected %3 .. %4 us (segment %5)")
                                         .arg(oTo.dXMin, 0, 'g', 17)
                                         .arg(oTo.dXMax, 0, 'g', 17)
                                         .arg(dExpMin, 0, 'g', 17)
                                         .arg(dExpMax, 0, 'g', 17)
                                         .arg(lTarget)));
        QVERIFY2(oTo.dXMax > dData0 && oTo.dXMin < dData1,
                 qPrintable(sWhere + QString("the view %1 .. %2 us left the recording %3 .. %4 us")
                                         .arg(oTo.dXMin)
                                         .arg(oTo.dXMax)
                                         .arg(dData0)
                                         .arg(dData1)));
    }
}

int main(int argc, char* argv[])
{
    QVX_SegmentStepsTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxsegmentsteps");
    oRow.llBoundMs = 120000;
    oRow.sPass = QStringLiteral("the segment buttons land on the expected segment of a real Multi recording");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxsegmentsteps_test.moc"
