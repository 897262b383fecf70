// SPDX-License-Identifier: GPL-3.0-or-later
// Display passes while their file is closed and opened again, over and
// over (a project closing its data, the navigator showing it again). A
// close gives the file's blocks back to the cache at once, also one a pass
// still holds, and the next read may get that memory for its own samples.
// Every pass of each display kind must give the records a pass without
// closes gives: the X-Y display (two channels' blocks at a time) and the
// analog display's reduction of long data (one block at a time).
// ctest-labels: threads
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/calculation/qvxjobfixture.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "displays/qvx_displaydata.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// A sine of 30000 and a cosine of 20000 codes, 1000 samples per period.
int16_t nReopenSample(uint32_t c, uint32_t i)
{
    const double a = 2.0 * M_PI * i / 1000.0;
    return int16_t(std::lround(c == 0 ? 30000.0 * std::sin(a) : 20000.0 * std::cos(a)));
}

// What a pass drew: per record its channel and, per point, its columns
// and rows and the sample it stands for.
using ReopenPicture = std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t, int32_t, int64_t>>;

}  // namespace

class QvxDisplayReopenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_oStage.vStop(); }
    void passesAcrossReopens_data();
    void passesAcrossReopens();

private:
    QVX_JobFixture m_oStage;
};

void QvxDisplayReopenTest::passesAcrossReopens_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::newRow("X-Y") << QStringLiteral("xy");
    QTest::newRow("analog, long data") << QStringLiteral("analog");
}

void QvxDisplayReopenTest::passesAcrossReopens()
{
    QFETCH(QString, sKind);
    QVERIFY(m_oStage.bStart(QStringLiteral("displayreopen_") + sKind));
    // Small blocks (1024 samples of each of two channels): many reads.
    QVERIFY(m_oStage.bSetFileBlockKB(4));
    QVERIFY(m_oStage.bMakeFile(2, 200000, nReopenSample));
    for (int i = 0; i < 2; ++i) {
        m_oStage.poGetChannel(i)->vSetRangeMax(1000);
        m_oStage.poGetChannel(i)->vSetRangeMin(-1000);
    }
    std::unique_ptr<QVX_BaseDisplay> poDisplay;
    QVX_BaseDisplayControl* c = nullptr;
    DISP_SETTING_TYPE eType = DISP_SETTING_KEEP;
    if (sKind == QLatin1String("xy")) {
        auto* po = new QVX_XYDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
        poDisplay.reset(po);
        po->slAverageLongData(0, true);
        c = po->poGetControl();
    } else {
        auto* po = new QVX_AnalogDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
        poDisplay.reset(po);
        c = po->poGetControl();
        eType = DISP_SETTING_FULL_X;
    }
    poDisplay->resize(800, 500);
    poDisplay->show();
    QVERIFY(QTest::qWaitForWindowExposed(poDisplay.get()));
    for (int i = 0; i < 2; ++i)
        poDisplay->getDataRequest()->lAddChannel(m_oStage.poGetChannel(i), true, false);

    // Errors of the passes, in the order they came.
    QStringList lsErrors;
    auto vPass = [&](ReopenPicture& rvPicture) {
        rvPicture.clear();
        QSignalSpy oDone(c, &QVX_BaseDisplayControl::sigDisplayUpdateDone);
        QSignalSpy oError(c, &QVX_BaseDisplayControl::sigErrorOccurred);
        c->startUpdate(eType);
        QTRY_VERIFY_WITH_TIMEOUT((oDone.count() > 0 && !c->bBusy) || oError.count() > 0, 20000);
        if (!oError.isEmpty()) {
            lsErrors << QString::number(oError.at(0).at(0).toUInt(), 16);
            return;
        }
        QVERIFY(c->lCurCopy >= 0 && c->lCurCopy < int(c->vvoDataCopies.size()));
        for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
            for (uint32_t p = 0; p < o.getNrOfPoints(); ++p)
                rvPicture.emplace_back(o.getChannelId(), o.getRefPosX(p), o.getRefPosY(p), o.getRefPosYMin(p),
                                       o.getRefPosYMax(p), o.getSamplePos(p));
    };
    ReopenPicture vReference;
    vPass(vReference);
    QVERIFY2(lsErrors.isEmpty(), qPrintable(lsErrors.join(QLatin1Char(' '))));
    QVERIFY(vReference.size() > 1000);

    // The owner's close and open in one hold of the locks a close takes;
    // the record never reads closed, so that a pass never opens the file
    // itself meanwhile.
    QVX_File* poFile = m_oStage.poGetFile();
    const QVXE_HANDLE hEngine = m_oStage.hGetEngine();
    std::atomic<bool> bStop{false};
    std::atomic<int> lReopens{0};
    std::atomic<uint32_t> dwReopenError{0};
    std::thread oCloser([&] {
        while (!bStop.load()) {
            {
                QVX_MutexLocker oData(&QVX_DataAccessInterface::QVX_DataAccessMutex);
                QVX_MutexLocker oStatus(&QVX_DataAccessInterface::QVX_FileStatusMutex);
                uint32_t dwErr = QVXFile_dwCloseFile(hEngine, poFile->hGetHandle());
                QVXE_FILE_HANDLE hFile = nullptr;
                if (!dwErr)
                    dwErr = QVXFile_dwOpenFile(hEngine, static_cast<uint32_t>(poFile->lGetFormat()),
                                               poFile->poGetFormatSettings(), QVXE_OPENMODE_READ, &hFile);
                if (dwErr) {
                    dwReopenError = dwErr;
                    return;
                }
                poFile->vSetHandle(hFile);
                poFile->vSetOpen(true);
            }
            ++lReopens;
            // Paces the closes: the passes get the locks in between.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    ReopenPicture vPicture;
    int lWrong = 0, lPasses = 0;
    for (; lPasses < 8 && !QTest::currentTestFailed(); ++lPasses) {
        vPass(vPicture);
        if (vPicture != vReference)
            ++lWrong;
    }
    bStop = true;
    oCloser.join();
    QCOMPARE(dwReopenError.load(), 0u);
    QVERIFY(lReopens.load() > lPasses);
    QVERIFY2(lsErrors.isEmpty(), qPrintable(lsErrors.join(QLatin1Char(' '))));
    QCOMPARE(lWrong, 0);
}

QTEST_MAIN(QvxDisplayReopenTest)
#include "qvxdisplayreopen_test.moc"
