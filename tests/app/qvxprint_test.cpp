// SPDX-License-Identifier: GPL-3.0-or-later
// Getting a display out, in the program as Quvex6 starts on the demo
// digitizer (its own start-up, its real window), after one Singleshot into
// "Analog Display(0)" with both cursors placed: the print and export
// dialog's opening from the remembered options, its options that follow the
// display, its preview, the page it prints into a PDF (read back with
// poppler's pdfinfo, pdftotext and pdftoppm), the image file and the
// clipboard picture, its failures, what it remembers, and the main window's
// "Print", "Print Cursor Area" and "Screenshot" commands. The functions run
// in this order in the one window.
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/display/qvx_dlgprint.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Dlg = QVX_DlgPrint;

// Runs a poppler tool; the test fails with the reason when it is missing.
bool bRunTool(const QString &sTool, const QStringList &lsArgs, QString &rsOut, QString &rsWhy)
{
    // Looked up before the start, so that a tool that is not installed gives its own reason
    // instead of a general start failure. rsOut is written on success only, rsWhy on failure only.
    if (QStandardPaths::findExecutable(sTool).isEmpty()) {
        rsWhy = sTool + " is missing: tools/deps.sh installs poppler-utils";
        return false;
    }
    QProcess oTool;
    oTool.start(sTool, lsArgs);
    // waitForFinished() returns false for a process that never started as well as for one still
    // running after 60 seconds. The exit code is read only once the process has ended, and
    // anything but 0 counts as a failure with the tool's error text in the reason.
    if (!oTool.waitForFinished(60000) || oTool.exitCode() != 0) {
        rsWhy = sTool + " failed: " + QString::fromLocal8Bit(oTool.readAllStandardError());
        return false;
    }
    rsOut = QString::fromUtf8(oTool.readAllStandardOutput());
    return true;
}

// A macro and not a function, because QVERIFY2 leaves the calling test function with its own
// return. The preprocessor splits arguments at commas inside braces, so a list of several
// arguments has to be passed in parentheses, as in (QStringList{"-layout", sPdf, "-"});
// QStringList{sPdf} needs none.
#define QVX_TOOL(sTool, lsArgs, sOut)                                   \
    do {                                                                \
        QString sWhy;                                                   \
        QVERIFY2(bRunTool(sTool, lsArgs, sOut, sWhy), qPrintable(sWhy)); \
    } while (false)

// pdfinfo's report of one A4 page (595.28 x 841.89 points; the toolkit's
// PDF writer rounds the page box to whole points), wider than high when
// landscape.
bool bOnePageA4(const QString &sInfo, bool bLandscape)
{
    // Besides the two numbers the pattern demands the name "(A4)", so a report without that name
    // is no match, whatever its numbers.
    static const QRegularExpression oSize(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)"));
    const QRegularExpressionMatch m = oSize.match(sInfo);
    // The line break after the 1 belongs to the test: without it "Pages: 12" would pass as one
    // page.
    if (!sInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))) || !m.hasMatch())
        return false;
    const double dWidth = m.captured(1).toDouble(), dHeight = m.captured(2).toDouble();
    // The expected orientation decides which side is taken as the short one. A page of 842 x 595
    // points with bLandscape gives dShort 595 and dLong 842, off by 0.28 and 0.11, and passes;
    // with bLandscape false dShort is 842 and the page fails.
    const double dShort = bLandscape ? dHeight : dWidth, dLong = bLandscape ? dWidth : dHeight;
    return std::abs(dShort - 595.28) < 1 && std::abs(dLong - 841.89) < 1;
}

// One word of pdftotext -bbox, in points from the page's top left corner.
struct Word
{
    QString sText;
    // Counted downwards, so dYMin is the upper edge of the word's box and dYMax the lower one.
    double dYMin = 0;
    double dYMax = 0;
};

