// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration DAC tabs the "Advanced Control" panel builds for the cards
// in use, over card records put by hand into the settings (type code,
// serial number, ModuleA version, analog inputs with their paths and
// ranges): one table of families with every tab's title, columns and rows
// (label, first register, range, radix), then what every table shares
// (column widths, fixed 18 px rows, the first read, the current tab).
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <cstring>

#include "dialogs/storage/qvx_dlgadvanceddactable.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "qvxe_structs.h"

Q_DECLARE_METATYPE(QVector<int>)

namespace {

// One analog input with the ranges (maxima in mV) of path 0 and, when not
// empty, of path 1.
ST_QVXE_AIINFO stInputInfo(const QVector<int> &vlPath0, const QVector<int> &vlPath1)
{
    ST_QVXE_AIINFO st;
    // Fields not set below stay zero, among them the range entries beyond the given lists.
    std::memset(&st, 0, sizeof st);
    st.dwIResolution = 16;
    // An empty second list means one path, not a second path without ranges.
    st.dwInputPaths = vlPath1.isEmpty() ? 1 : 2;
    const QVector<int> *apvl[2] = {&vlPath0, &vlPath1};
    for (uint32_t p = 0; p < st.dwInputPaths; ++p) {
        st.astPath[p].dwIRangeCount = static_cast<uint32_t>(apvl[p]->size());
        // Each maximum also gives the minimum with its sign turned: 200 becomes -200..200. The
        // lists must fit into the range arrays, as the loop checks no bound.
        for (int r = 0; r < apvl[p]->size(); ++r) {
            st.astPath[p].alIRangeMin[r] = -apvl[p]->at(r);
            st.astPath[p].alIRangeMax[r] = apvl[p]->at(r);
        }
    }
    return st;
}

// Puts one complete card into the fixture's settings. The panel builds its tabs while it is
// constructed, so the tests call this for each card before they create the panel. Every channel of
// a card gets the same ranges.
QVX_Device *poCard(QVX_SetupPageFixture &roFixture, uint32_t dwType, uint32_t dwSerial, uint16_t wModuleA,
                   int lChannels, const QVector<int> &vlPath0, const QVector<int> &vlPath1)
{
    QVX_Device *po = roFixture.poAddCard(dwType);
    po->vSetSerialNumber(dwSerial);
    po->m_oHwVersions[0] = wModuleA;
    po->m_wAIChannels = static_cast<uint16_t>(lChannels);
    // The channels are tied to the card through its index, so the card has to be added first. With
    // lChannels 0 the card stays without inputs.
    const uint32_t dwIndex = po->m_wIndex;
    for (int k = 0; k < lChannels; ++k)
        roFixture.poAddAIChannel(dwIndex)->vSetInfo(stInputInfo(vlPath0, vlPath1));
    return po;
}

// A DAC tab as "title|columns|rows": more than six columns as
// "first..last(count)"; a row as "label=first register:min..max", "h" for
// hexadecimal.
QStringList lsDescribe(const QVX_DlgAdvancedQVXControl &oPanel)
{
    // Tab 0 is "Direct Drv Access" and is skipped, so entry 0 of the result describes tab 1.
    // Without a tab widget the list is empty.
    QStringList ls;
    const auto *poTabs = oPanel.findChild<QTabWidget *>(QStringLiteral("poTabWidget"));
    for (int t = 1; poTabs && t < poTabs->count(); ++t) {
        // qobject_cast gives null for a page of another class. Such a page still gets an entry of
        // its own, so the entries after it keep their places and the mismatch is readable in the
        // test output.
        auto *poTable = qobject_cast<QVX_DlgAdvancedDACTable *>(poTabs->widget(t));
        auto *poGrid = poTable ? poTable->findChild<QTableWidget *>(QStringLiteral("poDACTable")) : nullptr;
        if (!poGrid) {
            ls << QStringLiteral("tab %1 is no DAC table").arg(t);
            continue;
        }
        QStringList lsColumns;
        for (int j = 0; j < poGrid->columnCount(); ++j)
            lsColumns << poGrid->horizontalHeaderItem(j)->text();
        // The 21 rate columns of family 0x2100, for example, shrink to "25 MHz..525 MHz(21)",
        // while two ranges are written out as "200,1000". In the short form the texts between
        // first and last are not compared.
        const QString sColumns = lsColumns.size() > 6 ? QStringLiteral("%1..%2(%3)")
                                                            .arg(lsColumns.first(), lsColumns.last())
                                                            .arg(lsColumns.size())
                                                      : lsColumns.join(QLatin1Char(','));
        QStringList lsRows;
        for (int i = 0; i < poGrid->rowCount(); ++i) {
            // The label comes from the grid and the register and limits from the table's own row
            // data, both at index i, so the description also ties the two together.
            const DACTableRow *po = poTable->poGetRow(i);
            // A hexadecimal row reads "Ch0 - Offset=51000:0..65535h"; a decimal one ends after the
            // maximum.
            lsRows << QStringLiteral("%1=%2:%3..%4%5")
                          .arg(poGrid->verticalHeaderItem(i)->text())
                          .arg(po->lFirstRegister)
                          .arg(po->lMin)
                          .arg(po->lMax)
                          .arg(po->bHex ? QStringLiteral("h") : QString());
        }
        ls << poTabs->tabText(t) + QLatin1Char('|') + sColumns + QLatin1Char('|') + lsRows.join(QLatin1Char(';'));
    }
    return ls;
}

// kP0 is path 0 of every card in these tests. kP1 is path 1 of the rows that use two paths, with
// other values so that a tab showing the wrong path's ranges is noticed.
const QVector<int> kP0{200, 1000};
const QVector<int> kP1{500, 2000};

// The buffer, high-frequency and trigger tabs of families 0x3200, 0x4100
// and 0x4800 with two channels (serial 7).
QStringList lsBufHfTrig(const QString &sHfColumns)
{
    // The trailing h belongs to the text lsDescribe() writes for a hexadecimal row; sCorr has none
    // because the correction rows are decimal.
    const QString sU16 = QStringLiteral(":0..65535h");
    const QString sCorr = QStringLiteral(":-8192..8191");
    QStringList lsBuf, lsHf;
    for (int k = 0; k < 2; ++k) {
        const QString s = QStringLiteral("Ch%1 - ").arg(k);
        // A channel takes 12 registers in the buffer table and 8 in the high-frequency one. For
        // channel 1 that gives Offs=51012 and Offs (LP)=51018, then Offs DC=51032 and Offs
        // AC=51048.
        const int b = 12 * k, c = 8 * k;
        // The order of the entries is the order of the table rows and counts in the comparison.
        // The + binds tighter than <<, so each << adds one finished row text.
        lsBuf << s + "Offs=" + QString::number(51000 + b) + sU16 << s + "Gain=" + QString::number(52000 + b) + sU16
              << s + "Offs (LP)=" + QString::number(51006 + b) + sU16
              << s + "Gain (LP)=" + QString::number(52006 + b) + sU16
              << s + "OffsCorr=" + QString::number(56000 + b) + sCorr
              << s + "GainCorr=" + QString::number(57000 + b) + sCorr
              << s + "OffsCorr (LP)=" + QString::number(56006 + b) + sCorr
              << s + "GainCorr (LP)=" + QString::number(57006 + b) + sCorr;
        lsHf << s + "Offs DC=" + QString::number(51024 + c) + sU16 << s + "Gain DC=" + QString::number(52024 + c) + sU16
             << s + "Offs AC=" + QString::number(51040 + c) + sU16
             << s + "Offs DC (LP)=" + QString::number(51028 + c) + sU16
             << s + "Gain DC (LP)=" + QString::number(52028 + c) + sU16
             << s + "Offs AC (LP)=" + QString::number(51044 + c) + sU16;
    }
    // The buffer columns are the ranges of path 0, while the high-frequency columns come from the
    // caller. Each comparator row has four columns, and the first registers 58000 and 58004 are
    // four apart as well.
    return {"Buf 00007|200,1000|" + lsBuf.join(';'), "HF 00007|" + sHfColumns + "|" + lsHf.join(';'),
            "Trig 00007|Low Pos,Low Neg,High Pos,High Neg|Comparator 0=58000:0..65535h;Comparator 1=58004:0..65535h"};
}

}  // namespace

