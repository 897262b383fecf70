// SPDX-License-Identifier: GPL-3.0-or-later
// The card service commands in the program as Quvex6 starts (its own
// start-up, its real window), on the simulated cards with pacing on: the
// calibration dialog from Hardware → "Calibration" (one card, three cards,
// a refused start, a failing status, the close during a run, the box of a
// card whose calibration wants its inputs free), the calibration DAC
// tables of the "Advanced Control" panel in debug mode (what reaches the
// card, read back from the simulated card's write log), and the rule that
// register accesses reach only the cards this program locked; the direct
// driver access table of that panel with its runs (now, at every start, at
// every change), its rows and its list files.
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "dialogs/storage/qvx_dlgadvanceddactable.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "settings/directdriveraccessentry.h"
#include "settings/directdriveraccesslist.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsimcardlog.h"
#include "widgets/spinboxes/dacspinbox.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// The shown lines as one text, so that a failing comparison prints them.
QString sShown(QWidget *poDialog)
{
    return lsShown(poDialog).join(QLatin1Char('\n'));
}

QString sLines(const QStringList &lsLines)
{
    return lsLines.join(QLatin1Char('\n'));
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
        QCOMPARE(sShown(poDialog), sLines({kOffsetAndGain + kDigitizer, kBusy, kDone}));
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
        QCOMPARE(sShown(poDialog), sLines({kOffsetAndGain + kDigitizer}));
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
    qvxwait::bUntil([poGrid] { return !poGrid->viewport()->findChild<DACSpinBox *>(); }, kBoundMs);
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
        QCOMPARE(sShown(poDialog), sLines({kOffset + kGenerator0, kBusy, kDone, kOffset + kGenerator1, kBusy,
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
        QCOMPARE(sShown(poDialog), sLines({kOffset + kGenerator1, kBusy, kDone}));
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
        QCOMPARE(sShown(poDialog), sLines({kOffsetAndGain + kDigitizer, kBusy, kDone}));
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


// ---- the direct driver access table, on the demo digitizer in debug mode ----

class QVX_DirectAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void formAndNewRow();
    void registerAndValueRules_data();
    void registerAndValueRules();
    void directRunShowsReads();
    void runAtStartAndImmediately();
    void listFileLines_data();
    void listFileLines();
    void listFileFailures();
    void askedBeforeArming();
    void dragAndDrop_data();
    void dragAndDrop();

private:
    QTableWidget *poTable() const { return m_poPanel->findChild<QTableWidget *>("poTableDirectDrvAccess"); }
    QPushButton *poButton(const char *pszName) const { return m_poPanel->findChild<QPushButton *>(pszName); }
    QComboBox *poRegister(int lRow) const { return qobject_cast<QComboBox *>(poTable()->cellWidget(lRow, 1)); }
    QLineEdit *poValue(int lRow) const { return qobject_cast<QLineEdit *>(poTable()->cellWidget(lRow, 4)); }
    // Adds a row as the user does: Add, the register typed, width and
    // direction double-clicked into place, the value typed.
    int lAddRow(const QString &sRegister, const QString &sWidth, bool bWrite, const QString &sValue = QString());
    void vDoubleClick(int lRow, int lColumn);
    QStringList lsRow(int lRow) const;
    void vSingleshot();
    QString sTempFile(const QString &sName) const { return m_sDir + QLatin1Char('/') + sName; }

    QVX_MainWindow *m_poWindow = nullptr;
    QVX_DlgAdvancedQVXControl *m_poPanel = nullptr;
    DirectDriverAccessList *m_poList = nullptr;
    SimCardLog m_oLog;
    QString m_sDir;
};

namespace {
QByteArray aReadFile(const QString &sPath)
{
    QFile o(sPath);
    return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray("<missing>");
}

bool bWriteFile(const QString &sPath, const QByteArray &a)
{
    QFile o(sPath);
    return o.open(QIODevice::WriteOnly | QIODevice::Truncate) && o.write(a) == a.size();
}
}  // namespace

void QVX_DirectAccessTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    m_poPanel = m_poWindow->findChild<QVX_DlgAdvancedQVXControl *>();
    QVERIFY2(m_poPanel, "no \"Advanced Control\" panel in debug mode");
    m_poList = QVX_Settings::poGetInstance()->poGetDirectDriverAccessList();
    const QString sNoLog = m_oLog.sStart(int(QVX_Settings::poGetInstance()->poGetDevice(0)->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
    m_sDir = QDir::homePath() + QStringLiteral("/dda");
    // The dock floated and large enough to show every column, as a user
    // would make room for it.
    for (QWidget *po = m_poPanel->parentWidget(); po; po = po->parentWidget()) {
        if (auto *poDock = qobject_cast<QDockWidget *>(po)) {
            poDock->setFloating(true);
            poDock->resize(1300, 500);
            poDock->show();
            break;
        }
    }
    m_poPanel->findChild<QTabWidget *>("poTabWidget")->setCurrentIndex(0);
    QVERIFY(QDir().mkpath(m_sDir));
}

void QVX_DirectAccessTest::init()
{
    m_poPanel->bSetAccessAtStart(false);
    m_poPanel->bSetAccessImmediately(false);
    m_poPanel->slClearDrvAccessTable(true);
    m_oLog.vRestart();
}

void QVX_DirectAccessTest::vDoubleClick(int lRow, int lColumn)
{
    QTableWidget *po = poTable();
    po->scrollToItem(po->item(lRow, lColumn));
    const QPoint oAt = po->visualRect(po->model()->index(lRow, lColumn)).center();
    // Through the window, as the platform delivers a double click.
    QWidget *poTop = po->window();
    const QPoint oInWindow = po->viewport()->mapTo(poTop, oAt);
    QTest::mouseClick(poTop->windowHandle(), Qt::LeftButton, Qt::NoModifier, oInWindow);
    QTest::mouseDClick(poTop->windowHandle(), Qt::LeftButton, Qt::NoModifier, oInWindow);
}

int QVX_DirectAccessTest::lAddRow(const QString &sRegister, const QString &sWidth, bool bWrite, const QString &sValue)
{
    poButton("poButtonAddElement")->click();
    const int lRow = poTable()->rowCount() - 1;
    poRegister(lRow)->setEditText(sRegister);
    for (int i = 0; i < 3 && poTable()->item(lRow, 2)->text() != sWidth; ++i)
        vDoubleClick(lRow, 2);
    if (bWrite)
        vDoubleClick(lRow, 3);
    if (!sValue.isEmpty()) {
        poValue(lRow)->setText(sValue);
        Q_EMIT poValue(lRow)->editingFinished();
    }
    return lRow;
}

QStringList QVX_DirectAccessTest::lsRow(int lRow) const
{
    QTableWidget *po = poTable();
    return {po->item(lRow, 0)->text(), poRegister(lRow)->currentText(), po->item(lRow, 2)->text(),
            po->item(lRow, 3)->text(), poValue(lRow)->text(),
            po->item(lRow, 5)->checkState() == Qt::Checked ? "on" : "off",
            qobject_cast<QLineEdit *>(po->cellWidget(lRow, 6))->text()};
}

// A Singleshot as the user starts it, until the hardware is idle again.
void QVX_DirectAccessTest::vSingleshot()
{
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy() && m_poWindow->poActStartSingle->isEnabled() &&
                                 !m_poWindow->poActStartSingle->isChecked(),
                             kBoundMs);
}

void QVX_DirectAccessTest::formAndNewRow()
{
    auto *poTabs = m_poPanel->findChild<QTabWidget *>("poTabWidget");
    QCOMPARE(poTabs->tabText(0), QStringLiteral("Direct Drv Access"));
    QTableWidget *po = poTable();
    QStringList lsHeaders;
    QList<int> llWidths;
    for (int j = 0; j < po->columnCount(); ++j) {
        lsHeaders << po->horizontalHeaderItem(j)->text();
        llWidths << po->columnWidth(j);
    }
    QCOMPARE(lsHeaders, QStringList({"Card", "Register", "Bit", "R/W", "Value", "Enabled", "Comment"}));
    QCOMPARE(llWidths.mid(0, 5), QList<int>({120, 180, 30, 45, 250}));
    QVERIFY(!poButton("poButtonDeleteElement")->isEnabled());

    poButton("poButtonAddElement")->click();
    QCOMPARE(lsRow(0), QStringList({kDigitizer, "", "64", "READ", "", "on", ""}));
    QVERIFY(poValue(0)->isReadOnly());
    QCOMPARE(po->rowHeight(0), 22);
    QCOMPARE(po->currentItem(), po->item(0, 0));
    QVERIFY(poButton("poButtonDeleteElement")->isEnabled());
    // The width cycles back in three double clicks; the direction toggles.
    QStringList lsWidths;
    for (int i = 0; i < 3; ++i) {
        vDoubleClick(0, 2);
        lsWidths << po->item(0, 2)->text();
    }
    QCOMPARE(lsWidths, QStringList({"D64", "32", "64"}));
    vDoubleClick(0, 3);
    QCOMPARE(po->item(0, 3)->text(), QStringLiteral("WRITE"));
    QVERIFY(!poValue(0)->isReadOnly());

    // Delete with nothing selected keeps the row; selected, the key removes it.
    po->clearSelection();
    QVERIFY(!poButton("poButtonDeleteElement")->isEnabled());
    QTest::keyClick(po, Qt::Key_Delete);
    QCOMPARE(po->rowCount(), 1);
    po->selectRow(0);
    QTest::keyClick(po, Qt::Key_Delete);
    QCOMPARE(po->rowCount(), 0);

    // "Clear list" asks first; No keeps the rows.
    lAddRow("KRV_TIMEOUT", "32", false);
    for (auto eAnswer : {QMessageBox::No, QMessageBox::Yes}) {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(eAnswer));
        poButton("poButtonClear")->click();
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
        QCOMPARE(oAsk.sGetTitle(), QStringLiteral("Delete all entries?"));
        QCOMPARE(po->rowCount(), eAnswer == QMessageBox::Yes ? 0 : 1);
    }
}

void QVX_DirectAccessTest::registerAndValueRules_data()
{
    QTest::addColumn<QString>("sRegister");
    QTest::addColumn<QString>("sWidth");
    QTest::addColumn<QString>("sValue");  // empty: a READ row
    QTest::addColumn<QString>("sWrites");  // what reaches the card; "unknown": the box
    QTest::addColumn<uint>("dwRegister");  // the register the program's list names

    QTest::newRow("name") << "KRV_TIMEOUT" << "32" << "5000" << "295130=5000" << 295130u;
    QTest::newRow("octal number") << "010" << "32" << "" << "" << 8u;
    QTest::newRow("number not in the names") << "51001" << "32" << "77" << "51001=77" << 51001u;
    QTest::newRow("underscores") << "KRV_TIMEOUT" << "32" << "0x1234_5678" << "295130=305419896" << 295130u;
    QTest::newRow("blanks") << "KRV_TIMEOUT" << "32" << "1 000 000" << "295130=1000000" << 295130u;
    QTest::newRow("unsigned 64 bits") << "51002" << "64" << "18446744073709551615" << "51002=-1" << 51002u;
    QTest::newRow("hexadecimal text") << "0x10" << "32" << "1" << "unknown" << 0u;
    QTest::newRow("entry of id 0") << "KRV_COMMAND" << "32" << "1" << "unknown" << 0u;
    QTest::newRow("unknown name") << "KRV_NO_SUCH" << "32" << "" << "unknown" << 0u;
}

// Each rule as the direct run, the arming and the save see it.
void QVX_DirectAccessTest::registerAndValueRules()
{
    QFETCH(QString, sRegister);
    QFETCH(QString, sWidth);
    QFETCH(QString, sValue);
    QFETCH(QString, sWrites);
    QFETCH(uint, dwRegister);
    lAddRow(sRegister, sWidth, !sValue.isEmpty(), sValue);
    // Skipped silently: an empty register, a WRITE row without value.
    lAddRow(QString(), "32", true, "5");
    lAddRow("KRV_TIMEOUT", "32", true);
    m_oLog.vRestart();
    QVX_DialogAnswerer oBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
    poButton("poButtonAccessDirect")->click();
    if (sWrites == QLatin1String("unknown")) {
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Unknown register"));
        QCOMPARE(oBox.sGetText(), "Unknown register for direct driver access: " + sRegister);
        QCOMPARE(m_oLog.sWrites(), QString());
        // Nor armed, nor written to a file.
        QVX_DialogAnswerer oArm(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poButton("poButtonAccessStart")->click();
        QVERIFY(oArm.bAnswered());
        QVERIFY(m_poList->dwAccessMode != DirectDriverAccessList::MODE_AT_START);
        QVERIFY(poTable()->isEnabled());
        QVX_DialogAnswerer oSave(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QFile::remove(sTempFile("rules.dda"));
        m_poPanel->slSaveDrvAccessFile(sTempFile("rules.dda"));
        QVERIFY(oSave.bAnswered());
        QVERIFY(!QFile::exists(sTempFile("rules.dda")));
        return;
    }
    QVERIFY2(!oBox.bWaitAnswered(), qPrintable(oBox.sGetText()));
    QCOMPARE(m_oLog.sWrites(), sWrites);
    QCOMPARE(m_poList->iGetCount(), 1);
    QCOMPARE(m_poList->poGetEntry(0)->dwRegister, dwRegister);
}

void QVX_DirectAccessTest::directRunShowsReads()
{
    auto *poOutput = m_poWindow->findChild<QVX_DlgOutputText *>();
    QVERIFY(poOutput);
    lAddRow("KRV_TIMEOUT", "32", true, "5000");
    const int lRead32 = lAddRow("KRV_TIMEOUT", "32", false);
    const int lRead64 = lAddRow("KRV_TIMEOUT", "64", false);
    poButton("poButtonAccessDirect")->click();
    QCOMPARE(m_oLog.sWrites(), QStringLiteral("295130=5000"));
    QVERIFY(poOutput->sGetText().contains("Values are directly written/read to/from driver registers."));
    QCOMPARE(poValue(lRead32)->text(), QStringLiteral("Read : 5000 (0x00001388)"));
    QCOMPARE(poValue(lRead64)->text(), QStringLiteral("Read : 5000 (0x0000000000001388)"));

    // A disabled READ row keeps what it showed.
    poTable()->item(lRead32, 5)->setCheckState(Qt::Unchecked);
    QVERIFY(!poValue(lRead32)->isEnabled());
    poValue(0)->setText("6000");
    poButton("poButtonAccessDirect")->click();
    QCOMPARE(m_oLog.sWrites(), QStringLiteral("295130=5000 295130=6000"));
    QCOMPARE(poValue(lRead32)->text(), QStringLiteral("Read : 5000 (0x00001388)"));
    QCOMPARE(poValue(lRead64)->text(), QStringLiteral("Read : 6000 (0x0000000000001770)"));
    // Switched to WRITE, the value read last is the value to write.
    vDoubleClick(lRead64, 3);
    QCOMPARE(poValue(lRead64)->text(), QStringLiteral("6000"));
}

void QVX_DirectAccessTest::runAtStartAndImmediately()
{
    auto *poOutput = m_poWindow->findChild<QVX_DlgOutputText *>();
    lAddRow("KRV_TIMEOUT", "32", true, "7000");
    poButton("poButtonAccessStart")->click();
    QCOMPARE(m_poList->dwAccessMode, DirectDriverAccessList::MODE_AT_START);
    QVERIFY(poOutput->sGetText().contains(
        "Values will be written/read to/from driver registers when hardware will be started."));
    for (const char *psz : {"poButtonAddElement", "poButtonDeleteElement", "poButtonClear", "poButtonDrvAccessLoad",
                            "poButtonDrvAccessSave", "poButtonAccessImmediat"})
        QVERIFY2(!poButton(psz)->isEnabled(), psz);
    QVERIFY(!poTable()->isEnabled());
    QCOMPARE(m_oLog.sWrites(), QString());

    // A direct run while armed leaves the list armed.
    poButton("poButtonAccessDirect")->click();
    QCOMPARE(m_oLog.sWrites(), QStringLiteral("295130=7000"));
    QCOMPARE(m_poList->dwAccessMode, DirectDriverAccessList::MODE_AT_START);

    // The Singleshot writes it after the setup (which writes the card's own
    // time-out) and before the start command.
    m_oLog.vRestart();
    vSingleshot();
    const std::vector<KrvmSimWrite> vo = m_oLog.voWrites();
    int lAccess = -1, lStart = -1;  // the first of each
    for (int i = 0; i < int(vo.size()); ++i) {
        if (vo[i].dwRegister == 295130 && vo[i].llValue == 7000 && lAccess < 0)
            lAccess = i;
        if (vo[i].dwRegister == 100 && (vo[i].llValue & 4) && lStart < 0)
            lStart = i;
    }
    int lSetup = -1;
    for (int i = 0; i < int(vo.size()) && lSetup < 0; ++i) {
        if (vo[i].dwRegister == 100 && (vo[i].llValue & 2))
            lSetup = i;
    }
    QVERIFY2(lSetup >= 0 && lSetup < lAccess && lAccess < lStart, qPrintable(m_oLog.sWrites()));

    // A DAC table taking the list switches the arming off first.
    {
        auto *poDac = new QVX_DlgAdvancedDACTable(QVX_Settings::poGetInstance()->poGetDevice(0),
                                                  m_poWindow->poGetControl(), m_poList, {"1"}, m_poPanel);
        std::unique_ptr<QVX_DlgAdvancedDACTable> oOwn(poDac);
        DACTableRow oRow;
        oRow.lFirstRegister = 52000;
        oRow.lMax = 255;
        poDac->vAddRow(oRow);
        poDac->slReloadValues();
    }
    QVERIFY(!poButton("poButtonAccessStart")->isChecked());
    QVERIFY(poTable()->isEnabled() && poButton("poButtonAccessImmediat")->isEnabled());
    QCOMPARE(m_poList->dwAccessMode, DirectDriverAccessList::MODE_AT_ONCE);

    // Immediately: every value change runs the whole list.
    poButton("poButtonAccessImmediat")->click();
    QVERIFY(!poButton("poButtonAccessStart")->isEnabled());
    m_oLog.vRestart();
    lAddRow("51000", "32", true, "3");
    QCOMPARE(m_oLog.sWrites(), QStringLiteral("295130=7000 51000=3"));
    poButton("poButtonAccessImmediat")->click();
    QVERIFY(poButton("poButtonAccessStart")->isEnabled());
}

void QVX_DirectAccessTest::listFileLines_data()
{
    QTest::addColumn<QByteArray>("aFile");
    QTest::addColumn<QStringList>("lsFirstRow");
    QTest::addColumn<QByteArray>("aSaved");  // empty: the file itself

    const QString sTimeout = QStringLiteral("KRV_TIMEOUT");
    QTest::newRow("write and disabled read")
        << QByteArray("[0][295130][32][WRITE][5000][TRUE][time-out]\n[0][2030][32][READ][FALSE][]\n")
        << QStringList({kDigitizer, sTimeout, "32", "WRITE", "5000", "on", "time-out"}) << QByteArray();
    QTest::newRow("hexadecimal 32") << QByteArray("[0][295130][32][WRITE][0x1F][TRUE][]\n")
                                    << QStringList({kDigitizer, sTimeout, "32", "WRITE", "0x0000001F", "on", ""})
                                    << QByteArray("[0][295130][32][WRITE][0x1f][TRUE][]\n");
    QTest::newRow("hexadecimal 64") << QByteArray("[0][295130][64][WRITE][0x1f][TRUE][]\n")
                                    << QStringList({kDigitizer, sTimeout, "64", "WRITE", "0x000000000000001f", "on", ""})
                                    << QByteArray();
    QTest::newRow("32 bits set") << QByteArray("[0][295130][32][WRITE][0xffffffff][TRUE][]\n")
                                 << QStringList({kDigitizer, sTimeout, "32", "WRITE", "0xffffffff", "on", ""})
                                 << QByteArray();
    QTest::newRow("64 bits set") << QByteArray("[0][295130][64][WRITE][0xffffffffffffffff][TRUE][]\n")
                                 << QStringList({kDigitizer, sTimeout, "64", "WRITE", "0xffffffffffffffff", "on", ""})
                                 << QByteArray();
    QTest::newRow("negative") << QByteArray("[0][51001][32][WRITE][-5][FALSE][]\n")
                              << QStringList({kDigitizer, "51001", "32", "WRITE", "-5", "off", ""}) << QByteArray();
    QTest::newRow("double") << QByteArray("[0][51001][D64][WRITE][0.1][TRUE][]\n[0][51002][D64][WRITE][1234567.891][TRUE][]\n")
                            << QStringList({kDigitizer, "51001", "D64", "WRITE", "0.1", "on", ""})
                            << QByteArray("[0][51001][D64][WRITE][0.1][TRUE][]\n[0][51002][D64][WRITE][1.23457e+06][TRUE][]\n");
    QTest::newRow("comment with brackets") << QByteArray("[0][295130][32][READ][TRUE][a]b[c]\n")
                                           << QStringList({kDigitizer, sTimeout, "32", "READ", "", "on", "a"})
                                           << QByteArray("[0][295130][32][READ][TRUE][a]\n");
    QTest::newRow("empty line ends it") << QByteArray("[0][51001][32][READ][TRUE][x]\n\n[0][51002][32][READ][TRUE][y]\n")
                                        << QStringList({kDigitizer, "51001", "32", "READ", "", "on", "x"})
                                        << QByteArray("[0][51001][32][READ][TRUE][x]\n");
    QTest::newRow("card not in use, malformed card")
        << QByteArray("[1][51001][32][READ][TRUE][]\n[x][51001][32][READ][TRUE][]\n[0][51002][32][READ][TRUE][]\n")
        << QStringList({kDigitizer, "51002", "32", "READ", "", "on", ""})
        << QByteArray("[0][51002][32][READ][TRUE][]\n");
    QTest::newRow("UTF-8") << QByteArray("[0][51001][32][READ][TRUE][Gr\xc3\xb6\xc3\x9f" "e \xc2\xb5V]\n")
                           << QStringList({kDigitizer, "51001", "32", "READ", "", "on", QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e \xc2\xb5V")})
                           << QByteArray();
}

// A list file read into rows and written back.
void QVX_DirectAccessTest::listFileLines()
{
    QFETCH(QByteArray, aFile);
    QFETCH(QStringList, lsFirstRow);
    QFETCH(QByteArray, aSaved);
    QVERIFY(bWriteFile(sTempFile("in.dda"), aFile));
    m_poPanel->slLoadDrvAccessFile(sTempFile("in.dda"));
    QVERIFY(poTable()->rowCount() > 0);
    QCOMPARE(lsRow(0), lsFirstRow);
    QFile::remove(sTempFile("out.dda"));
    m_poPanel->slSaveDrvAccessFile(sTempFile("out.dda"));
    QCOMPARE(aReadFile(sTempFile("out.dda")), aSaved.isEmpty() ? aFile : aSaved);
}

void QVX_DirectAccessTest::listFileFailures()
{
    // The example with its mode line, byte for byte (answered Yes).
    const QByteArray aExample("[0][295130][32][WRITE][5000][TRUE][time-out]\n[0][2030][32][READ][FALSE][]\nAtStart");
    QVERIFY(bWriteFile(sTempFile("example.dda"), aExample));
    {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        m_poPanel->slLoadDrvAccessFile(sTempFile("example.dda"));
        QVERIFY(oAsk.bAnswered());
    }
    QVERIFY(poButton("poButtonAccessStart")->isChecked());
    m_poPanel->slSaveDrvAccessFile(sTempFile("example2.dda"));
    QCOMPARE(aReadFile(sTempFile("example2.dda")), aExample);
    m_poPanel->bSetAccessAtStart(false);

    // Every row skipped: no file, an existing one untouched.
    m_poPanel->slClearDrvAccessTable(true);
    lAddRow(QString(), "32", false);
    lAddRow("KRV_TIMEOUT", "32", true);
    QVERIFY(bWriteFile(sTempFile("keep.dda"), "old"));
    m_poPanel->slSaveDrvAccessFile(sTempFile("keep.dda"));
    QCOMPARE(aReadFile(sTempFile("keep.dda")), QByteArray("old"));
    QFile::remove(sTempFile("none.dda"));
    m_poPanel->slSaveDrvAccessFile(sTempFile("none.dda"));
    QVERIFY(!QFile::exists(sTempFile("none.dda")));

    // A save that fails says so.
    lAddRow("KRV_TIMEOUT", "32", false);
    {
        QVX_DialogAnswerer oBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        const QString sBad = sTempFile("no/such/folder/x.dda");
        m_poPanel->slSaveDrvAccessFile(sBad);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Direct driver access"));
        QCOMPARE(oBox.sGetText(), "The file could not be written:\n" + sBad);
    }

    // A node of the null device takes the list in place and stays a node
    // (without root, a link to the system's, which stays the link); nothing
    // is left beside it.
    {
        const QString sFolder = sTempFile("devices");
        QDir(sFolder).removeRecursively();
        QVERIFY(QDir().mkpath(sFolder));
        const QString sNull = sFolder + "/null.dda";
        if (::mknod(QFile::encodeName(sNull).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QVERIFY(QFile::link("/dev/null", sNull));
        struct stat stBefore {};
        QCOMPARE(::lstat(QFile::encodeName(sNull).constData(), &stBefore), 0);
        m_poPanel->slSaveDrvAccessFile(sNull);
        struct stat stAfter {};
        QCOMPARE(::lstat(QFile::encodeName(sNull).constData(), &stAfter), 0);
        QCOMPARE(stAfter.st_mode & S_IFMT, stBefore.st_mode & S_IFMT);
        QCOMPARE(stAfter.st_rdev, stBefore.st_rdev);
        QCOMPARE(QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"null.dda"});
    }

    // A load without a mode line leaves "Access driver immediately" down.
    poButton("poButtonAccessImmediat")->click();
    m_poPanel->slLoadDrvAccessFile(sTempFile("in.dda"));
    QVERIFY(poButton("poButtonAccessImmediat")->isChecked());
    poButton("poButtonAccessImmediat")->click();

    // Hostile files: 100 000 lines give the first 1024 rows; a 1 MB line
    // is one row, its comment as long as the field takes.
    QByteArray aMany;
    for (int i = 0; i < 100000; ++i)
        aMany += "[0][51000][32][READ][TRUE][" + QByteArray::number(i) + "]\n";
    QVERIFY(bWriteFile(sTempFile("many.dda"), aMany));
    m_poPanel->slLoadDrvAccessFile(sTempFile("many.dda"));
    QCOMPARE(poTable()->rowCount(), 1024);
    QCOMPARE(lsRow(1023).last(), QStringLiteral("1023"));
    QVERIFY(bWriteFile(sTempFile("long.dda"), "[0][51000][32][READ][TRUE][" + QByteArray(1 << 20, 'x') + "]\n"));
    m_poPanel->slLoadDrvAccessFile(sTempFile("long.dda"));
    QCOMPARE(poTable()->rowCount(), 1);
    auto *poComment = qobject_cast<QLineEdit *>(poTable()->cellWidget(0, 6));
    QCOMPARE(poComment->text(), QString(poComment->maxLength(), QLatin1Char('x')));
}

// A list asking for the run at start is armed only on Yes; No leaves the
// next Singleshot without its writes. A load while armed disarms first.
void QVX_DirectAccessTest::askedBeforeArming()
{
    QVERIFY(bWriteFile(sTempFile("atstart.dda"), "[0][295130][32][WRITE][4242][TRUE][]\nAtStart"));
    for (auto eAnswer : {QMessageBox::No, QMessageBox::Yes}) {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(eAnswer));
        m_poPanel->slLoadDrvAccessFile(sTempFile("atstart.dda"));
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
        QCOMPARE(oAsk.sGetText(), "The register list \"atstart.dda\" asks for \"Access driver before start\". "
                                  "Its write entries go to: " + kDigitizer + ".\nSwitch it on?");
        const bool bYes = eAnswer == QMessageBox::Yes;
        QCOMPARE(poButton("poButtonAccessStart")->isChecked(), bYes);
        QCOMPARE(poTable()->isEnabled(), !bYes);
        m_oLog.vRestart();
        vSingleshot();
        QCOMPARE(m_oLog.sWrites().contains(QLatin1String("295130=4242")), bYes);
    }
    // Armed, a load disarms before it reads.
    QVERIFY(bWriteFile(sTempFile("plain.dda"), "[0][51000][32][READ][TRUE][]\n"));
    m_poPanel->slLoadDrvAccessFile(sTempFile("plain.dda"));
    QVERIFY(!poButton("poButtonAccessStart")->isChecked());
    QCOMPARE(m_poList->dwAccessMode, DirectDriverAccessList::MODE_NONE);
    QCOMPARE(poTable()->rowCount(), 1);
}

void QVX_DirectAccessTest::dragAndDrop_data()
{
    QTest::addColumn<int>("lFrom");
    QTest::addColumn<int>("lOnto");  // -1: below the rows
    QTest::addColumn<bool>("bControl");
    QTest::addColumn<QStringList>("lsComments");
    QTest::newRow("onto itself") << 1 << 1 << false << QStringList({"a", "b", "c"});
    QTest::newRow("onto another row") << 0 << 2 << false << QStringList({"b", "c", "a"});
    QTest::newRow("outside") << 1 << -1 << false << QStringList({"a", "c"});
    QTest::newRow("outside with Control") << 0 << -1 << true << QStringList({"a", "b", "c", "a"});
}

void QVX_DirectAccessTest::dragAndDrop()
{
    QFETCH(int, lFrom);
    QFETCH(int, lOnto);
    QFETCH(bool, bControl);
    QFETCH(QStringList, lsComments);
    QVERIFY(m_poPanel->bInsertRow(0, "[0][54321][32][READ][TRUE][a]"));
    QVERIFY(m_poPanel->bInsertRow(1, "[0][54322][32][WRITE][0x5][TRUE][b]"));
    QVERIFY(m_poPanel->bInsertRow(2, "[0][54323][32][READ][TRUE][c]"));
    poValue(0)->setText("Read : 1 (0x00000001)");
    QTableWidget *po = poTable();
    QWidget *poViewport = po->viewport();
    auto oCentre = [po](int lRow) { return po->visualRect(po->model()->index(lRow, 0)).center(); };
    QTest::mouseClick(po->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      poViewport->mapTo(po->window(), oCentre(lFrom)));
    const QPoint oAt = lOnto >= 0 ? oCentre(lOnto) : QPoint(10, poViewport->height() - 5);
    // What the view itself drags: the pressed row's cells.
    std::unique_ptr<QMimeData> poData(po->model()->mimeData({po->model()->index(lFrom, 0)}));
    QMimeData &oData = *poData;
    const Qt::KeyboardModifiers eMods = bControl ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent oEnter(oCentre(lFrom), Qt::CopyAction | Qt::MoveAction, &oData, Qt::LeftButton, eMods);
    QApplication::sendEvent(poViewport, &oEnter);
    QVERIFY(oEnter.isAccepted());
    QDragMoveEvent oMove(oAt, Qt::CopyAction | Qt::MoveAction, &oData, Qt::LeftButton, eMods);
    QApplication::sendEvent(poViewport, &oMove);
    QDropEvent oDrop(oAt, Qt::CopyAction | Qt::MoveAction, &oData, Qt::LeftButton, eMods);
    QApplication::sendEvent(poViewport, &oDrop);
    QStringList ls;
    for (int r = 0; r < po->rowCount(); ++r)
        ls << lsRow(r).last();
    QCOMPARE(ls, lsComments);
    // A moved or copied row keeps its content; a READ row's value starts empty.
    const int lMoved = lOnto >= 0 ? lOnto : po->rowCount() - 1;
    if (lOnto != -1 || bControl) {
        QCOMPARE(poValue(lMoved)->text(), lFrom == 1 ? QStringLiteral("0x00000005") : QString());
        QCOMPARE(lsRow(lMoved).at(1), QString::number(54321 + lFrom));
    }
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
    {
        QVX_DirectAccessTest oTests;
        qvxrow::Row oRow;
        oRow.sName = QStringLiteral("qvxcardservice_directaccess");
        oRow.fnPrepare = [](const QString &) {
            QSettings oStore("Halvaro GmbH", "Quvex6");
            oStore.setValue("Settings/Advanced", "debug");
        };
        oRow.sPass = QStringLiteral("the direct driver access table on the demo digitizer");
        lFailed += qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    return lFailed == 0 ? 0 : 1;
}

#include "qvxcardservice_test.moc"