// Collects the words in the order in which pdftotext lists them; the callers rely on it when they
// take the first word for the title and the last for the footer. A page without text gives an
// empty vector, to be checked before first() or last(). The text is taken as written in the
// markup, with no entities decoded.
QVector<Word> voWords(const QString &sBBox)
{
    QVector<Word> vo;
    static const QRegularExpression oWord(
        QStringLiteral("<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
    for (auto it = oWord.globalMatch(sBBox); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The captures follow the attributes in the markup, upper edge, lower edge, text, while
        // Word starts with the text; hence the order 3, 1, 2.
        vo.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return vo;
}

// What the preview label shows now (null when it is cleared).
QPixmap oShown(const QLabel *poLabel) { return poLabel->pixmap(Qt::ReturnByValue); }

bool bNear(const QColor &a, const QColor &b, int lTolerance)
{
    // The tolerance applies to the sum of the three channel differences. With 30, one channel may
    // be off by 30, or each of them by 10.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= lTolerance;
}

// Pixels of the rectangle within the tolerance of the colour.
int lCountColour(const QImage &oImage, const QRect &oArea, const QColor &oColour, int lTolerance)
{
    int n = 0;
    // Clipping to the image keeps each pixelColor() call inside it. A rectangle wholly outside, or
    // a null image, leaves an empty one whose bottom lies above its top, so the loops do not run
    // and the count is 0.
    const QRect r = oArea.intersected(oImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += bNear(oImage.pixelColor(x, y), oColour, lTolerance) ? 1 : 0;
    return n;
}

// Pixels of the rectangle with the colour's hue and a strong colour: a
// trace through the PDF writer's image compression keeps its hue, not its
// exact value.
int lCountHue(const QImage &oImage, const QRect &oArea, const QColor &oColour)
{
    int n = 0;
    const QRect r = oArea.intersected(oImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor o = oImage.pixelColor(x, y);
            // Hue is an angle, so the shorter way round the circle counts: 350 and 5 differ by 345
            // one way and by 15 the other, which is within the 20 allowed. A grey pixel has hue
            // -1, but its saturation of 0 already rules it out. The colour looked for must itself
            // have a hue.
            const int lDiff = std::abs(o.hsvHue() - oColour.hsvHue());
            n += o.hsvSaturation() > 100 && o.value() > 100 && std::min(lDiff, 360 - lDiff) <= 20 ? 1 : 0;
        }
    return n;
}

} // namespace

// The slots share one window, one display and the program's one settings record. init() resets the
// record only; what a slot changes on the display (cursor mode, zoom, palette, font) or in the
// choice of the active display, it has to put back itself, since the later slots build on it.
class QVX_PrintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once. When one of its checks fails, QtTest runs none of the test functions, so these
    // use m_poWindow and m_poDisplay without checking them.
    void initTestCase();
    // QtTest calls this before each test function and, for the data-driven ones, before each row.
    void init();
    void opensFromTheRecord_data();
    void opensFromTheRecord();
    void freshRecordDefaults();
    void optionsFollowTheDisplay_data();
    void optionsFollowTheDisplay();
    void rememberedSizesAndDamagedValues();
    void previewFollowsTheLabel();
    void cursorAreaWaitsForTheZoom();
    void pageComposition_data();
    void pageComposition();
    void imageFileAndClipboard();
    void typedExtensionIsNotDoubled();
    void smallPictureAtPrintFontKeepsThePlot();
    void chosenImagePathKeepsItsFolders();
    void failedOutputs();
    void outputRemembersCancelDoesNot();
    void printCommandWritesThePdf();
    void cursorAreaCommandUndoesItsZoom();
    void contextMenuScreenshotTakesItsDisplay();

private:
    // Finds a child at any depth by its object name, as a plain widget, for questions of hidden
    // and enabled that do not depend on its class. The callers use the result unchecked, so the
    // names here have to stay equal to the object names in the dialog.
    QWidget *W(QWidget *poDialog, const char *pszName) const { return poDialog->findChild<QWidget *>(pszName); }
    // The same search with the class included: a widget that has the name but not the class T is
    // not found, and the result is null.
    template <class T>
    static T *F(QWidget *poDialog, const char *pszName) { return poDialog->findChild<T *>(QLatin1String(pszName)); }
    QVX_BaseDisplay *poNewDisplay(int lType) const;
    void vPlaceCursors();

    QVX_MainWindow *m_poWindow = nullptr;
    QVX_BaseDisplay *m_poDisplay = nullptr;
    // Copy of the record from before the first dialog of this run; init() and some functions write
    // it back to get a known start.
    QVX_PrintSettings m_oFresh;
    // Holds the outputs of this run and is removed with its content when the test object is
    // destroyed. The X's are replaced by a unique name.
    QTemporaryDir m_oDir{QString(QVX_TEST_TMPDIR) + "/qvxprint_XXXXXX"};
};

// Makes a display through the main window's own command and picks it out of the registry
// afterwards. The index is the count of that type less one, so it relies on the newest display
// standing last in the list. Returns null when the command is disabled, or when the list has no
// entry at that index; the callers check for it.
QVX_BaseDisplay *QVX_PrintTest::poNewDisplay(int lType) const
{
    // lType is the position in this array and also the bit number of the registry's type mask: 0
    // is analog with mask 1, 1 is digital with mask 2, 5 is X-Y with mask 32. A new entry has to
    // fit both.
    QAction *const apoNew[] = {m_poWindow->poActNewAnalogDisplay,    m_poWindow->poActNewDigitalDisplay,
                               m_poWindow->poActNewFFTDisplay,       m_poWindow->poActNewHistogramDisplay,
                               m_poWindow->poActNewSpreadDisplay,    m_poWindow->poActNewXYDisplay};
    if (!apoNew[lType]->isEnabled())
        return nullptr;
    apoNew[lType]->trigger();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    return poRegistry->getDisplayList(1u << lType).value(static_cast<int>(poRegistry->getNrOfDisplays(lType)) - 1);
}

// Switches the cursors on, ties both to the first input channel and sets them at 30 and 60 percent
// of the visible range. On a range from 0 to 100 they stand at 30 and 60, so the area between them
// is 30 percent of the range; cursorAreaCommandUndoesItsZoom() counts on that being less than
// half.
void QVX_PrintTest::vPlaceCursors()
{
    QVX_BaseDisplayScreen *poScreen = m_poDisplay->poScreen;
    m_poDisplay->slSetCursorMode(m_poDisplay->lDisplayId, true);
    const int lChId = qvxrow::poFirstInput()->lGetChID();
    poScreen->slLockCursor(m_poDisplay->lDisplayId, lChId, CURSOR_A);
    poScreen->slLockCursor(m_poDisplay->lDisplayId, lChId, CURSOR_B);
    const QVX_DisplaySettings *poArea = m_poDisplay->getCurrentDisplaySettings();
    const double dSpan = poArea->dXMax - poArea->dXMin;
    poScreen->setCursorValueX(CURSOR_A, poArea->dXMin + 0.3 * dSpan);
    poScreen->setCursorValueX(CURSOR_B, poArea->dXMin + 0.6 * dSpan);
}

void QVX_PrintTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    m_poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    QVERIFY(m_poDisplay);
    QVX_DevAIChannel *poInput = qvxrow::poFirstInput();
    QVERIFY(poInput);
    // Taken before any dialog is opened, because a dialog that is accepted writes its options into
    // this record.
    m_oFresh = QVX_Settings::poGetInstance()->m_oPrintSettings;

    // "Hardware" → "Trigger Enable", then "Singleshot", as the user runs it.
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    // "Singleshot" becomes available only some time after the trigger is enabled, and triggering a
    // disabled action does nothing, so the wait has to come first.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    m_poWindow->poActStartSingle->trigger();
    // The end of the run shows in two places, the command that is no longer checked and the
    // hardware that is no longer busy; both have to hold before the data is looked at.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_poWindow->poActStartSingle->isChecked() && !m_poWindow->poGetControl()->bIsHardwareBusy(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(poInput->poGetFileAIChannel() && poInput->poGetFileAIChannel()->bIsDataValid(), 10000);
    QVX_BaseDisplayControl *poControl = m_poDisplay->poControl;
    // Data in the channel is not yet data in the display: its control must have finished a copy
    // for drawing. lCurCopy is compared with 0 before it serves as an index, as a negative value
    // turned into size_t would point far outside the vector.
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy && poControl->lCurCopy >= 0 &&
                                 !poControl->vvoDataCopies[size_t(poControl->lCurCopy)].empty(),
                             20000);
    vPlaceCursors();
    // printCommandWritesThePdf() triggers a command that works on the active display, so this one
    // has to be active from here on.
    QTRY_VERIFY(m_poWindow->poGetActiveDisplay() == m_poDisplay);
}

void QVX_PrintTest::init()
{
    // Every function starts from a fresh record unless it sets its own.
    QVX_Settings::poGetInstance()->m_oPrintSettings = m_oFresh;
}

// --- opening ---

void QVX_PrintTest::opensFromTheRecord_data()
{
    QTest::addColumn<int>("lMask");
    // Value of lSelection in the record: 0 stands for the printer, 1 for the PDF, 2 for the image
    // and 3 for the clipboard, as the functions below read it back after an output.
    QTest::addColumn<int>("lRemembered");
    QTest::addColumn<int>("lMode");
    QTest::addColumn<QStringList>("lsTargets");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sButton");
    const QStringList lsAll{"poRadioButtonPrinter", "poRadioButtonImage", "poRadioButtonPDF", "poRadioClipboard"};
    const QStringList lsShot{"poRadioButtonImage", "poRadioClipboard"};
    QTest::newRow("print, fresh") << 1 << 0 << Dlg::PRINT_MODE_PRINTER << lsAll << "Print: Analog Display(0)" << "Print";
    QTest::newRow("print, PDF") << 1 << 1 << Dlg::PRINT_MODE_PDF << lsAll << "Create PDF: Analog Display(0)"
                                << "Create PDF";
    // 9 is none of the four selections, so the dialog has to fall back to the printer.
    QTest::newRow("print, out of range") << 1 << 9 << Dlg::PRINT_MODE_PRINTER << lsAll << "Print: Analog Display(0)"
                                         << "Print";
    // Under mask 20 only image and clipboard are offered. A remembered printer or PDF is not among
    // them, so these rows expect the image; the remembered clipboard in the last row is offered
    // and stays selected.
    QTest::newRow("screenshot, printer") << 20 << 0 << Dlg::PRINT_MODE_IMAGE << lsShot
                                         << "Screenshot: Analog Display(0)" << "Export Image";
    QTest::newRow("screenshot, PDF") << 20 << 1 << Dlg::PRINT_MODE_IMAGE << lsShot << "Screenshot: Analog Display(0)"
                                     << "Export Image";
    QTest::newRow("screenshot, clipboard") << 20 << 3 << Dlg::PRINT_MODE_CLIPBOARD << lsShot
                                           << "Screenshot: Analog Display(0)" << "Copy to clipboard";
}