// familyTabs() compares the full description of one card per data row; the other two tests cover
// several cards at once and the look of the grids. Each test has its own fixture and panel, so no
// card carries over to the next.
class QVX_DACTableLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void familyTabs_data();
    void familyTabs();
    void twoCardsOfOneFamily();
    void sharedGeometryAndFirstRead();
};

// A data row holds what poCard() needs for one card and, in lsTabs, the expected lsDescribe() text
// for each DAC tab in tab order. An empty lsTabs means the card gets no DAC tab.
void QVX_DACTableLayoutTest::familyTabs_data()
{
    QTest::addColumn<uint32_t>("dwType");
    QTest::addColumn<uint32_t>("dwSerial");
    QTest::addColumn<int>("lModuleA");
    QTest::addColumn<int>("lChannels");
    QTest::addColumn<QVector<int>>("vlPath1");  // path 0: 200, 1000 mV
    QTest::addColumn<QStringList>("lsTabs");

    const QString sU16 = QStringLiteral(":0..65535h");
    // The title pads the serial number to five digits, 1234 to 01234, and the six digits of the
    // next row are not cut.
    QTest::newRow("0x2000, serial 1234")
        << 0x032010u << 1234u << 0 << 2 << QVector<int>()
        << QStringList{"DAC 01234|200,1000|Ch0 - Offset=51000" + sU16 + ";Ch0 - Gain=52000" + sU16 +
                       ";Ch1 - Offset=51002" + sU16 + ";Ch1 - Gain=52002" + sU16};
    QTest::newRow("0x2000, serial 123456")
        << 0x032010u << 123456u << 0 << 1 << QVector<int>()
        << QStringList{"DAC 123456|200,1000|Ch0 - Offset=51000" + sU16 + ";Ch0 - Gain=52000" + sU16};
    // The interlace rows stand directly behind the plain rows of their channel, but their
    // registers lie 8 higher: 51008 against 51000 for channel 0 and 51010 against 51002 for
    // channel 1.
    QTest::newRow("0x2030 interlaced")
        << 0x032030u << 7u << 0 << 2 << QVector<int>()
        << QStringList{"DAC 00007|200,1000|Ch0 - Offset=51000" + sU16 + ";Ch0 - Gain=52000" + sU16 +
                       ";Ch0 - Offset Interlace=51008" + sU16 + ";Ch0 - Gain Interlace=52008" + sU16 +
                       ";Ch1 - Offset=51002" + sU16 + ";Ch1 - Gain=52002" + sU16 +
                       ";Ch1 - Offset Interlace=51010" + sU16 + ";Ch1 - Gain Interlace=52010" + sU16};
    QTest::newRow("0x3100") << 0x033100u << 7u << 0 << 1 << QVector<int>()
                            << QStringList{"DAC 00007|200,1000|Ch0 - Offset=51000" + sU16 + ";Ch0 - Gain=52000" + sU16};
    QTest::newRow("0x4000") << 0x074000u << 7u << 0 << 1 << QVector<int>()
                            << QStringList{"DAC 00007|200,1000|Ch0 - Offset=51000" + sU16 + ";Ch0 - Gain=52000" + sU16};
    // These rows follow no common pattern per channel: channels 0 and 2 have five, channels 1 and
    // 3 just "Offset Dual". A gain register is the matching offset register plus 1000, as with
    // 51004 and 52004. The blank in "Offset Dual =" of channel 0 is part of the label, and the
    // exact comparison needs it.
    QTest::newRow("0x3000 fixed rows")
        << 0x033000u << 7u << 0 << 4 << QVector<int>()
        << QStringList{"DAC 00007|200,1000|Ch0 - Offset Single=51000" + sU16 + ";Ch0 - Gain=52000" + sU16 +
                       ";Ch0 - Offset Dual =51002" + sU16 + ";Ch0 - Offset Interlace=51004" + sU16 +
                       ";Ch0 - Gain Interlace=52004" + sU16 + ";Ch1 - Offset Dual=51006" + sU16 +
                       ";Ch2 - Offset Single=51008" + sU16 + ";Ch2 - Gain=52008" + sU16 +
                       ";Ch2 - Offset Dual=51010" + sU16 + ";Ch2 - Offset Interlace=51012" + sU16 +
                       ";Ch2 - Gain Interlace=52012" + sU16 + ";Ch3 - Offset Dual=51014" + sU16};
    {
        QStringList lsBuf, lsHf, lsRate;
        for (int k = 0; k < 2; ++k) {
            const QString s = QStringLiteral("Ch%1 - ").arg(k);
            // Channel 1 lies 16 registers above channel 0, with the LP rows 8 above the normal
            // ones: Offs is 51016 and Offs (LP) 51024. sReg adds this distance to the register of
            // channel 0.
            const int b = 16 * k;
            auto sReg = [b](int lRegister) { return QString::number(lRegister + b); };
            lsBuf << s + "Offs=" + sReg(51000) + sU16 << s + "Gain=" + sReg(52000) + ":0..255h"
                  << s + "OffsCorr=" + sReg(56000) + ":-8192..8191" << s + "GainCorr=" + sReg(57000) + ":-128..127"
                  << s + "UserOffsCorr=" + sReg(53000) + ":0..32767" << s + "Offs (LP)=" + sReg(51008) + sU16
                  << s + "Gain (LP)=" + sReg(52008) + ":0..255h" << s + "OCorr (LP)=" + sReg(56008) + ":-8192..8191"
                  << s + "GCorr (LP)=" + sReg(57008) + ":-128..127"
                  << s + "UserOCorr (LP)=" + sReg(53008) + ":0..32767";
            lsHf << s + "Offs-=" + sReg(51032) + sU16 << s + "Offs+=" + sReg(51064) + sU16
                 << s + "Gain=" + sReg(52032) + ":0..255h" << s + "UserOffsCorr=" + sReg(53032) + ":0..32767"
                 << s + "Offs-(LP)=" + sReg(51040) + sU16 << s + "Offs+(LP)=" + sReg(51072) + sU16
                 << s + "Gain (LP)=" + sReg(52040) + ":0..255h"
                 << s + "UserOCorr (LP)=" + sReg(53032) + ":0..32767";
            // The rate table has 21 columns and its channels lie 21 registers apart, so channel 1
            // starts at 58121 and 58221. These limits are -8192..8192, one more at the top than
            // the -8192..8191 of OffsCorr.
            lsRate << s + "Offs=" + QString::number(58100 + 21 * k) + ":-8192..8192"
                   << s + "Gain=" + QString::number(58200 + 21 * k) + ":-8192..8192";
        }
        // With a single path the HF tab of this family still has the ranges of path 0 as columns,
        // unlike the 0x3200 row below.
        QTest::newRow("0x2100") << 0x032100u << 7u << 0 << 2 << QVector<int>()
                                << QStringList{"Buf 00007|200,1000|" + lsBuf.join(';'),
                                               "HF 00007|200,1000|" + lsHf.join(';'),
                                               "SR 00007|25 MHz..525 MHz(21)|" + lsRate.join(';')};
    }
    // Without a second path the HF tab is still there with its rows but has no columns, hence the
    // empty text. The rate registers of the two channels lie 49 apart although the table has 26
    // columns.
    QTest::newRow("0x3200, one path") << 0x033200u << 7u << 0 << 2 << QVector<int>()
                                      << lsBufHfTrig(QString()) + QStringList{"SR 00007|125 MHz..250 MHz(26)|"
                                                                              "Ch0 - Offs=58100:-8192..8192;"
                                                                              "Ch1 - Offs=58149:-8192..8192"};
    // Adding the two lists appends the rate tab as the fourth one behind Buf, HF and Trig.
    QTest::newRow("0x4100") << 0x074100u << 7u << 0 << 2 << kP1
                            << lsBufHfTrig(QStringLiteral("500,2000")) + QStringList{"SR 00007|50 MHz..100 MHz(26)|"
                                                                                     "Ch0 - Offs=58100:-8192..8192;"
                                                                                     "Ch1 - Offs=58149:-8192..8192"};
    // Here the distance between the channels equals the 35 columns: 58135 and 58235. Unlike the
    // two rows above, this family has a gain row in the rate table too.
    QTest::newRow("0x4800") << 0x074800u << 7u << 0 << 2 << kP1
                            << lsBufHfTrig(QStringLiteral("500,2000")) +
                                   QStringList{"SR 00007|10 MHz..180 MHz(35)|"
                                               "Ch0 - Offs=58100:-8192..8192;Ch0 - Gain=58200:-8192..8192;"
                                               "Ch1 - Offs=58135:-8192..8192;Ch1 - Gain=58235:-8192..8192"};
    const QString sDac2 = "DAC 00007|200,1000|Ch0 - Offset=51000" + sU16 + ";Ch0 - Gain=52000" + sU16 +
                          ";Ch1 - Offset=51002" + sU16 + ";Ch1 - Gain=52002" + sU16;
    // The offset correction has one column for all ranges, so the channels use 56000 and 56001.
    // The gain correction has one column per range, so channel 1 starts at 57002.
    const QStringList lsCorrect{"OffsCorrect 00007|all ranges|Ch0=56000:0..4095h;Ch1=56001:0..4095h",
                                "GainCorrect 00007|200,1000|Ch0=57000:-2048..2047;Ch1=57002:-2048..2047"};
    // The correction tabs depend on the ModuleA version, and the limit differs by family: version
    // 2 is too low for 0x4700 but enough for 0x4600. The four rows test both sides of each limit.
    QTest::newRow("0x4700, ModuleA 2") << 0x074700u << 7u << 2 << 2 << QVector<int>() << QStringList{sDac2};
    QTest::newRow("0x4700, ModuleA 3") << 0x074700u << 7u << 3 << 2 << QVector<int>()
                                       << QStringList{sDac2} + lsCorrect;
    QTest::newRow("0x4600, ModuleA 1") << 0x074600u << 7u << 1 << 2 << QVector<int>() << QStringList{sDac2};
    QTest::newRow("0x4600, ModuleA 2") << 0x074600u << 7u << 2 << 2 << QVector<int>()
                                       << QStringList{sDac2} + lsCorrect;
    QTest::newRow("0x4900") << 0x074900u << 7u << 0 << 1 << QVector<int>()
                            << QStringList{"DAC 00007|200,1000|Ch0 - Offset=51000:0..4095h;Ch0 - Gain=52000:0..4095h;"
                                           "Ch0 - OffsCorr=56000:-1024..1023;Ch0 - GainCorr=57000:-1024..1023;"
                                           "Ch0 - UserOffsCorr=53000:0..32767"};
    // The low 16 bits equal those of the 0x2000 rows, which do get a tab, so the bits above them
    // have to count in the choice of family.
    QTest::newRow("series 2") << 0x022010u << 7u << 0 << 1 << QVector<int>() << QStringList();
    QTest::newRow("the demo digitizer's 0x4400") << 0x074440u << 7u << 0 << 4 << QVector<int>() << QStringList();
    // The same type code as in the first row, but without channels no tab is built, not even an
    // empty one.
    QTest::newRow("listed family, no analog input") << 0x032010u << 7u << 0 << 0 << QVector<int>() << QStringList();
}

