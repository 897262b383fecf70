// SPDX-License-Identifier: GPL-3.0-or-later
// The card status panel over cards put into the settings' in-use list by hand:
// rows and labels, bar updates with indices and values outside the table, and the
// preferred size.
#include <QHeaderView>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "settings/devices/qvx_device.h"
#include "dialogs/panels/qvx_dlgcardstatus.h"
#include "settings/qvx_settings.h"

// Builds the card status panel over hand-made cards and reads the results back from its table.
// Each test adds its cards first and constructs the panel afterwards, because the panel takes its
// rows from the settings at construction. Updates then go in through slUpdateStatus and are
// checked on the progress bars in the cells. The settings singleton and m_poPanel are the shared
// state, reset around every test.
class QVX_DlgCardStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init and cleanup around each test function and also around each data row, so the
    // rows of updates() do not see one another's cards.
    void init();
    void cleanup();
    void rowsPerCard();
    void updates_data();
    void updates();
    void preferredSize();

private:
    // Must run before the panel is constructed if the card is to get a row.
    void vAddCard(const QString &sType, const QString &sSerial);
    QProgressBar *poBar(int lRow, int lColumn) const;

    std::unique_ptr<QVX_DlgCardStatus> m_poPanel;
};

void QVX_DlgCardStatusTest::init()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_DlgCardStatusTest::cleanup()
{
    // The panel goes first, so it does not outlive the settings it was built from.
    m_poPanel.reset();
    QVX_Settings::vDeleteInstance();
}

void QVX_DlgCardStatusTest::vAddCard(const QString &sType, const QString &sSerial)
{
    auto *poDevice = new QVX_Device;
    // Type and serial number are set directly because the row label is made of them, as in
    // "KR-4711 SN1234".
    poDevice->m_sTypeName = sType;
    poDevice->m_sSerialNumber = sSerial;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vAddDetectedDevice(poDevice);
    poSettings->vAddDevice(poDevice);
}

QProgressBar *QVX_DlgCardStatusTest::poBar(int lRow, int lColumn) const
{
    auto *poTable = m_poPanel->findChild<QTableWidget *>();
    // Gives null when there is no table or the cell holds no progress bar. m_poPanel must already
    // be set.
    return poTable ? qobject_cast<QProgressBar *>(poTable->cellWidget(lRow, lColumn)) : nullptr;
}

void QVX_DlgCardStatusTest::rowsPerCard()
{
    vAddCard("KR-4711", "1234");
    vAddCard("KR-0815", "99");
    m_poPanel = std::make_unique<QVX_DlgCardStatus>();
    // A card added after the panel was built gets no row.
    vAddCard("KR-0001", "5");

    QCOMPARE(m_poPanel->windowTitle(), QString("Buffer fill level per card"));
    auto *poTable = m_poPanel->findChild<QTableWidget *>();
    QVERIFY(poTable);
    // Three cards are in the settings by now, but just the two added before construction count.
    QCOMPARE(poTable->rowCount(), 2);
    QCOMPARE(poTable->columnCount(), 2);
    QCOMPARE(poTable->horizontalHeaderItem(0)->text(), QString("HW fillsize"));
    QCOMPARE(poTable->horizontalHeaderItem(1)->text(), QString("SW fillsize"));
    QCOMPARE(poTable->verticalHeaderItem(0)->text(), QString("KR-4711 SN1234"));
    QCOMPARE(poTable->verticalHeaderItem(1)->text(), QString("KR-0815 SN99"));
    QCOMPARE(poTable->columnWidth(0), 150);
    QCOMPARE(poTable->columnWidth(1), 150);
    for (int lRow = 0; lRow < 2; ++lRow) {
        for (int lColumn = 0; lColumn < 2; ++lColumn) {
            QProgressBar *poCell = poBar(lRow, lColumn);
            QVERIFY(poCell);
            QCOMPARE(poCell->minimum(), 0);
            QCOMPARE(poCell->maximum(), 1000);
            // A new QProgressBar starts at -1 with a maximum of 100, so both the 0 and the 1000
            // have to be set by the panel.
            QCOMPARE(poCell->value(), 0);
        }
    }
    QVERIFY(qobject_cast<QVBoxLayout *>(m_poPanel->layout()));
}

// Each row: one update after a first (0, 100, 200), then all four bars.
void QVX_DlgCardStatusTest::updates_data()
{
    QTest::addColumn<uint>("dwCard");
    QTest::addColumn<uint>("dwHW");
    QTest::addColumn<uint>("dwSW");
    // Expected values run row by row: hardware then software of the first card, then the same for
    // the second.
    QTest::addColumn<QList<int>>("llBars");
    QTest::newRow("second card") << 1u << 500u << 250u << QList<int>{100, 200, 500, 250};
    QTest::newRow("full and empty") << 0u << 1000u << 0u << QList<int>{1000, 0, 0, 0};
    QTest::newRow("card beyond the table") << 2u << 500u << 500u << QList<int>{100, 200, 0, 0};
    // As a signed int this index is -1, which would slip past a check of the form "row < count".
    QTest::newRow("huge index") << 0xFFFFFFFFu << 500u << 500u << QList<int>{100, 200, 0, 0};
    // QProgressBar ignores a value outside its range, so 1001 leaves the hardware bar at 100,
    // while the software bar still moves to 300. One bad value does not discard the whole update.
    QTest::newRow("hardware value too big") << 0u << 1001u << 300u << QList<int>{100, 300, 0, 0};
}

void QVX_DlgCardStatusTest::updates()
{
    QFETCH(uint, dwCard);
    QFETCH(uint, dwHW);
    QFETCH(uint, dwSW);
    QFETCH(QList<int>, llBars);
    vAddCard("KR-4711", "1");
    vAddCard("KR-4711", "2");
    m_poPanel = std::make_unique<QVX_DlgCardStatus>();
    // Non-zero starting values make an ignored update (100 and 200 remain) distinguishable from
    // one that clears the bars.
    m_poPanel->slUpdateStatus(0, 100, 200);
    m_poPanel->slUpdateStatus(dwCard, dwHW, dwSW);
    const QList<int> llSeen{poBar(0, 0)->value(), poBar(0, 1)->value(), poBar(1, 0)->value(), poBar(1, 1)->value()};
    QCOMPARE(llSeen, llBars);
}

void QVX_DlgCardStatusTest::preferredSize()
{
    for (int i = 0; i < 3; ++i)
        vAddCard("KR-4711", QString::number(i));
    m_poPanel = std::make_unique<QVX_DlgCardStatus>();
    QLayout *poLayout = m_poPanel->layout();
    // Margins, spacing and header height are read from the live widgets since they vary with style
    // and font. That leaves 450 for the width and 90 for the height with three cards as the fixed
    // parts.
    const QMargins oMargins = poLayout->contentsMargins();
    const int lHeader = m_poPanel->findChild<QTableWidget *>()->horizontalHeader()->sizeHint().height();
    QCOMPARE(m_poPanel->sizeHint().width(), oMargins.left() + oMargins.right() + 450);
    QCOMPARE(m_poPanel->sizeHint().height(),
             lHeader + poLayout->spacing() + oMargins.top() + oMargins.bottom() + 90);
}

QTEST_MAIN(QVX_DlgCardStatusTest)
#include "qvxdlgcardstatus_test.moc"