void QVX_PrintTest::opensFromTheRecord()
{
    QFETCH(int, lMask);
    QFETCH(int, lRemembered);
    QFETCH(int, lMode);
    QFETCH(QStringList, lsTargets);
    QFETCH(QString, sTitle);
    QFETCH(QString, sButton);
    // Set before the dialog is constructed, which is when it takes over the remembered options; a
    // later change of the record would not show in the checks below.
    QVX_Settings::poGetInstance()->m_oPrintSettings.lSelection = lRemembered;
    QVX_DlgPrint oDlg(m_poDisplay, false, lMask);
    QCOMPARE(oDlg.lGetMode(), lMode);
    QCOMPARE(oDlg.windowTitle(), sTitle);
    QCOMPARE(F<QPushButton>(&oDlg, "poButtonPrint")->text(), sButton);
    // isHidden() and not isVisible(), because the dialog is never shown here and isVisible() is
    // false for each child of a window that is not shown. isHidden() tells whether the widget
    // itself was hidden.
    for (const char *psz : {"poRadioButtonPrinter", "poRadioButtonImage", "poRadioButtonPDF", "poRadioClipboard"})
        QCOMPARE(!W(&oDlg, psz)->isHidden(), lsTargets.contains(psz));

    // What each target shows: the widget groups of its mode.
    const bool bPrinter = lMode == Dlg::PRINT_MODE_PRINTER, bPdf = lMode == Dlg::PRINT_MODE_PDF;
    const bool bImage = lMode == Dlg::PRINT_MODE_IMAGE, bClip = lMode == Dlg::PRINT_MODE_CLIPBOARD;
    // Pairs each widget with whether the current target should show it. File path, size and texts
    // are shared by two targets each, and the last three groups stay for all four.
    const std::pair<const char *, bool> aoShown[] = {
        {"poComboBoxPrinter", bPrinter},      {"poLineEditPaperSize", bPrinter},   {"poButtonSetupPrinter", bPrinter},
        {"poLineEditFilePath", bPdf || bImage}, {"poComboBoxType", bImage},         {"poSpinBoxQuality", bImage},
        {"poComboBoxImageSize", bImage || bClip}, {"poSpinBoxWidth", bImage || bClip}, {"poGroupPdfOrient", bPdf},
        {"poCheckBoxTitle", bPrinter || bPdf}, {"poLineEditTitle", bPrinter || bPdf}, {"poLineEditFooter", bPrinter || bPdf},
        {"poGroupBoxSize", true},             {"poGroupColor", true},              {"poGroup", true}};
    // The widget's name is the failure message, as one line checks the whole table.
    for (const auto &ro : aoShown)
        QVERIFY2(!W(&oDlg, ro.first)->isHidden() == ro.second, ro.first);
    const QString sWorking = QVX_Settings::poGetInstance()->sGetWorkingDir();
    // The PDF path is offered with its extension. The image path below comes without one, since
    // the type chosen in the box adds it when the file is written.
    if (bPdf)
        QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditFilePath")->text(),
                 QDir::toNativeSeparators(sWorking + "Analog Display(0).pdf"));
    if (bImage)
        QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditFilePath")->text(),
                 QDir::toNativeSeparators(sWorking + "Analog Display(0)"));
}

void QVX_PrintTest::freshRecordDefaults()
{
    QVX_BaseDisplayScreen *poScreen = m_poDisplay->poScreen;
    const QVX_DisplayColorPalettes oPalettes = poScreen->oGetColorPalettes();
    // Three palettes exist only while the dialog is constructed; the display gets its own back on
    // the line after. The dialog's box is filled by then and keeps its three entries, which the
    // checks below read.
    poScreen->setPaletteCount(3);
    QVX_DlgPrint oDlg(m_poDisplay, false, 1);
    poScreen->setColorPalettes(oPalettes);

    auto *poPalettes = F<QComboBox>(&oDlg, "poComboBoxColorPalette");
    QCOMPARE(poPalettes->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(poPalettes->itemText(i), QString("Color Palette %1").arg(i + 1));
    // Black and white is on in a fresh record, and as long as it is on there is no palette to
    // choose; outputRemembersCancelDoesNot() has the opposite case.
    QVERIFY(F<QCheckBox>(&oDlg, "poCheckBoxBW")->isChecked());
    QVERIFY(!poPalettes->isEnabled());
    for (const char *psz : {"poCheckBoxTitle", "poCheckBoxFooter", "poCheckBoxShowGrid", "poCheckBoxShowCursor",
                            "poCheckBoxShowCursorValues", "poCheckBoxShowComments"})
        QVERIFY2(F<QCheckBox>(&oDlg, psz)->isChecked(), psz);
    for (const char *psz : {"poCheckBoxShowChNames", "poCheckBoxShowTriggerLevel", "poCheckBoxShowChannelUnits"})
        QVERIFY2(!F<QCheckBox>(&oDlg, psz)->isChecked(), psz);
    QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxQuality")->value(), 50);
    QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxWidth")->value(), 800);
    QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxHeight")->value(), 800);
    // 800 x 800 is not among the offered sizes, so the box falls to "User defined". A remembered
    // size that is on offer selects its entry, as rememberedSizesAndDamagedValues() shows with
    // 1280 x 720.
    QCOMPARE(F<QComboBox>(&oDlg, "poComboBoxImageSize")->currentText(), QString("User defined"));
    auto *poTypes = F<QComboBox>(&oDlg, "poComboBoxType");
    QCOMPARE(poTypes->currentText(), QString("PNG"));
    QStringList lsTypes;
    for (int i = 0; i < poTypes->count(); ++i)
        lsTypes << poTypes->itemText(i);
    // One format is to appear under one name: the longer spellings JPEG and TIFF must be gone
    // while JPG remains. The loop after it demands that each name is in capitals.
    QVERIFY2(!lsTypes.contains("JPEG") && !lsTypes.contains("TIFF") && lsTypes.contains("JPG"),
             qPrintable(lsTypes.join(' ')));
    for (const QString &s : lsTypes)
        QCOMPARE(s, s.toUpper());
    QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditTitle")->text(), QString("Analog Display(0)"));
    // The footer holds the current date and time, so only its form can be checked. The version is
    // escaped because its dots would otherwise match any character.
    const QRegularExpression oFooter("^\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d - Quvex " +
                                     QRegularExpression::escape(QVX_Settings::sGetVersion()) + "$");
    QVERIFY2(oFooter.match(F<QLineEdit>(&oDlg, "poLineEditFooter")->text()).hasMatch(),
             qPrintable(F<QLineEdit>(&oDlg, "poLineEditFooter")->text()));
    QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditPaperSize")->text(), QString("A4 (210 x 297 mm)"));
    QCOMPARE(oDlg.size(), QSize(865, 839));
}

// --- options that follow the display ---

void QVX_PrintTest::optionsFollowTheDisplay_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<bool>("bCursors");
    QTest::addColumn<bool>("bHistory");
    // Whether the box for the trigger levels is offered at all; the rows expect it for analog
    // displays and not for digital or X-Y ones.
    QTest::addColumn<bool>("bTrigLevelsOffered");
    QTest::newRow("analog, cursors on") << 0 << true << false << true;
    QTest::newRow("analog, cursors off") << 0 << false << false << true;
    QTest::newRow("analog, history mode") << 0 << true << true << true;
    QTest::newRow("digital") << 1 << true << false << false;
    QTest::newRow("X-Y") << 5 << true << false << false;
}

void QVX_PrintTest::optionsFollowTheDisplay()
{
    QFETCH(int, lType);
    QFETCH(bool, bCursors);
    QFETCH(bool, bHistory);
    QFETCH(bool, bTrigLevelsOffered);
    // The row works on a display of its own, so the cursor and history modes set below leave
    // m_poDisplay as it was.
    QVX_BaseDisplay *poDisplay = lType == 0 ? poNewDisplay(0) : poNewDisplay(lType);
    QVERIFY(poDisplay);
    poDisplay->slSetCursorMode(poDisplay->lDisplayId, bCursors);
    poDisplay->slSetHistoryMode(poDisplay->lDisplayId, bHistory);
    {
        // The inner block destroys the dialog before its display is closed further down; the
        // dialog works on that display and must not outlive it.
        QVX_DlgPrint oDlg(poDisplay, false, 1);
        auto *poCursor = F<QCheckBox>(&oDlg, "poCheckBoxShowCursor");
        QVERIFY(poCursor->isChecked());
        QCOMPARE(poCursor->isEnabled(), bCursors);
        // A disabled box contributes nothing, whatever its state.
        QCOMPARE(bool(oDlg.dwGetPrintOptions() & Dlg::PRINT_OPTION_CURSOR), bCursors);
        QVERIFY(oDlg.dwGetPrintOptions() & Dlg::PRINT_OPTION_GRID);
        QCOMPARE(!W(&oDlg, "poCheckBoxShowTriggerLevel")->isHidden(), bTrigLevelsOffered);
        // No channel of the display has a custom unit.
        QVERIFY(W(&oDlg, "poCheckBoxShowChannelUnits")->isHidden());
        // History mode takes the whole colour group away, not just one box, and the text of the
        // black and white box gives the reason to the user.
        QCOMPARE(W(&oDlg, "poGroupColor")->isEnabled(), !bHistory);
        QCOMPARE(F<QCheckBox>(&oDlg, "poCheckBoxBW")->text(),
                 bHistory ? QString("Black / White (Not available in history mode)") : QString("Black / White"));
        // Unchecking "Show Grid" leaves its bit out.
        F<QCheckBox>(&oDlg, "poCheckBoxShowGrid")->click();
        QVERIFY(!(oDlg.dwGetPrintOptions() & Dlg::PRINT_OPTION_GRID));
    }
    poDisplay->slSetHistoryMode(poDisplay->lDisplayId, false);
    poDisplay->close();
    // The main window has to let go of the closed display before the first one is made active
    // again, the state in which the next function expects it.
    QTRY_VERIFY(m_poWindow->poGetActiveDisplay() != poDisplay);
    m_poWindow->slSetActiveSubWindow(m_poDisplay);
}