void QVX_DACTableLayoutTest::familyTabs()
{
    QFETCH(uint32_t, dwType);
    QFETCH(uint32_t, dwSerial);
    QFETCH(int, lModuleA);
    QFETCH(int, lChannels);
    QFETCH(QVector<int>, vlPath1);
    QFETCH(QStringList, lsTabs);
    QVX_SetupPageFixture oFixture;
    poCard(oFixture, dwType, dwSerial, static_cast<uint16_t>(lModuleA), lChannels, kP0, vlPath1);
    QVX_DlgAdvancedQVXControl oPanel(nullptr, oFixture.poSettings(), nullptr);
    const QStringList lsActual = lsDescribe(oPanel);
    // The loop runs to the longer list, and value() gives an empty string past the end. A missing
    // or surplus tab therefore fails with its description in the message, not just with two
    // differing counts.
    for (int i = 0; i < qMax(lsActual.size(), lsTabs.size()); ++i)
        QCOMPARE(lsActual.value(i), lsTabs.value(i));
    const auto *poTabs = oPanel.findChild<QTabWidget *>(QStringLiteral("poTabWidget"));
    QCOMPARE(poTabs->tabText(0), QStringLiteral("Direct Drv Access"));
    // The first DAC tab is current; without one "Direct Drv Access" stays.
    QCOMPARE(poTabs->currentIndex(), lsTabs.isEmpty() ? 0 : 1);
}

