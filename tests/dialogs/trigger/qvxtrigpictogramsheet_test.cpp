// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every trigger mode of both pictograms at the trigger dialogs' size
// into one sheet for review (testtmp/screenshots/trigger_pictograms_<platform>.png)
// and checks that each mode with a picture draws its signal, and that the TTL
// pictogram leaves the modes it has no picture for at the grid.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Grabs two off-screen widgets once for each of the 30 entries in kModes and pastes the pictures,
// captioned, into one grid image, the comparator cells first and the TTL cells after them. The
// presence of pure yellow in a grab stands for a drawn signal and is compared with what
// kTTLPictures predicts. Mismatches are collected rather than failing at once, so the sheet is
// complete and saved before the verdict.
const int kModes[] = {0x1,        0x2,        0x4,        0x8,        0x10,       0x20,       0x40,
                      0x1000001,  0x1000002,  0x4000001,  0x4000002,  0x2000001,  0x2000002,  0x2000800,
                      0x2001000,  0x4000800,  0x4001000,  0x4000020,  0x4000040,  0x2000020,  0x2000040,
                      0x200,      0x80,       0x100,      0x20000001, 0x20000002, 0x21000001, 0x21000002,
                      0x20000008, 0x20000010};
const int kTTLPictures[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x4000001, 0x4000002, 0x2000001, 0x2000002};
constexpr int kWidth = 300;
constexpr int kHeight = 220;
constexpr int kLabel = 16;
constexpr int kColumns = 6;

// Matches the exact colour value, so a pixel blended with its neighbours by antialiasing does not
// count; one pure yellow pixel is enough.
bool bHasYellow(const QImage &oImage)
{
    const QRgb dwYellow = QColor(Qt::yellow).rgb();
    for (int y = 0; y < oImage.height(); ++y)
        for (int x = 0; x < oImage.width(); ++x)
            if (oImage.pixel(x, y) == dwYellow)
                return true;
    return false;
}

void vPrepare(QVX_TriggerInfoDisplay &oDisplay)
{
    // With this attribute show() still polishes and lays out the widget but puts no window on the
    // desktop.
    oDisplay.setAttribute(Qt::WA_DontShowOnScreen);
    oDisplay.show();
    oDisplay.resize(kWidth, kHeight);
    oDisplay.dTrigLvlMin = -1000;
    oDisplay.dTrigLvlMax = 1000;
    oDisplay.dPulsewidthMin = 2;
    oDisplay.dPulsewidthMax = 65535;
    oDisplay.slSetTrigLvl0(300);
    oDisplay.slSetTrigLvl1(-300);
    oDisplay.slSetPulsewidth(20000);
}

} // namespace

class QVX_TrigPictogramSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheet();
};

void QVX_TrigPictogramSheetTest::sheet()
{
    QVX_AnalogCompTrigInfoDisplay oAnalog;
    vPrepare(oAnalog);
    oAnalog.vSetRangeTexts(1000, -1000);
    QVX_TTLTrigInfoDisplay oTTL;
    vPrepare(oTTL);

    // 30 modes for two widgets give 60 cells; rounding up, (60 + 5) / 6 = 10 rows, so the sheet
    // measures 1800 by 2360 pixels.
    const int lCells = 2 * int(std::size(kModes));
    const int lRows = (lCells + kColumns - 1) / kColumns;
    QImage oSheet(kColumns * kWidth, lRows * (kHeight + kLabel), QImage::Format_RGB32);
    oSheet.fill(Qt::white);
    QPainter oPainter(&oSheet);
    QStringList lsMissing;
    int lCell = 0;
    for (QVX_TriggerInfoDisplay *poDisplay : {static_cast<QVX_TriggerInfoDisplay *>(&oAnalog),
                                              static_cast<QVX_TriggerInfoDisplay *>(&oTTL)}) {
        const bool bTTL = poDisplay == &oTTL;
        for (int lMode : kModes) {
            poDisplay->slSetTriggerMode(lMode);
            const QImage oImage = poDisplay->grab().toImage();
            const bool bPicture = !bTTL || std::find(std::begin(kTTLPictures), std::end(kTTLPictures), lMode)
                                               != std::end(kTTLPictures);
            // Works in both directions: a comparator mode without yellow is listed, and so is a
            // TTL mode outside kTTLPictures, such as 0x20, that does show it.
            if (bHasYellow(oImage) != bPicture)
                lsMissing << QString("%1 0x%2").arg(bTTL ? "TTL" : "comparator").arg(lMode, 0, 16);
            // Cell 7 lands in column 1 of row 1, at x = 300 and y = 236.
            const int x = (lCell % kColumns) * kWidth, y = (lCell / kColumns) * (kHeight + kLabel);
            oPainter.setPen(Qt::black);
            oPainter.drawText(x + 4, y + 12, QString("%1 0x%2").arg(bTTL ? "TTL" : "Comparator").arg(lMode, 0, 16));
            oPainter.drawImage(x, y + kLabel, oImage);
            ++lCell;
        }
    }
    oPainter.end();
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(sDir);
    const QString sPath = sDir + "/trigger_pictograms_" + QGuiApplication::platformName() + ".png";
    // Saved before the list is checked, so the picture is also there when modes fail.
    QVERIFY2(oSheet.save(sPath), qPrintable(sPath));
    QVERIFY2(lsMissing.isEmpty(), qPrintable(lsMissing.join(", ")));
}

QTEST_MAIN(QVX_TrigPictogramSheetTest)
#include "qvxtrigpictogramsheet_test.moc"