void QVX_PrintTest::rememberedSizesAndDamagedValues()
{
    // A reference to the live record: each assignment through it, also the one of m_oFresh further
    // down, changes what the next dialog starts from.
    QVX_PrintSettings &o = QVX_Settings::poGetInstance()->m_oPrintSettings;
    o.lPixelWidth = 1280;
    o.lPixelHeight = 720;
    {
        QVX_DlgPrint oDlg(m_poDisplay, false, 20);
        QCOMPARE(F<QComboBox>(&oDlg, "poComboBoxImageSize")->currentText(), QString("1280 x 720"));
        // A size from the list fixes width and height, so both boxes are locked until "User
        // defined", entry 0, is chosen.
        QVERIFY(!W(&oDlg, "poSpinBoxWidth")->isEnabled() && !W(&oDlg, "poSpinBoxHeight")->isEnabled());
        // "Same as display window" on a plot wider than the largest image.
        const QSize oOld = m_poDisplay->poScreen->size();
        // The plot's size is read when the entry is selected, so it is enlarged just around that
        // line and put back before the checks, since a failing check leaves the function at once.
        // Of 4500 x 600 the width is cut to the limit of 4000, the height stays 600.
        m_poDisplay->poScreen->resize(4500, 600);
        F<QComboBox>(&oDlg, "poComboBoxImageSize")->setCurrentIndex(1);
        m_poDisplay->poScreen->resize(oOld);
        QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxWidth")->value(), 4000);
        QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxHeight")->value(), 600);
        F<QComboBox>(&oDlg, "poComboBoxImageSize")->setCurrentIndex(0);
        QVERIFY(W(&oDlg, "poSpinBoxWidth")->isEnabled() && W(&oDlg, "poSpinBoxHeight")->isEnabled());
    }
    // Values a user settings file may carry: out of every range.
    o = m_oFresh;
    o.lPaperSize = 77;
    o.lImageQuality = 500;
    o.lPixelWidth = 99999;
    o.lPixelHeight = -4;
    o.lColorPaletteIdx = 5;
    o.sImageFileType = "png";
    // Kept to show that opening the dialog with an invalid palette leaves the display's own
    // palette alone. The dialog brings the other values into range: quality 500 becomes 100, width
    // 99999 becomes 4000, height -4 becomes 100, and paper 77 and palette 5 fall back to the first
    // entry.
    const int lPalette = m_poDisplay->poScreen->lGetColorPaletteIndex();
    QVX_DlgPrint oDlg(m_poDisplay, false, 1);
    QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditPaperSize")->text(), QString("A4 (210 x 297 mm)"));
    QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxQuality")->value(), 100);
    QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxWidth")->value(), 4000);
    QCOMPARE(F<QSpinBox>(&oDlg, "poSpinBoxHeight")->value(), 100);
    QCOMPARE(F<QComboBox>(&oDlg, "poComboBoxColorPalette")->currentIndex(), 0);
    QCOMPARE(m_poDisplay->poScreen->lGetColorPaletteIndex(), lPalette);
    // The type is matched case-sensitively: none is selected.
    QCOMPARE(F<QComboBox>(&oDlg, "poComboBoxType")->currentIndex(), -1);
}

// --- preview ---

void QVX_PrintTest::previewFollowsTheLabel()
{
    QVX_DlgPrint oDlg(m_poDisplay, false, 1);
    oDlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDlg));
    auto *poLabel = F<QLabel>(&oDlg, "poLabelPreview");
    // The preview is drawn with a delay after the layout, so this has to wait. A null picture
    // means not drawn yet, and a picture of another size belongs to an earlier layout.
    QTRY_VERIFY(!oShown(poLabel).isNull() && oShown(poLabel).size() == poLabel->size());
    // Two size changes in a row: the drawing after them has the last size.
    // (Whether the label is still empty in between depends on how long the
    // machine takes for the two layouts against the preview's delay.)
    oDlg.resize(oDlg.width() + 60, oDlg.height() + 40);
    // Lets the layout of the first change take place; without it the two changes would merge into
    // one and the label would be resized once.
    QCoreApplication::processEvents();
    oDlg.resize(oDlg.width() + 60, oDlg.height() + 40);
    QCoreApplication::processEvents();
    QTRY_VERIFY(!oShown(poLabel).isNull() && oShown(poLabel).size() == poLabel->size());
    // A click on an option draws at once, with the option.
    const qint64 llKey = oShown(poLabel).cacheKey();
    F<QCheckBox>(&oDlg, "poCheckBoxShowGrid")->click();
    QVERIFY(oShown(poLabel).cacheKey() != llKey);
    oDlg.reject();
}