void QVX_DACTableLayoutTest::twoCardsOfOneFamily()
{
    QVX_SetupPageFixture oFixture;
    // The card without tables stands between the other two, so the test shows that it leaves
    // neither a gap nor a placeholder and that the tabs keep the order of the cards.
    poCard(oFixture, 0x074900, 11, 0, 1, kP0, {});
    poCard(oFixture, 0x074440, 12, 0, 1, kP0, {});  // no tables
    poCard(oFixture, 0x074900, 13, 0, 1, kP0, {});
    QVX_DlgAdvancedQVXControl oPanel(nullptr, oFixture.poSettings(), nullptr);
    const auto *poTabs = oPanel.findChild<QTabWidget *>(QStringLiteral("poTabWidget"));
    QStringList lsTitles;
    for (int t = 0; t < poTabs->count(); ++t)
        lsTitles << poTabs->tabText(t);
    QCOMPARE(lsTitles, QStringList({"Direct Drv Access", "DAC 00011", "DAC 00013"}));
}

// Columns 35 px below five characters, else 7 per character + 3; rows 18 px
// that the user cannot resize; every cell read once the panel is built
// (nothing runs without a control: each shows 0 in its row's radix).
void QVX_DACTableLayoutTest::sharedGeometryAndFirstRead()
{
    QVX_SetupPageFixture oFixture;
    // The first card brings the tabs Buf, HF and SR. The second, at ModuleA version 3, brings DAC,
    // OffsCorrect and GainCorrect, which makes the six grids counted below.
    poCard(oFixture, 0x032100, 7, 0, 1, kP0, {});
    poCard(oFixture, 0x074700, 8, 3, 1, kP0, {});
    QVX_DlgAdvancedQVXControl oPanel(nullptr, oFixture.poSettings(), nullptr);
    const auto *poTabs = oPanel.findChild<QTabWidget *>(QStringLiteral("poTabWidget"));
    // The tab title is the key, so two tabs of the same title would leave one entry and fail the
    // count. A lookup with [] adds a null pointer for an unknown title, so the titles used below
    // have to match exactly.
    QMap<QString, QTableWidget *> mapGrids;
    for (int t = 1; t < poTabs->count(); ++t)
        mapGrids[poTabs->tabText(t)] = poTabs->widget(t)->findChild<QTableWidget *>(QStringLiteral("poDACTable"));
    QCOMPARE(mapGrids.size(), 6);
    // Column 1 is the 1000 mV range; its four characters fall under the fixed width.
    QCOMPARE(mapGrids["Buf 00007"]->columnWidth(1), 35);      // "1000"
    // Column 20 is the last of the 21 rates. Seven characters give 52 px, the six of "25 MHz" give
    // 45 and the ten of "all ranges" give 73.
    QCOMPARE(mapGrids["SR 00007"]->columnWidth(20), 7 * 7 + 3);  // "525 MHz"
    QCOMPARE(mapGrids["SR 00007"]->columnWidth(0), 7 * 6 + 3);   // "25 MHz"
    QCOMPARE(mapGrids["OffsCorrect 00008"]->columnWidth(0), 7 * 10 + 3);
    // Iterating a QMap this way yields the values, here the grids. The checks cover the tables of
    // both cards.
    for (QTableWidget *poGrid : mapGrids) {
        QCOMPARE(poGrid->selectionMode(), QAbstractItemView::NoSelection);
        for (int i = 0; i < poGrid->rowCount(); ++i) {
            QCOMPARE(poGrid->rowHeight(i), 18);
            QCOMPARE(poGrid->verticalHeader()->sectionResizeMode(i), QHeaderView::Fixed);
        }
    }
    // Offs 0..65535 hex, Gain 0..255 hex, OffsCorr decimal.
    QTableWidget *poBuf = mapGrids["Buf 00007"];
    // No event loop has run since the panel was created, so the texts must have been written
    // during its construction. A hexadecimal cell is padded to the digits of its row's maximum:
    // 65535 gives four, 255 two and 4095 three.
    QCOMPARE(poBuf->item(0, 1)->text(), QStringLiteral("0000"));
    QCOMPARE(poBuf->item(1, 0)->text(), QStringLiteral("00"));
    QCOMPARE(poBuf->item(2, 0)->text(), QStringLiteral("0"));
    // The alignment is a set of flags, so the right-hand bit is tested by itself and a vertical
    // flag beside it does no harm.
    QVERIFY(poBuf->item(2, 0)->textAlignment() & Qt::AlignRight);
    QCOMPARE(mapGrids["OffsCorrect 00008"]->item(0, 0)->text(), QStringLiteral("000"));
    // A decimal cell is not padded, even with limits of four digits such as -2048..2047.
    QCOMPARE(mapGrids["GainCorrect 00008"]->item(0, 1)->text(), QStringLiteral("0"));
}

QTEST_MAIN(QVX_DACTableLayoutTest)
#include "qvxdactablelayout_test.moc"
