// SPDX-License-Identifier: GPL-3.0-or-later
// A display destroyed while its thread is inside a pass that waits for the
// GUI thread (the import question of a file the pass opens): the display
// ends the thread before it returns, and the pass reads nothing of the
// display's or the channels' after their end.
// ctest-labels: threads
#include <QPointer>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "displays/qvx_basedisplay.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"

namespace {

std::atomic<int> g_lQuestionsShown{0};
// What the pass got from its question: 1 an answer, 0 a decline.
std::atomic<int> g_lQuestionResult{-1};

bool bCountQuestion(ST_QVXE_IMPORTPARAM*)
{
    ++g_lQuestionsShown;
    return true;
}

// A pass that opens a file whose format needs the import question, then
// reads the channel it was given.
class AskingThread : public QVX_BaseDisplayThread
{
public:
    explicit AskingThread(const QVX_FileAIChannel* poChannel)
        : QVX_BaseDisplayThread(2000, 4000, nullptr, nullptr, 0, 0), m_poChannel(poChannel)
    {
    }
    ~AskingThread() override
    {
        quitThread();
        wait();
    }

    QSemaphore oStarted;

protected:
    uint32_t doWork() override
    {
        stopWork();
        oStarted.release();
        ST_QVXE_IMPORTPARAM o;
        std::memset(&o, 0, sizeof o);
        o.FileName = L"/data/import/rec.bin";
        g_lQuestionResult = QVX_File::bAskImportParameters(&o) ? 1 : 0;
        // The pass goes on with the channel, as a pass reads its data.
        return m_poChannel->qwGetLen(true) == 1000 ? 0 : 1;
    }
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel*) override { return nullptr; }
    void resetObservedRange(QVX_FileChannel*) override {}
    void trackObservedRange(QVX_BaseSignalInfo*, double) override {}
    void collectChannels(std::vector<QVX_FileChannel*>&) override {}
    void collectStorageChannels(QVX_File*, std::vector<QVX_FileChannel*>&) override {}
    int32_t getNumChannels() override { return 1; }
    bool getFullAreaY(QVX_DisplaySettings&) override { return false; }

private:
    const QVX_FileAIChannel* m_poChannel;
};

class StubDisplay : public QVX_BaseDisplay
{
public:
    explicit StubDisplay(AskingThread* poWorker)
        : QVX_BaseDisplay(0, QStringLiteral("Analog Display"), nullptr, nullptr, nullptr, Qt::WindowFlags())
    {
        poThread = poWorker;
    }
    ~StubDisplay() override { vEndWorker(); }
    QPixmap printContent(int, int, uint) override { return QPixmap(); }
};

}  // namespace

class QvxDisplayStopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { QVX_File::vSetImportQuestion(nullptr); }
    void endsThePassWaitingForTheGui();
};

void QvxDisplayStopTest::endsThePassWaitingForTheGui()
{
    QVX_File::vSetImportQuestion(&bCountQuestion);
    g_lQuestionsShown = 0;
    g_lQuestionResult = -1;
    auto poChannel = std::make_unique<QVX_FileAIChannel>(1);
    poChannel->vSetLen(1000);
    auto* poWorker = new AskingThread(poChannel.get());
    QPointer<QThread> poAlive(poWorker);
    auto* poDisplay = new StubDisplay(poWorker);
    poWorker->startWork();
    QVERIFY(poWorker->oStarted.tryAcquire(1, 20000));
    // The GUI thread serves no event from here until the display is gone:
    // the pass's question can only be given up.
    delete poDisplay;
    // The thread ended and was deleted with the display, not left running.
    QVERIFY(poAlive.isNull());
    QCOMPARE(g_lQuestionResult.load(), 0);
    // What the program frees after its displays (the channels) is freed
    // while nothing reads it any more.
    poChannel.reset();
    // The question posted before the display went is never shown.
    QCoreApplication::processEvents();
    QCOMPARE(g_lQuestionsShown.load(), 0);
}

QTEST_MAIN(QvxDisplayStopTest)
#include "qvxdisplaystop_test.moc"