void QVX_PrintTest::cursorAreaWaitsForTheZoom()
{
    QVX_BaseDisplayScreen *poScreen = m_poDisplay->poScreen;
    // Read before the dialog is made, since opening it with true as the second argument zooms the
    // display to the area between the cursors.
    const double dA = poScreen->oGetCursorValuePos(CURSOR_A).x();
    const double dB = poScreen->oGetCursorValuePos(CURSOR_B).x();
    {
        QVX_DlgPrint oDlg(m_poDisplay, true, 1);
        oDlg.show();
        auto *poLabel = F<QLabel>(&oDlg, "poLabelPreview");
        auto *poPrint = F<QPushButton>(&oDlg, "poButtonPrint");
        // Checked directly after show(), before the zoomed data can have arrived: there is a text
        // in place of the picture, and nothing can be printed yet.
        QCOMPARE(poLabel->text(), QString("Preview in progress ..."));
        QVERIFY(!poPrint->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(poPrint->isEnabled(), 20000);
        QTRY_VERIFY(!oShown(poLabel).isNull());
        const QVX_DisplaySettings *poArea = m_poDisplay->getCurrentDisplaySettings();
        // The cursors may stand in either order, so the smaller position is the left edge. With
        // the cursors from vPlaceCursors() the area runs from 30 to 60 percent of the former
        // range.
        QCOMPARE(poArea->dXMin, std::min(dA, dB));
        QCOMPARE(poArea->dXMax, std::max(dA, dB));
        oDlg.reject();
    }
    // This function opened the dialog itself, so it also takes back the zoom and waits for the
    // display to load the full range again; the page tests that follow print that range.
    m_poDisplay->slUndoZoom(m_poDisplay->lDisplayId);
    QTRY_VERIFY_WITH_TIMEOUT(!m_poDisplay->poControl->bBusy, 20000);
}

// --- the page ---

void QVX_PrintTest::pageComposition_data()
{
    QTest::addColumn<bool>("bTitle");
    QTest::addColumn<bool>("bCursor");
    QTest::addColumn<bool>("bLandscape");
    QTest::addColumn<bool>("bBlackWhite");
    QTest::addColumn<bool>("bDisplayCursors");
    QTest::newRow("title, cursors, portrait, b/w") << true << true << false << true << true;
    QTest::newRow("no title, cursors, landscape") << false << true << true << false << true;
    QTest::newRow("title, no cursors, landscape") << true << false << true << false << true;
    QTest::newRow("no title, no cursors, portrait, b/w") << false << false << false << true << true;
    // "Show Cursor" checked but disabled: the display's cursors are off.
    QTest::newRow("display cursors off") << true << true << false << true << false;
}

void QVX_PrintTest::pageComposition()
{
    QFETCH(bool, bTitle);
    QFETCH(bool, bCursor);
    QFETCH(bool, bLandscape);
    QFETCH(bool, bBlackWhite);
    QFETCH(bool, bDisplayCursors);
    m_poDisplay->slSetCursorMode(m_poDisplay->lDisplayId, bDisplayCursors);
    // Cursor lines need both, the box checked and the cursors of the display switched on. The last
    // row checks the box with the display's cursors off and expects no lines.
    const bool bLines = bCursor && bDisplayCursors;
    // Each row gets a file of its own, named after its tag with everything but letters, digits and
    // underscores replaced: "display cursors off" becomes page_display_cursors_off.pdf.
    const QString sPdf =
        m_oDir.filePath(QString("page_%1.pdf").arg(QString(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_")));
    QVX_DlgPrint oDlg(m_poDisplay, false, 1);
    F<QRadioButton>(&oDlg, "poRadioButtonPDF")->click();
    F<QLineEdit>(&oDlg, "poLineEditFilePath")->setText(QDir::toNativeSeparators(sPdf));
    F<QComboBox>(&oDlg, "poComboBoxPdfOrient")->setCurrentIndex(bLandscape ? 1 : 0);
    // The printer's own orientation says the other: the PDF follows its own box.
    F<QComboBox>(&oDlg, "poComboBoxPrinterOrient")->setCurrentIndex(bLandscape ? 0 : 1);
    // setChecked() also works on a disabled box, unlike a click. The last row needs this, as its
    // cursor box is disabled and still has to be checked.
    for (const std::pair<const char *, bool> &ro :
         {std::make_pair("poCheckBoxTitle", bTitle), std::make_pair("poCheckBoxShowCursor", bCursor),
          std::make_pair("poCheckBoxBW", bBlackWhite), std::make_pair("poCheckBoxShowCursorValues", true)})
        F<QCheckBox>(&oDlg, ro.first)->setChecked(ro.second);
    // Taken from the dialog instead of being built again, because the footer holds the time and a
    // second one could fall into the next minute.
    const QString sTitle = F<QLineEdit>(&oDlg, "poLineEditTitle")->text();
    const QString sFooter = F<QLineEdit>(&oDlg, "poLineEditFooter")->text();
    // The printer is handed in so that it can be asked afterwards for its resolution and printable
    // area; all positions below are computed from the layout with which the page was drawn.
    QPrinter oPrinter(QPrinter::ScreenResolution);
    oDlg.slPrint(&oPrinter);
    // Back on before the first check, as a failing check returns and would leave the cursors off
    // for the functions that follow.
    m_poDisplay->slSetCursorMode(m_poDisplay->lDisplayId, true);
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(QVX_Settings::poGetInstance()->m_oPrintSettings.bLandscape, bLandscape);

    QString sInfo;
    QVX_TOOL("pdfinfo", QStringList{sPdf}, sInfo);
    QVERIFY2(bOnePageA4(sInfo, bLandscape), qPrintable(sInfo));

    // The lines in order: title, cursor lines with the Info dock's texts, footer.
    QStringList lsExpected;
    if (bTitle)
        lsExpected << sTitle;
    if (bLines) {
        QTreeWidgetItem *poRows = nullptr;
        // The child taken is the first display under "Analog Displays", and its own children are
        // the two cursor rows read below.
        for (QTreeWidgetItem *po : m_poWindow->poDlgInfo->poInfoTree->findItems("Analog Displays", Qt::MatchExactly))
            poRows = po->child(0);
        QVERIFY(poRows);
        for (int i = 0; i < 2; ++i) {
            // "Cursor A  x  y" in the dock; "Cursor A : x, y" on the page.
            const QStringList ls = poRows->child(i)->text(0).split("  ");
            QCOMPARE(ls.size(), 3);
            lsExpected << ls[0] + " : " + ls[1] + ", " + ls[2];
        }
    }
    lsExpected << sFooter;
    QString sText;
    QVX_TOOL("pdftotext", (QStringList{"-layout", sPdf, "-"}), sText);
    QStringList lsLines;
    for (const QString &s : sText.split('\n'))
        if (!s.trimmed().isEmpty())
            lsLines << s.simplified();
    // Both sides are reduced to single spaces, as -layout pads the text to imitate the page. The
    // whole lists are compared, so additional text fails too: labels inside the plot must be part
    // of the picture and not text of the PDF.
    QStringList lsWanted;
    for (const QString &s : lsExpected)
        lsWanted << s.simplified();
    QCOMPARE(lsLines, lsWanted);

    // Base lines (device pixels of the printable area, in points on the page)
    // lie inside their words' boxes.
    const double dRes = oPrinter.resolution();
    const QRect oArea = oPrinter.pageLayout().paintRectPixels(oPrinter.resolution());
    // The title takes 20 pixels at the top, so the picture starts at 35 with it and at 15 without.
    // The line after gives the picture 80 percent of the printable height, cut to whole pixels:
    // 1047 gives 837.
    const int lTop = bTitle ? 35 : 15;
    const int lPictureHeight = static_cast<int>(0.8 * oArea.height());
    // Turns a distance from the top of the printable area into points from the top of the page. At
    // 96 dots per inch with a top margin of 38 pixels, pixel 20 lies at (38 + 20) * 72 / 96 = 43.5
    // points.
    auto dPt = [&](double dPixels) { return (oArea.top() + dPixels) * 72.0 / dRes; };
    QString sBBox;
    QVX_TOOL("pdftotext", (QStringList{"-bbox", sPdf, "-"}), sBBox);
    const QVector<Word> vo = voWords(sBBox);
    QVERIFY(!vo.isEmpty());
    // The box of a word reaches from above its letters to below them, so a correct base line lies
    // inside. A failing QVERIFY2 returns from the lambda only; the failure is recorded and the
    // function goes on.
    auto vCheckBaseLine = [&](const Word &ro, double dPixels) {
        const double d = dPt(dPixels);
        QVERIFY2(ro.dYMin < d && d <= ro.dYMax + 0.5,
                 qPrintable(QString("\"%1\" spans %2..%3 pt, base line %4 pt").arg(ro.sText).arg(ro.dYMin).arg(ro.dYMax).arg(d)));
    };
    if (bTitle)
        vCheckBaseLine(vo.first(), 20);
    QVector<Word> voCursor;
    for (const Word &ro : vo)
        if (ro.sText == "Cursor")
            voCursor << ro;
    // Also protects the two index accesses that follow, as a wrong number ends the function here.
    QCOMPARE(voCursor.size(), bLines ? 2 : 0);
    if (bLines) {
        // The first cursor line stands 20 pixels below the picture. With a title and a picture of
        // 837 pixels that is 837 + 20 + 35 = 892. The second line follows 20 pixels lower, which
        // is 15 points at 96 dots per inch.
        vCheckBaseLine(voCursor[0], lPictureHeight + 20 + lTop);
        QVERIFY(std::abs((voCursor[1].dYMin - voCursor[0].dYMin) - 20 * 72.0 / dRes) < 0.3);
    }
    const QString sFooterStart = sFooter.section(' ', 0, 0);
    QVERIFY(vo.last().sText == sFooter.section(' ', -1));
    // Searched from the end, so that an equal word further up the page cannot be taken for the
    // start of the footer. Its base line is the lower edge of the printable area.
    for (int i = vo.size() - 1; i >= 0; --i)
        if (vo[i].sText == sFooterStart) {
            vCheckBaseLine(vo[i], oArea.height());
            break;
        }

    // The page as pixels at the printer's resolution: the picture starts at
    // its top offset and holds the trace.
    const QString sPrefix = m_oDir.filePath("page");
    QString sIgnored;
    // Rendered at the printer's resolution, so one pixel of the image is one device pixel and
    // oArea can be used on it unchanged. With -singlefile the tool adds no page number, and the
    // result is the prefix plus ".png", overwritten by each row.
    QVX_TOOL("pdftoppm", (QStringList{"-r", QString::number(dRes), "-png", "-singlefile", sPdf, sPrefix}), sIgnored);
    QImage oPage(sPrefix + ".png");
    QVERIFY(!oPage.isNull());
    // Kept under the build tree for review.
    const QString sReview = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(sReview);
    // mid(5) cuts off the leading "page_" of the PDF's name. This folder lies outside the
    // temporary one and remains after the run.
    oPage.save(sReview + "/quvex6_printpage_" + QFileInfo(sPdf).completeBaseName().mid(5) + ".png");
    const QRect oPicture(oArea.left(), oArea.top() + lTop, oArea.width(), lPictureHeight);
    const QColor oTrace = qvxrow::poFirstInput()->oGetColor();
    // Two pixels are left out on each side, so that the blurred edge of the picture does not
    // count.
    const int lTrace = lCountHue(oPage, oPicture.adjusted(2, 2, -2, -2), oTrace);
    if (bBlackWhite) {
        // In black and white not one pixel may keep the hue of the trace. Dark pixels must take
        // its place, counted with a wide tolerance because thin lines are softened, and more than
        // half of the picture has to be paper.
        QCOMPARE(lTrace, 0);
        QVERIFY(lCountColour(oPage, oPicture.adjusted(2, 2, -2, -2), Qt::black, 120) > 200);
        QVERIFY(lCountColour(oPage, oPicture, Qt::white, 30) > oPicture.width() * oPicture.height() / 2);
    } else {
        QVERIFY2(lTrace > 200, qPrintable(QString("%1 pixels of the trace colour").arg(lTrace)));
        // The plot's dark background begins at the picture's top edge.
        const int x = oPicture.center().x();
        // Stays -1 when the column has no dark pixel; the check below then fails, as -1 lies more
        // than one row above the picture. The search starts at the top of the printable area to
        // catch a picture that begins too high as well.
        int yFirst = -1;
        for (int y = oArea.top(); y < oPicture.bottom() && yFirst < 0; ++y)
            if (qGray(oPage.pixel(x, y)) < 60)
                yFirst = y;
        QVERIFY2(std::abs(yFirst - oPicture.top()) <= 1,
                 qPrintable(QString("picture from row %1, expected %2").arg(yFirst).arg(oPicture.top())));
    }
}

// --- image file and clipboard ---

void QVX_PrintTest::imageFileAndClipboard()
{
    const QString sBase = m_oDir.filePath("run");
    // Sizes of the two JPG files, stored under i - 1: run 0 writes the PNG, run 1 a JPG with
    // quality 10 and run 2 one with quality 90. The same picture must take more bytes at the
    // higher quality.
    qint64 allSizes[2] = {0, 0};
    for (int i = 0; i < 3; ++i) {
        const bool bPng = i == 0;
        QVX_DlgPrint oDlg(m_poDisplay, false, 20);
        F<QRadioButton>(&oDlg, "poRadioButtonImage")->click();
        F<QLineEdit>(&oDlg, "poLineEditFilePath")->setText(QDir::toNativeSeparators(sBase + QString::number(i)));
        F<QComboBox>(&oDlg, "poComboBoxType")->setCurrentText(bPng ? "PNG" : "JPG");
        F<QCheckBox>(&oDlg, "poCheckBoxBW")->setChecked(false);
        // The size boxes are open because the fresh record starts with "User defined". 900 x 333
        // fits no common ratio, so a dialog that kept one would give another size.
        F<QSpinBox>(&oDlg, "poSpinBoxWidth")->setValue(900);
        F<QSpinBox>(&oDlg, "poSpinBoxHeight")->setValue(333);
        F<QSpinBox>(&oDlg, "poSpinBoxQuality")->setValue(i == 1 ? 10 : 90);
        F<QPushButton>(&oDlg, "poButtonPrint")->click();
        QCOMPARE(oDlg.result(), int(QDialog::Accepted));
        const QString sFile = sBase + QString::number(i) + (bPng ? ".png" : ".jpg");
        // The plain name gets its extension once.
        QVERIFY2(!QFileInfo::exists(sFile + (bPng ? ".png" : ".jpg")), qPrintable(sFile));
        QImage oImage;
        // The format is named, so the loader does not choose another one by the content: the file
        // has to be what its extension says.
        QVERIFY2(oImage.load(sFile, bPng ? "PNG" : "JPG"), qPrintable(sFile));
        QCOMPARE(oImage.size(), QSize(900, 333));
        // PNG loses nothing, so the colour of the trace can be looked for directly; a JPG alters
        // the colours and is only judged by its size.
        if (bPng)
            QVERIFY(lCountColour(oImage, oImage.rect(), qvxrow::poFirstInput()->oGetColor(), 30) > 200);
        else
            allSizes[i - 1] = QFileInfo(sFile).size();
    }
    QVERIFY2(allSizes[1] > allSizes[0], qPrintable(QString("%1 <= %2").arg(allSizes[1]).arg(allSizes[0])));

    // Emptied first, so that a picture left there from before cannot pass for the result.
    QApplication::clipboard()->clear();
    QVX_DlgPrint oDlg(m_poDisplay, false, 20);
    F<QRadioButton>(&oDlg, "poRadioClipboard")->click();
    F<QComboBox>(&oDlg, "poComboBoxImageSize")->setCurrentText("1024 x 768");
    F<QPushButton>(&oDlg, "poButtonPrint")->click();
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(QApplication::clipboard()->image(QClipboard::Clipboard).size(), QSize(1024, 768));
}

// A small picture at the report's print font (40) with channel names and
// cursor values: the legend boxes, filled with the background, stay in the
// right part of the picture; the plot left of them is as without legends.
void QVX_PrintTest::smallPictureAtPrintFontKeepsThePlot()
{
    QVX_BaseDisplayScreen *poScreen = m_poDisplay->poScreen;
    const int lFont = poScreen->lGetAxisFontSize();
    const int lScale = poScreen->lGetYScaleWidth();
    poScreen->setAxisFontSize(40);
    poScreen->setYScaleWidth(40);
    // Both pictures share the options 0x20 and 0x02. The second adds 0x10 and 0x04, so each pixel
    // that differs comes from these two.
    const QImage oPlain = m_poDisplay->printContent(590, 1063, 0x20 | 0x02).toImage();
    const QImage oLegends = m_poDisplay->printContent(590, 1063, 0x10 | 0x04 | 0x20 | 0x02).toImage();
    // Font and scale width go back before the first check, which may leave the function early.
    poScreen->setAxisFontSize(lFont);
    poScreen->setYScaleWidth(lScale);
    QVERIFY(!oPlain.isNull() && oPlain.size() == oLegends.size());
    // Starts at the width, which stands for no difference at all. Each row is searched only up to
    // the column found so far: after a difference at column 400 the next rows look at 0 to 399, so
    // the value can only shrink. In a picture 590 wide it must not fall below 295.
    int lLeftmost = oPlain.width();
    for (int y = 0; y < oPlain.height(); ++y)
        for (int x = 0; x < lLeftmost; ++x)
            if (oPlain.pixel(x, y) != oLegends.pixel(x, y)) {
                lLeftmost = x;
                break;
            }
    QVERIFY2(lLeftmost < oPlain.width(), "the legends drew nothing");
    QVERIFY2(lLeftmost >= oPlain.width() / 2,
             qPrintable(QString("the legends reach column %1 of %2").arg(lLeftmost).arg(oPlain.width())));
    // The x labels are whole: nothing is drawn in the picture's last row
    // (black and white: white paper).
    const int lLast = oPlain.height() - 1;
    for (int x = 0; x < oPlain.width(); ++x)
        QVERIFY2(qGray(oPlain.pixel(x, lLast)) > 200, qPrintable(QString("ink at column %1 of the last row").arg(x)));
}

void QVX_PrintTest::typedExtensionIsNotDoubled()
{
    // A name typed with its extension (any case) is written as typed.
    for (const QString &sName : {QString("shot1.png"), QString("shot2.PNG")}) {
        QVX_DlgPrint oDlg(m_poDisplay, false, 20);
        F<QRadioButton>(&oDlg, "poRadioButtonImage")->click();
        F<QComboBox>(&oDlg, "poComboBoxType")->setCurrentText("PNG");
        F<QLineEdit>(&oDlg, "poLineEditFilePath")->setText(QDir::toNativeSeparators(m_oDir.filePath(sName)));
        F<QPushButton>(&oDlg, "poButtonPrint")->click();
        QCOMPARE(oDlg.result(), int(QDialog::Accepted));
        // Loaded as PNG by name, so the content has to be a PNG even where the extension is in
        // capitals. A failed load gives width 0.
        QVERIFY2(QImage(m_oDir.filePath(sName), "PNG").width() > 0, qPrintable(sName));
        QVERIFY(!QFileInfo::exists(m_oDir.filePath(sName) + ".png"));
    }
}

void QVX_PrintTest::chosenImagePathKeepsItsFolders()
{
    // A folder whose name holds ".png" stays part of the path.
    const QString sFolder = m_oDir.filePath("a.png.old");
    QVERIFY(QDir().mkpath(sFolder));
    QVX_DlgPrint oDlg(m_poDisplay, false, 20);
    F<QRadioButton>(&oDlg, "poRadioButtonImage")->click();
    QString sStart, sFilter;
    // Has to exist before the click, which returns only when the file dialog is closed. The filter
    // and the proposed name are read first, while the dialog still holds them, and then the file
    // is chosen.
    QVX_DialogAnswerer oFile("QFileDialog", [&](QWidget *po) {
        auto *poFile = static_cast<QFileDialog *>(po);
        sFilter = poFile->selectedNameFilter();
        sStart = poFile->selectedFiles().value(0);
        return QVX_DialogAnswerer::actSelectFile(sFolder + "/run.png")(po);
    });
    F<QPushButton>(&oDlg, "poButtonSelectFilePath")->click();
    QVERIFY2(oFile.bAnswered(), qPrintable(oFile.sGetFailure()));
    QCOMPARE(oFile.sGetTitle(), QString("Choose a filename to save screenshot"));
    QCOMPARE(sFilter, QString("Image (*.png)"));
    QCOMPARE(sStart, QVX_Settings::poGetInstance()->sGetWorkingDir() + "Analog Display(0).png");
    // Only the extension at the end is dropped: "a.png.old/run.png" becomes "a.png.old/run".
    // Removing each ".png" would lead to another folder.
    QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditFilePath")->text(), QDir::toNativeSeparators(sFolder + "/run"));
    F<QPushButton>(&oDlg, "poButtonPrint")->click();
    QVERIFY(QFileInfo::exists(sFolder + "/run.png"));
    // The record keeps the path with forward slashes, while the input line shows it with the
    // separators of the platform.
    QCOMPARE(QVX_Settings::poGetInstance()->m_oPrintSettings.sImagePath, sFolder + "/run");
}

void QVX_PrintTest::failedOutputs()
{
    // Neither of the two folders exists, so nothing can be written there. The last check of this
    // function makes sure that the dialog did not create them.
    const QString sMissing = m_oDir.filePath("missing/folder");
    QVX_PrintSettings &o = QVX_Settings::poGetInstance()->m_oPrintSettings;
    {
        // A PDF that cannot be written: the box names it, the dialog stays
        // for another path, and nothing is remembered.
        QVX_DlgPrint oDlg(m_poDisplay, false, 1);
        F<QRadioButton>(&oDlg, "poRadioButtonPDF")->click();
        F<QLineEdit>(&oDlg, "poLineEditFilePath")->setText(sMissing + "/x.pdf");
        // 7 differs from the fresh value, so it shows in the record whether the dialog stored its
        // options: not after the failure, but after the second path has worked.
        F<QSpinBox>(&oDlg, "poSpinBoxQuality")->setValue(7);
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        F<QPushButton>(&oDlg, "poButtonPrint")->click();
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QString("Create PDF failed"));
        QVERIFY2(oBox.sGetText().contains(QDir::toNativeSeparators(sMissing + "/x.pdf")), qPrintable(oBox.sGetText()));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
        QVERIFY(oDlg.result() != QDialog::Accepted);
        QCOMPARE(o.lImageQuality, m_oFresh.lImageQuality);
        // The next path works from the same dialog.
        F<QLineEdit>(&oDlg, "poLineEditFilePath")->setText(m_oDir.filePath("second.pdf"));
        F<QPushButton>(&oDlg, "poButtonPrint")->click();
        QCOMPARE(oDlg.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo(m_oDir.filePath("second.pdf")).size() > 0);
        QCOMPARE(o.lImageQuality, 7);
    }
    // init() runs between functions only, so the second half resets the record by itself.
    o = m_oFresh;
    {
        // An image that cannot be written: the box, then the dialog closes
        // and remembers as after a success.
        QVX_DlgPrint oDlg(m_poDisplay, false, 20);
        F<QRadioButton>(&oDlg, "poRadioButtonImage")->click();
        F<QLineEdit>(&oDlg, "poLineEditFilePath")->setText(sMissing + "/run");
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        F<QPushButton>(&oDlg, "poButtonPrint")->click();
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QString("Save image failed"));
        // The box names the file and the cause.
        QVERIFY2(oBox.sGetText().startsWith(QString("Could not save image to selected path \"") +
                                            QDir::toNativeSeparators(sMissing + "/run.png") + "\": "),
                 qPrintable(oBox.sGetText()));
        // The text must be longer than the sentence with the path alone, so a cause follows the
        // colon. Its wording is left open, as it may come from the system.
        QVERIFY2(oBox.sGetText().length() > QString("Could not save image to selected path \"\": ").length() +
                                                 QDir::toNativeSeparators(sMissing + "/run.png").length(),
                 qPrintable(oBox.sGetText()));
        QCOMPARE(oDlg.result(), int(QDialog::Accepted));
        QCOMPARE(o.lSelection, 2);
        QCOMPARE(o.sImagePath, sMissing + "/run");
        QVERIFY(!QFileInfo::exists(sMissing));
    }
}

void QVX_PrintTest::outputRemembersCancelDoesNot()
{
    QVX_PrintSettings &o = QVX_Settings::poGetInstance()->m_oPrintSettings;
    {
        QVX_DlgPrint oDlg(m_poDisplay, false, 1);
        // The other options are changed while the clipboard is the target, among them the image
        // type and the PDF orientation, which matter to other targets. All of them have to be
        // stored. The title box is left alone and must stay on.
        F<QRadioButton>(&oDlg, "poRadioClipboard")->click();
        F<QCheckBox>(&oDlg, "poCheckBoxBW")->click();
        F<QCheckBox>(&oDlg, "poCheckBoxShowGrid")->click();
        F<QCheckBox>(&oDlg, "poCheckBoxShowChNames")->click();
        F<QCheckBox>(&oDlg, "poCheckBoxFooter")->setChecked(false);
        F<QComboBox>(&oDlg, "poComboBoxImageSize")->setCurrentText("640 x 480");
        F<QComboBox>(&oDlg, "poComboBoxType")->setCurrentText("BMP");
        F<QComboBox>(&oDlg, "poComboBoxPdfOrient")->setCurrentIndex(1);
        F<QLineEdit>(&oDlg, "poLineEditTitle")->setText("Run 7");
        F<QPushButton>(&oDlg, "poButtonPrint")->click();
    }
    QCOMPARE(o.lSelection, 3);
    QVERIFY(!o.bBlackWhite && !o.bGrid && o.bChannelNames && !o.bPrintFooter && o.bPrintTitle);
    QCOMPARE(QSize(o.lPixelWidth, o.lPixelHeight), QSize(640, 480));
    QCOMPARE(o.sImageFileType, QString("BMP"));
    QCOMPARE(o.lPdfOrientation, 1);
    QCOMPARE(o.sTitle, QString("Run 7"));
    QCOMPARE(o.lPaperSize, 0);
    QCOMPARE(o.sPdfPath, QVX_Settings::poGetInstance()->sGetWorkingDir() + "Analog Display(0).pdf");

    // The next opening, of another display, starts from them.
    QVX_BaseDisplay *poOther = poNewDisplay(0);
    QVERIFY(poOther);
    // A copy, because o refers to the record itself and would show any change on both sides of the
    // comparison.
    const QVX_PrintSettings oStored = o;
    {
        QVX_DlgPrint oDlg(poOther, false, 1);
        QCOMPARE(oDlg.lGetMode(), int(Dlg::PRINT_MODE_CLIPBOARD));
        QVERIFY(!F<QCheckBox>(&oDlg, "poCheckBoxBW")->isChecked());
        QVERIFY(F<QComboBox>(&oDlg, "poComboBoxColorPalette")->isEnabled());
        QVERIFY(!F<QCheckBox>(&oDlg, "poCheckBoxShowGrid")->isChecked());
        QCOMPARE(F<QComboBox>(&oDlg, "poComboBoxImageSize")->currentText(), QString("640 x 480"));
        QCOMPARE(F<QLineEdit>(&oDlg, "poLineEditTitle")->text(), QString("Run 7"));
        // Changed and cancelled: nothing is stored.
        F<QCheckBox>(&oDlg, "poCheckBoxShowGrid")->click();
        F<QSpinBox>(&oDlg, "poSpinBoxQuality")->setValue(3);
        // The grid box was off and has just been clicked on, and the quality set to 3; after
        // "Cancel" the record must still hold the earlier values of both.
        F<QPushButton>(&oDlg, "poButtonCancel")->click();
        QCOMPARE(oDlg.result(), int(QDialog::Rejected));
    }
    QVERIFY(!o.bGrid);
    QCOMPARE(o.lImageQuality, oStored.lImageQuality);
    poOther->close();
    m_poWindow->slSetActiveSubWindow(m_poDisplay);
    QTRY_VERIFY(m_poWindow->poGetActiveDisplay() == m_poDisplay);
}

// --- the main window's commands ---

void QVX_PrintTest::printCommandWritesThePdf()
{
    QVERIFY(!m_poWindow->bIsPendingAction(m_poWindow->poActFilePrint));
    QVERIFY(!m_poWindow->bIsPendingAction(m_poWindow->poActScreenshot));
    // Opening "&File" sets the print entries by the active display.
    m_poDisplay->slSetCursorMode(m_poDisplay->lDisplayId, false);
    // The signal is sent by hand, which runs what the window does before opening the menu without
    // a popup that would wait for input.
    Q_EMIT m_poWindow->poMenuFile->aboutToShow();
    QVERIFY(m_poWindow->poActFilePrint->isEnabled() && m_poWindow->poActScreenshot->isEnabled());
    QVERIFY(!m_poWindow->poActFilePrintCursorArea->isEnabled());
    m_poDisplay->slSetCursorMode(m_poDisplay->lDisplayId, true);
    // No second signal is sent here: the entry has to follow the cursor mode on its own.
    QVERIFY(m_poWindow->poActFilePrintCursorArea->isEnabled());

    const QString sPdf = QVX_Settings::poGetInstance()->sGetWorkingDir() + "Analog Display(0).pdf";
    // A file left from before would let pdfinfo succeed even if the command had written nothing.
    QFile::remove(sPdf);
    QPoint oPos;
    QVX_DialogAnswerer oDlg("QVX_DlgPrint", [&](QWidget *po) {
        // Read while the dialog is open; it no longer exists once trigger() returns.
        oPos = po->pos();
        F<QRadioButton>(po, "poRadioButtonPDF")->click();
        return QVX_DialogAnswerer::bClickText(po, "Create PDF");
    });
    m_poWindow->poActFilePrint->trigger();
    QVERIFY2(oDlg.bAnswered(), qPrintable(oDlg.sGetFailure()));
    QCOMPARE(oDlg.sGetTitle(), QString("Print: Analog Display(0)"));
    QCOMPARE(oPos, QPoint(100, 100));
    QString sInfo;
    QVX_TOOL("pdfinfo", QStringList{sPdf}, sInfo);
    QVERIFY2(bOnePageA4(sInfo, false), qPrintable(sInfo));
    QCOMPARE(QVX_Settings::poGetInstance()->m_oPrintSettings.lSelection, 1);
}

void QVX_PrintTest::cursorAreaCommandUndoesItsZoom()
{
    // A copy of the values and not the pointer, since the zoom changes the settings behind it.
    const QVX_DisplaySettings oBefore = *m_poDisplay->getCurrentDisplaySettings();
    double dZoomedMin = 0, dZoomedMax = 0;
    QVX_DialogAnswerer oDlg("QVX_DlgPrint", [&](QWidget *po) {
        auto *poPrint = F<QPushButton>(po, "poButtonPrint");
        // Waits inside the answer, with the dialog open, until the zoomed data is there; leaving
        // earlier would read the range from before the zoom. The result is not used, because the
        // button is asked again before "Cancel" is clicked.
        qvxwait::bUntil([poPrint] { return poPrint->isEnabled(); }, 20000);
        dZoomedMin = m_poDisplay->getCurrentDisplaySettings()->dXMin;
        dZoomedMax = m_poDisplay->getCurrentDisplaySettings()->dXMax;
        return poPrint->isEnabled() && QVX_DialogAnswerer::bClickText(po, "Cancel");
    });
    m_poWindow->poActFilePrintCursorArea->trigger();
    QVERIFY2(oDlg.bAnswered(), qPrintable(oDlg.sGetFailure()));
    // The cursors enclose 30 percent of the range, so the zoomed span has to be under half of the
    // former one. This shows that there was a zoom, without which the comparison after it would
    // prove nothing.
    QVERIFY(dZoomedMax - dZoomedMin < 0.5 * (oBefore.dXMax - oBefore.dXMin));
    const QVX_DisplaySettings *poAfter = m_poDisplay->getCurrentDisplaySettings();
    QCOMPARE(poAfter->dXMin, oBefore.dXMin);
    QCOMPARE(poAfter->dXMax, oBefore.dXMax);
}

void QVX_PrintTest::contextMenuScreenshotTakesItsDisplay()
{
    // Another display is active; the first one's context menu asks.
    QVX_BaseDisplay *poOther = poNewDisplay(0);
    QVERIFY(poOther);
    QTRY_VERIFY(m_poWindow->poGetActiveDisplay() == poOther);
    QVX_BaseDisplayScreen *poScreen = m_poDisplay->poScreen;
    // A known start: palette 0 before the dialog, 1 while it is open, and 0 again after "Cancel".
    poScreen->selectColorPalette(0, false);
    QAction *poShot = nullptr;
    // The action is found by its text among the children of the screen, so it is the entry of this
    // display and not of the active one.
    for (QAction *po : poScreen->findChildren<QAction *>())
        if (po->text() == QLatin1String("Screenshot..."))
            poShot = po;
    QVERIFY(poShot && poShot->isEnabled());
    // -1 is no palette, so the comparison with 1 fails if the answer never ran.
    int lPaletteWhileOpen = -1;
    QStringList lsTargets;
    QVX_DialogAnswerer oDlg("QVX_DlgPrint", [&](QWidget *po) {
        for (QRadioButton *poRadio : po->findChildren<QRadioButton *>())
            if (!poRadio->isHidden())
                lsTargets << poRadio->objectName();
        // Black and white off, then the second palette, as the user picks it.
        F<QCheckBox>(po, "poCheckBoxBW")->setChecked(false);
        auto *poPalette = F<QComboBox>(po, "poComboBoxColorPalette");
        poPalette->setCurrentIndex(1);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent here for the dialog to react to.
        Q_EMIT poPalette->activated(1);
        lPaletteWhileOpen = poScreen->lGetColorPaletteIndex();
        return QVX_DialogAnswerer::bClickText(po, "Cancel");
    });
    poShot->trigger();
    QVERIFY2(oDlg.bAnswered(), qPrintable(oDlg.sGetFailure()));
    QCOMPARE(oDlg.sGetTitle(), QString("Screenshot: Analog Display(0)"));
    QCOMPARE(lsTargets, QStringList({"poRadioButtonImage", "poRadioClipboard"}));
    QCOMPARE(lPaletteWhileOpen, 1);
    QCOMPARE(poScreen->lGetColorPaletteIndex(), 0);
    poOther->close();
}

int main(int argc, char *argv[])
{
    // Constructed before lRunTests() is given the program's arguments, so the members may need
    // nothing but the temporary folder; the window and the display are looked up in
    // initTestCase().
    QVX_PrintTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxprint");
    oRow.sPass = QStringLiteral("a display goes out as a printed page, a PDF, an image and a clipboard picture");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxprint_test.moc"
