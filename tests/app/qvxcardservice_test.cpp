// SPDX-License-Identifier: GPL-3.0-or-later
// The card service commands in the program as Quvex6 starts (its own
// start-up, its real window), on the simulated cards with pacing on: the
// calibration dialog from Hardware → "Calibration" (one card, three cards,
// a refused start, a failing status, the close during a run, the box of a
// card whose calibration wants its inputs free), the calibration DAC
// tables of the "Advanced Control" panel in debug mode (what reaches the
// card, read back from the simulated card's write log), and the rule that
// register accesses reach only the cards this program locked.
#include "dialogs/storage/qvx_dlgadvanceddactable.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "settings/directdriveraccessentry.h"
#include "settings/directdriveraccesslist.h"
#include "settings/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsimcardlog.h"
#include "widgets/dacspinbox.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kDigitizer = QStringLiteral("Quaz.4440-x8 SN100000");
const QString kOffsetAndGain = QStringLiteral("Starting the automatic offset and gain calibration for ");
const QString kOffset = QStringLiteral("Starting the automatic offset calibration for ");
const QString kBusy = QStringLiteral("Calibrating demo card");
const QString kDone = QStringLiteral("Calibration done");
const QString kNoCalibration = QStringLiteral("There is no automatic calibration available for the selected card type.");
constexpr int kBoundMs = 20000;

template <typename T>
T *poChild(QWidget *poDialog, const char *pszName)
{
    return poDialog->findChild<T *>(QString::fromLatin1(pszName));
}

QStringList lsShown(QWidget *poDialog)
{
    return poChild<QTextEdit>(poDialog, "poTextDisplay")->toPlainText().split(QLatin1Char('\n'));
}

// Idle: Start, Close and the card choice enabled, Abort disabled.
bool bIdle(QWidget *poDialog)
{
    return poChild<QPushButton>(poDialog, "poStartButton")->isEnabled() &&
           poChild<QPushButton>(poDialog, "poCloseButton")->isEnabled() &&
           poChild<QComboBox>(poDialog, "poCardCombo")->isEnabled() &&
           !poChild<QPushButton>(poDialog, "poAbortButton")->isEnabled();
}

bool bBusy(QWidget *poDialog)
{
    return !poChild<QPushButton>(poDialog, "poStartButton")->isEnabled() &&
           !poChild<QPushButton>(poDialog, "poCloseButton")->isEnabled() &&
           !poChild<QComboBox>(poDialog, "poCardCombo")->isEnabled() &&
           poChild<QPushButton>(poDialog, "poAbortButton")->isEnabled();
}

// Opens the calibration dialog as the user does (Hardware → "Calibration",
// or the command itself where the menu entry is disabled), runs fnInside on
// it and closes it with "Close". False (with the reason) when the dialog
// did not come or stayed open.
bool bInCalibrationDialog(QVX_MainWindow *poWindow, bool bFromMenu, const std::function<void(QWidget *)> &fnInside,
                          QString &rsFailure)
{
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgCalibrationClass"), [&fnInside](QWidget *poDialog) {
        fnInside(poDialog);
        auto *poClose = poChild<QPushButton>(poDialog, "poCloseButton");
        if (poClose->isEnabled())
            poClose->click();
        return true;
    });
    if (bFromMenu)
        poWindow->poActCalibration->trigger();
    else
        poWindow->slCalibration();
    rsFailure = oAnswer.sGetFailure();
    return oAnswer.bAnswered();
}

// Clicks Start and waits (bounded) until the dialog is idle again.
void vStartAndWait(QWidget *poDialog)
{
    poChild<QPushButton>(poDialog, "poStartButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(bIdle(poDialog), kBoundMs);
}

}  // namespace

// ---- the demo digitizer alone, in debug mode ----

class QVX_CardServiceDigitizerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void calibrateOneCard();
    void refusedStart();
    void dacTableWritesWhatChanged();
    void dacTableEeprom();
    void onlyLockedCardsAreReached();

private:
    QVX_DlgAdvancedDACTable *poNewTable(const QStringList &lsColumns, const QVector<DACTableRow> &voRows);
    QVX_MainWindow *m_poWindow = nullptr;
    QVX_DlgAdvancedQVXControl *m_poPanel = nullptr;
    QVX_Device *m_poCard = nullptr;
    DirectDriverAccessList *m_poList = nullptr;
};

void QVX_CardServiceDigitizerTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    m_poPanel = m_poWindow->findChild<QVX_DlgAdvancedQVXControl *>();
    QVERIFY2(m_poPanel, "no \"Advanced Control\" panel in debug mode");
    m_poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(m_poCard);
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetDeviceCount(), 1u);
    m_poList = QVX_Settings::poGetInstance()->poGetDirectDriverAccessList();
}

void QVX_CardServiceDigitizerTest::calibrateOneCard()
{
    QVERIFY(m_poWindow->poActCalibration->isEnabled());
    QString sFailure;
    const bool bAnswered = bInCalibrationDialog(m_poWindow, true, [](QWidget *poDialog) {
        QCOMPARE(poDialog->windowTitle(), QStringLiteral("Select card for calibration"));
        auto *poCombo = poChild<QComboBox>(poDialog, "poCardCombo");
        QCOMPARE(poCombo->count(), 1);
        QCOMPARE(poCombo->currentText(), kDigitizer);
        QVERIFY(!poChild<QProgressBar>(poDialog, "poProgressOverall")->isVisibleTo(poDialog));
        QVERIFY(bIdle(poDialog));
        poChild<QPushButton>(poDialog, "poStartButton")->click();
        QVERIFY(bBusy(poDialog));
        QTRY_VERIFY_WITH_TIMEOUT(bIdle(poDialog), kBoundMs);
        // Each driver text once, though the 50 ms poll reads it again and again.
        QCOMPARE(lsShown(poDialog), QStringList({kOffsetAndGain + kDigitizer, kBusy, kDone}));
        QCOMPARE(poChild<QProgressBar>(poDialog, "poProgressSingleCard")->value(), 100);
    }, sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
}

// A card armed by a running acquisition refuses the calibration.
void QVX_CardServiceDigitizerTest::refusedStart()
{
    m_poWindow->poActToggleTriggerEnable->setChecked(false);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetControl()->bIsHardwareBusy(), kBoundMs);
    QVERIFY(!m_poWindow->poActCalibration->isEnabled());
    QString sFailure;
    const bool bAnswered = bInCalibrationDialog(m_poWindow, false, [](QWidget *poDialog) {
        QVX_DialogAnswerer oError(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vStartAndWait(poDialog);
        QVERIFY2(oError.bAnswered(), qPrintable(oError.sGetFailure()));
        QCOMPARE(oError.sGetTitle(), QStringLiteral("Calibration Error"));
        QCOMPARE(oError.sGetText(), QStringLiteral("Could not start calibration."));
        QCOMPARE(lsShown(poDialog), QStringList({kOffsetAndGain + kDigitizer}));
    }, sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
    m_poWindow->poActAbortHardware->trigger();  // what a waiting Singleshot offers
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy() && m_poWindow->poActCalibration->isEnabled(),
                             kBoundMs);
    // Once the run is over the card calibrates again.
    const bool bAgain = bInCalibrationDialog(m_poWindow, true, [](QWidget *poDialog) {
        vStartAndWait(poDialog);
        QCOMPARE(lsShown(poDialog).last(), kDone);
    }, sFailure);
    QVERIFY2(bAgain, qPrintable(sFailure));
}

QVX_DlgAdvancedDACTable *QVX_CardServiceDigitizerTest::poNewTable(const QStringList &lsColumns,
                                                                 const QVector<DACTableRow> &voRows)
{
    auto *poTable =
        new QVX_DlgAdvancedDACTable(m_poCard, m_poWindow->poGetControl(), m_poList, lsColumns, m_poPanel);
    for (const DACTableRow &o : voRows)
        poTable->vAddRow(o);
    poTable->setWindowFlag(Qt::Window);
    poTable->resize(400, 160);
    poTable->show();
    return poTable;
}

namespace {
DACTableRow oDacRow(const char *pszLabel, int32_t lFirst, int32_t lMin, int32_t lMax, bool bHex)
{
    DACTableRow o;
    o.sLabel = QString::fromLatin1(pszLabel);
    o.lFirstRegister = lFirst;
    o.lMin = lMin;
    o.lMax = lMax;
    o.bHex = bHex;
    return o;
}

QTableWidget *poGrid(QWidget *poTable)
{
    return poChild<QTableWidget>(poTable, "poDACTable");
}

bool bButtonsEnabled(QWidget *poTable)
{
    return poChild<QPushButton>(poTable, "poButtonReload")->isEnabled() &&
           poChild<QPushButton>(poTable, "poButtonSave")->isEnabled();
}

bool bButtonsDisabled(QWidget *poTable)
{
    return !poChild<QPushButton>(poTable, "poButtonReload")->isEnabled() &&
           !poChild<QPushButton>(poTable, "poButtonSave")->isEnabled();
}

// The cell's editor, opened as a double click opens it, once the editor
// closed before is gone.
DACSpinBox *poOpenEditor(QTableWidget *poGrid, int lRow, int lColumn)
{
    QElapsedTimer oClock;
    oClock.start();
    while (poGrid->viewport()->findChild<DACSpinBox *>() && oClock.elapsed() < kBoundMs)
        QTest::qWait(10);
    poGrid->editItem(poGrid->item(lRow, lColumn));
    return poGrid->viewport()->findChild<DACSpinBox *>();
}
}  // namespace

// Reads show the card's values in the row's digits; an editor opened and
// closed, or set to the value it showed, writes nothing; every other
// change writes its register once.
void QVX_CardServiceDigitizerTest::dacTableWritesWhatChanged()
{
    SimCardLog oLog;
    const QString sNoLog = oLog.sStart(int(m_poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
    std::unique_ptr<QVX_DlgAdvancedDACTable> poTable(poNewTable(
        {"200", "1000"}, {oDacRow("Ch0 - Gain", 52000, 0, 255, true), oDacRow("Ch0 - Offset", 51000, 0, 4095, true)}));
    std::unique_ptr<QVX_DlgAdvancedDACTable> poWide(poNewTable(
        {"all ranges"}, {oDacRow("Wide", 53000, 0, 65535, true), oDacRow("Corr", 56000, -8192, 8191, false)}));
    const struct {
        uint32_t dwRegister;
        int64_t llValue;
    } aoHeld[] = {{52000, 10}, {52001, 255}, {51000, 0x123}, {51001, 7}, {53000, 0xbeef}, {56000, -5}};
    for (const auto &o : aoHeld)
        QVERIFY(oLog.bPoke(o.dwRegister, o.llValue));
    oLog.vRestart();

    m_poPanel->slRequestReload();
    QTableWidget *po = poGrid(poTable.get());
    QCOMPARE(QStringList({po->item(0, 0)->text(), po->item(0, 1)->text(), po->item(1, 0)->text(),
                          po->item(1, 1)->text(), poGrid(poWide.get())->item(0, 0)->text(),
                          poGrid(poWide.get())->item(1, 0)->text()}),
             QStringList({"0a", "ff", "123", "007", "beef", "-5"}));
    QVERIFY(po->item(1, 1)->textAlignment() & Qt::AlignRight);
    QVERIFY(bButtonsDisabled(poTable.get()));
    QCOMPARE(oLog.sWrites(), QString());

    DACSpinBox *poSpin = poOpenEditor(po, 0, 0);
    QVERIFY(poSpin);
    QCOMPARE(poSpin->value(), 10);
    QCOMPARE(poSpin->maximum(), 255);
    QTest::keyClick(poSpin, Qt::Key_Return);  // closes it, committing the same value
    QTRY_VERIFY(!po->viewport()->findChild<DACSpinBox *>());
    QCOMPARE(oLog.sWrites(), QString());

    poSpin = poOpenEditor(po, 0, 0);
    QVERIFY(poSpin);
    poSpin->setValue(10);
    QCOMPARE(oLog.sWrites(), QString());
    poSpin->setValue(11);
    QCOMPARE(oLog.sWrites(), QStringLiteral("52000=11"));
    QTest::keyClick(poSpin, Qt::Key_Up);
    QCOMPARE(oLog.sWrites(), QStringLiteral("52000=11 52000=12"));
    QCOMPARE(po->item(0, 0)->text(), QStringLiteral("0c"));
    QVERIFY(bButtonsEnabled(poTable.get()));
    QTest::keyClick(poSpin, Qt::Key_Return);
    QCOMPARE(oLog.sWrites(), QStringLiteral("52000=11 52000=12"));

    // A decimal row's column 0 writes register 56000 of the wide table.
    poSpin = poOpenEditor(poGrid(poWide.get()), 1, 0);
    QVERIFY(poSpin);
    QCOMPARE(poSpin->value(), -5);
    QCOMPARE(poSpin->minimum(), -8192);
    poSpin->setValue(-6);
    QTest::keyClick(poSpin, Qt::Key_Return);
    QCOMPARE(oLog.sWrites(), QStringLiteral("52000=11 52000=12 56000=-6"));
    QCOMPARE(poGrid(poWide.get())->item(1, 0)->text(), QStringLiteral("-6"));
}

// "&Save" and "&Reload" as the card sees them, and the reload reaching
// every table; a table without rows reads nothing and runs nothing left
// in the list.
void QVX_CardServiceDigitizerTest::dacTableEeprom()
{
    SimCardLog oLog;
    const QString sNoLog = oLog.sStart(int(m_poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
    std::unique_ptr<QVX_DlgAdvancedDACTable> poTable(
        poNewTable({"200"}, {oDacRow("Ch0 - Gain", 52000, 0, 255, true)}));
    std::unique_ptr<QVX_DlgAdvancedDACTable> poOther(
        poNewTable({"200"}, {oDacRow("Ch0 - Offset", 53000, 0, 65535, true)}));
    QVERIFY(oLog.bPoke(52000, 0x21));
    QVERIFY(oLog.bPoke(53000, 0x1111));
    m_poPanel->slRequestReload();
    QCOMPARE(poGrid(poOther.get())->item(0, 0)->text(), QStringLiteral("1111"));

    DACSpinBox *poSpin = poOpenEditor(poGrid(poTable.get()), 0, 0);
    QVERIFY(poSpin);
    poSpin->setValue(0x22);
    QTest::keyClick(poSpin, Qt::Key_Return);
    QVERIFY(bButtonsEnabled(poTable.get()));
    // The card's value changes behind the table's back: a store reads nothing.
    QVERIFY(oLog.bPoke(52000, 0x30));
    QVERIFY(oLog.bPoke(53000, 0x2222));
    oLog.vRestart();
    poChild<QPushButton>(poTable.get(), "poButtonSave")->click();
    QCOMPARE(oLog.sWrites(), QStringLiteral("200020=1 50010=0 200020=0"));
    QVERIFY(bButtonsDisabled(poTable.get()));
    QCOMPARE(poGrid(poTable.get())->item(0, 0)->text(), QStringLiteral("22"));

    // Stored: 52000 = 0x30, 53000 = 0x2222. A write, then the reload.
    poSpin = poOpenEditor(poGrid(poTable.get()), 0, 0);
    QVERIFY(poSpin);
    poSpin->setValue(0x40);
    QTest::keyClick(poSpin, Qt::Key_Return);
    QVERIFY(oLog.bPoke(53000, 0x3333));
    oLog.vRestart();
    poChild<QPushButton>(poTable.get(), "poButtonReload")->click();
    QCOMPARE(oLog.sWrites(), QStringLiteral("200020=1 50000=0 200020=0"));
    // Both tables show what the card loaded from its EEPROM.
    QCOMPARE(poGrid(poTable.get())->item(0, 0)->text(), QStringLiteral("30"));
    QCOMPARE(poGrid(poOther.get())->item(0, 0)->text(), QStringLiteral("2222"));
    QVERIFY(bButtonsDisabled(poTable.get()));

    std::unique_ptr<QVX_DlgAdvancedDACTable> poEmpty(poNewTable({"200"}, {}));
    m_poList->vClear();
    auto *poStale = new DirectDriverAccessEntry;
    poStale->vInit(0, m_poCard->m_wIndex, 1, 52000, DirectDriverAccessEntry::TYPE_INT32, 0x77, false, true, QString());
    m_poList->vAddEntry(poStale);
    oLog.vRestart();
    poEmpty->slReloadValues();
    QCOMPARE(oLog.sWrites(), QString());
    QCOMPARE(m_poList->iGetCount(), 0);
    QCOMPARE(m_poList->dwAccessMode, DirectDriverAccessList::MODE_AT_ONCE);
}

// A list entry for a card index beyond the cards in use stops the whole
// list before its first access, and the user is told once.
void QVX_CardServiceDigitizerTest::onlyLockedCardsAreReached()
{
    SimCardLog oLog;
    const QString sNoLog = oLog.sStart(int(m_poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
    m_poList->vClear();
    auto *poWrite = new DirectDriverAccessEntry;
    poWrite->vInit(0, 0, 1, 52000, DirectDriverAccessEntry::TYPE_INT32, 0x55, false, true, QString());
    m_poList->vAddEntry(poWrite);
    auto *poStranger = new DirectDriverAccessEntry;
    poStranger->vInit(1, 1, 1, 52001, DirectDriverAccessEntry::TYPE_INT32, 0x56, false, true, QString());
    m_poList->vAddEntry(poStranger);
    m_poList->dwFirstWord = 0;
    m_poList->dwAccessMode = DirectDriverAccessList::MODE_AT_ONCE;
    oLog.vRestart();
    QVX_DialogAnswerer oError(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poWindow->poGetControl()->slAdvancedQVXControlSet();
    QVERIFY2(oError.bWaitAnswered(), qPrintable(oError.sGetFailure()));
    QVERIFY2(oError.sGetText().endsWith(QStringLiteral("access to device not allowed as device isn't locked (0x00010003)")),
             qPrintable(oError.sGetText()));
    const std::vector<KrvmSimWrite> voWrites = oLog.voWrites();
    QVERIFY2(!poLastWrite(voWrites, 52000) && !poLastWrite(voWrites, 52001), qPrintable(oLog.sWrites()));
    QVX_DialogAnswerer oNoSecond(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok), 500);
    QVERIFY(!oNoSecond.bWaitAnswered());
    m_poList->vClear();
}

// ---- two demo generators and the digital I/O card of one sync group ----

class QVX_CardServiceThreeCardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void allCardsInListOrder();
    void secondCardOnly();
    void closeDuringCalibrationAborts();

private:
    QVX_MainWindow *m_poWindow = nullptr;
};

namespace {
const QString kGenerator0 = QStringLiteral("Quaz.6621-x8 SN100000");
const QString kGenerator1 = QStringLiteral("Quaz.6621-x8 SN100001");
const QString kDigital = QStringLiteral("Quaz.7510-x8 SN100002");
}  // namespace

void QVX_CardServiceThreeCardsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetDeviceCount(), 3u);
}

void QVX_CardServiceThreeCardsTest::allCardsInListOrder()
{
    QString sFailure;
    const bool bAnswered = bInCalibrationDialog(m_poWindow, true, [](QWidget *poDialog) {
        auto *poCombo = poChild<QComboBox>(poDialog, "poCardCombo");
        QStringList lsEntries;
        for (int i = 0; i < poCombo->count(); ++i)
            lsEntries << poCombo->itemText(i);
        QCOMPARE(lsEntries, QStringList({"All Cards", "", kGenerator0, kGenerator1, kDigital}));
        QCOMPARE(poCombo->currentIndex(), 0);
        auto *poOverall = poChild<QProgressBar>(poDialog, "poProgressOverall");
        QVERIFY(poOverall->isVisibleTo(poDialog));
        QList<int> llSteps;
        QObject::connect(poOverall, &QProgressBar::valueChanged, poDialog, [&llSteps](int l) { llSteps << l; });
        vStartAndWait(poDialog);
        QCOMPARE(lsShown(poDialog), QStringList({kOffset + kGenerator0, kBusy, kDone, kOffset + kGenerator1, kBusy,
                                                 kDone, kNoCalibration}));
        // The card without a calibration takes its share too.
        QCOMPARE(llSteps, QList<int>({33, 66, 100}));
    }, sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
}

void QVX_CardServiceThreeCardsTest::secondCardOnly()
{
    QString sFailure;
    const bool bAnswered = bInCalibrationDialog(m_poWindow, true, [](QWidget *poDialog) {
        auto *poCombo = poChild<QComboBox>(poDialog, "poCardCombo");
        poCombo->setCurrentIndex(poCombo->findText(kGenerator1));
        vStartAndWait(poDialog);
        QCOMPARE(lsShown(poDialog), QStringList({kOffset + kGenerator1, kBusy, kDone}));
        QCOMPARE(poChild<QProgressBar>(poDialog, "poProgressOverall")->value(), 100);
    }, sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
}

// Closing the window while a card calibrates aborts that card first: its
// calibration ends failed instead of done.
void QVX_CardServiceThreeCardsTest::closeDuringCalibrationAborts()
{
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgCalibrationClass"), [](QWidget *poDialog) {
        auto *poCombo = poChild<QComboBox>(poDialog, "poCardCombo");
        poCombo->setCurrentIndex(poCombo->findText(kGenerator0));
        poChild<QPushButton>(poDialog, "poStartButton")->click();
        if (!bBusy(poDialog))
            return false;
        poDialog->close();
        return true;
    });
    m_poWindow->poActCalibration->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVX_Interface *poInterface = m_poWindow->poGetControl()->poGetInterface();
    bool bRunning = true;
    uint32_t dwProgress = 0;
    QString sText;
    uint32_t dwResult = 0;
    // Until the calibration has ended one way or the other.
    QTRY_VERIFY_WITH_TIMEOUT((dwResult = poInterface->readCalibrationStatus(poCard, bRunning, dwProgress, sText)) != 0 ||
                                 (!bRunning && dwProgress >= 100),
                             kBoundMs);
    QCOMPARE(dwResult, 0x22000006u);
}

// ---- the demo digitizer whose calibration wants its inputs free ----

class QVX_CardServiceFreeInputsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void disconnectBoxComesFirst();
    void failingStatusEndsTheRun();

private:
    QVX_MainWindow *m_poWindow = nullptr;
};

void QVX_CardServiceFreeInputsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
}

void QVX_CardServiceFreeInputsTest::disconnectBoxComesFirst()
{
    QString sFailure;
    const bool bAnswered = bInCalibrationDialog(m_poWindow, true, [](QWidget *poDialog) {
        QString sWhenAsked = QStringLiteral("not asked");
        QVX_DialogAnswerer oBox(QStringLiteral("QMessageBox"), [poDialog, &sWhenAsked](QWidget *poBox) {
            sWhenAsked = poChild<QTextEdit>(poDialog, "poTextDisplay")->toPlainText();
            return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Ok);
        });
        vStartAndWait(poDialog);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Calibration"));
        QCOMPARE(oBox.sGetText(), QStringLiteral("Please disconnect all signals from the inputs"));
        QCOMPARE(sWhenAsked, QString());  // nothing announced, nothing started yet
        QCOMPARE(lsShown(poDialog), QStringList({kOffsetAndGain + kDigitizer, kBusy, kDone}));
    }, sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
}

// A calibration that ends failed (here stopped from outside the dialog, as
// the engine lets any caller) is a failing status read for the dialog.
void QVX_CardServiceFreeInputsTest::failingStatusEndsTheRun()
{
    QVX_MainWindow *poWindow = m_poWindow;
    QString sFailure;
    const bool bAnswered = bInCalibrationDialog(poWindow, true, [poWindow](QWidget *poDialog) {
        QVX_DialogAnswerer oBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poChild<QPushButton>(poDialog, "poStartButton")->click();
        QVERIFY(oBox.bAnswered());
        QVERIFY(bBusy(poDialog));
        poWindow->poGetControl()->poGetInterface()->abortCalibration(QVX_Settings::poGetInstance()->poGetDevice(0));
        QTRY_VERIFY_WITH_TIMEOUT(bIdle(poDialog), kBoundMs);
        const QString sText = poChild<QTextEdit>(poDialog, "poTextDisplay")->toPlainText();
        QVERIFY2(sText.endsWith(QStringLiteral("\n\nERROR during calibration\n")), qPrintable(sText));
        QVERIFY2(!sText.contains(kDone), qPrintable(sText));
    }, sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
}

int main(int argc, char *argv[])
{
    int lFailed = 0;
    {
        QVX_CardServiceDigitizerTest oTests;
        qvxrow::Row oRow;
        oRow.sName = QStringLiteral("qvxcardservice_digitizer");
        oRow.fnPrepare = [](const QString &) {
            QSettings oStore("Halvaro GmbH", "Quvex6");
            oStore.setValue("Settings/Advanced", "debug");
        };
        oRow.sPass = QStringLiteral("calibration and DAC tables on the demo digitizer");
        lFailed += qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    {
        QVX_CardServiceThreeCardsTest oTests;
        qvxrow::Row oRow;
        oRow.sName = QStringLiteral("qvxcardservice_threecards");
        oRow.lsArgs = QStringList();
        oRow.fnPrepare = [](const QString &sHome) {
            QFile oConf(sHome + "/.krvm_drv/krvm_drv.conf");
            qvxrow::vCheck(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                               oConf.write("\n[Demo Card # 01]\nType = 484897\nFeatures = 35\nDemoSyncGroup = 1\n"
                                           "\n[Demo Card # 02]\nType = 484897\nFeatures = 3\nDemoSyncGroup = 1\n"
                                           "\n[Demo Card # 03]\nType = 488720\nFeatures = 11\nDemoSyncGroup = 1\n") > 0,
                           "the driver setup file could not be written");
        };
        oRow.sPass = QStringLiteral("calibration of two generators and a digital I/O card");
        lFailed += qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    {
        QVX_CardServiceFreeInputsTest oTests;
        qvxrow::Row oRow;
        oRow.sName = QStringLiteral("qvxcardservice_freeinputs");
        oRow.fnPrepare = [](const QString &) { qputenv("QVX_KRVM_SIM_CAL_NOINPUT", "0"); };
        oRow.sPass = QStringLiteral("calibration of a digitizer that wants its inputs free");
        lFailed += qvxrow::lRunTests(&oTests, argc, argv, oRow);
        qunsetenv("QVX_KRVM_SIM_CAL_NOINPUT");
    }
    return lFailed == 0 ? 0 : 1;
}

#include "qvxcardservice_test.moc"
