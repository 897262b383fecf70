// SPDX-License-Identifier: GPL-3.0-or-later
// The print and export dialog: its form, the target modes, the options that
// follow the display, the remembered options and the live preview. The
// output step (slPrint) is in qvx_dlgprint_output.cpp.
#include "dialogs/display/qvx_dlgprint.h"

#include "ui_qvx_dlgprint.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QImageWriter>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSplitter>
#include <QTimer>

#include <iterator>
#include <utility>

#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_settings.h"

namespace {

// The preview is drawn once the label's size has held this long.
constexpr int kPreviewDelayMs = 100;

// Image and clipboard sizes: the spin boxes' ranges in force.
constexpr int kMaxPixelWidth = 4000;
constexpr int kMaxPixelHeight = 2000;

// Page size ids of the paper-size table; others are never applied from a
// remembered record.
constexpr int kLastPaperSizeId = 29;

// Remembered target index by position; the mode values of the dialog.
constexpr uint32_t kadwModeOfIndex[] = {QVX_DlgPrint::PRINT_MODE_PRINTER, QVX_DlgPrint::PRINT_MODE_PDF,
                                        QVX_DlgPrint::PRINT_MODE_IMAGE, QVX_DlgPrint::PRINT_MODE_CLIPBOARD};

} // namespace

QVX_DlgPrint::QVX_DlgPrint(QVX_BaseDisplay *poDisplay, bool bCursorArea, int lTargetMask, QWidget *poParent)
    : QDialog(poParent),
      m_lCursorArea(bCursorArea ? 1 : 0),
      m_poSettings(QVX_Settings::poGetInstance()),
      m_poPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)),
      m_poDisplay(poDisplay),
      m_poUi(std::make_unique<Ui::DlgPrint>())
{
    if (m_poDisplay && m_poDisplay->poScreen)
        m_oPalettes = m_poDisplay->poScreen->oGetColorPalettes();
    Ui::DlgPrint &u = *m_poUi;

    u.setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(865, 839);
    setSizeGripEnabled(true);
    setStyleSheet(QStringLiteral(
        "QSplitter::handle:horizontal { background-image: url(:/resources/images/separator-vertical.png);"
        " background-position: center; background-repeat: no-repeat; }"
        "QSplitter::handle:vertical { background-image: url(:/resources/images/separator-horizontal.png);"
        " background-position: center; background-repeat: no-repeat; }"));
    u.poSplitter->setStretchFactor(0, 0);
    u.poSplitter->setStretchFactor(1, 1);
    u.poLabelPreview->installEventFilter(this);
    QPalette oPaperPalette = u.poLineEditPaperSize->palette();
    oPaperPalette.setColor(QPalette::Active, QPalette::Base, QColor(216, 216, 216));
    oPaperPalette.setColor(QPalette::Inactive, QPalette::Base, QColor(216, 216, 216));
    oPaperPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    u.poLineEditPaperSize->setPalette(oPaperPalette);

    vSetupOptionsForDisplay();

    const QString sDisplayTitle = m_poDisplay ? m_poDisplay->sGetTitle() : QString();
    u.poLineEditTitle->setText(sDisplayTitle);
    u.poLineEditFooter->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, hh:mm")) +
                                QStringLiteral(" - Quvex ") + QVX_Settings::sGetVersion());

    // The writer's own names; "jpeg" and "tiff" are left out beside their
    // aliases "jpg" and "tif".
    for (const QByteArray &abFormat : QImageWriter::supportedImageFormats()) {
        if (abFormat == "jpeg" || abFormat == "tiff")
            continue;
        u.poComboBoxType->addItem(QString::fromLatin1(abFormat).toUpper());
    }
    u.poComboBoxPrinter->addItems(QPrinterInfo::availablePrinterNames());

    const QString sWorkingDir = m_poSettings->sGetWorkingDir();
    m_sPdfPath = sWorkingDir + sDisplayTitle + QStringLiteral(".pdf");
    m_sImagePath = sWorkingDir + sDisplayTitle;

    for (int i = 0; i < m_oPalettes.lPaletteCount; ++i)
        u.poComboBoxColorPalette->addItem(tr("Color Palette") + QLatin1Char(' ') + QString::number(i + 1));
    for (QComboBox *poOrient : {u.poComboBoxPrinterOrient, u.poComboBoxPdfOrient}) {
        poOrient->addItem(tr("Portrait"), 0);
        poOrient->addItem(tr("Landscape"), 1);
    }

    vSetupTargetButtons(lTargetMask);

    m_poPreviewTimer = new QTimer(this);
    m_poPreviewTimer->setSingleShot(true);
    m_poPreviewTimer->setInterval(kPreviewDelayMs);
    connect(m_poPreviewTimer, &QTimer::timeout, this, &QVX_DlgPrint::slUpdatePreview);

    for (const QSize &oSize : {QSize(640, 480), QSize(800, 600), QSize(1024, 768), QSize(1280, 720),
                               QSize(1280, 1024), QSize(1920, 1080)})
        u.poComboBoxImageSize->addItem(QStringLiteral("%1 x %2").arg(oSize.width()).arg(oSize.height()), oSize);

    connect(u.poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(u.poButtonPrint, &QPushButton::clicked, this, qOverload<>(&QVX_DlgPrint::slPrint));
    connect(u.poButtonSetupPrinter, &QPushButton::clicked, this, &QVX_DlgPrint::slSetupPrinter);
    connect(u.poButtonSelectFilePath, &QPushButton::clicked, this, &QVX_DlgPrint::slSelectFilePath);
    for (QCheckBox *poBox : {u.poCheckBoxBW, u.poCheckBoxShowChNames, u.poCheckBoxShowCursor,
                             u.poCheckBoxShowCursorValues, u.poCheckBoxShowComments, u.poCheckBoxShowGrid,
                             u.poCheckBoxShowTriggerLevel, u.poCheckBoxShowChannelUnits})
        connect(poBox, &QCheckBox::clicked, this, &QVX_DlgPrint::slUpdatePreview);
    connect(u.poComboBoxPrinter, &QComboBox::textActivated, this,
            &QVX_DlgPrint::slPrinterSelected);
    connect(u.poLineEditFilePath, &QLineEdit::textChanged, this, &QVX_DlgPrint::slFilePathChanged);
    connect(u.poComboBoxColorPalette, qOverload<int>(&QComboBox::activated), this,
            &QVX_DlgPrint::slColorPaletteChanged);
    connect(u.poComboBoxPrinterOrient, qOverload<int>(&QComboBox::activated), this, &QVX_DlgPrint::slUpdatePrinter);
    connect(u.poComboBoxImageSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgPrint::slImageSizeChanged);
    // Black and white leaves no palette to choose.
    connect(u.poCheckBoxBW, &QCheckBox::toggled, u.poComboBoxColorPalette, &QWidget::setDisabled);
    // The preview never shows title or footer: their boxes only show their fields.
    connect(u.poCheckBoxTitle, &QCheckBox::toggled, u.poLabelTitle, &QWidget::setVisible);
    connect(u.poCheckBoxTitle, &QCheckBox::toggled, u.poLineEditTitle, &QWidget::setVisible);
    connect(u.poCheckBoxFooter, &QCheckBox::toggled, u.poLabelFooter, &QWidget::setVisible);
    connect(u.poCheckBoxFooter, &QCheckBox::toggled, u.poLineEditFooter, &QWidget::setVisible);

    u.poSpinBoxWidth->setMaximum(kMaxPixelWidth);
    u.poSpinBoxHeight->setMaximum(kMaxPixelHeight);

    m_oPrintSettings = m_poSettings->m_oPrintSettings;
    vApplyRememberedOptions(lTargetMask);

    if (m_lCursorArea && m_poDisplay) {
        connect(m_poDisplay, &QVX_BaseDisplay::sigDisplayUpdateDone, this, &QVX_DlgPrint::slDisplayUpdateDone);
        u.poLabelPreview->setText(tr("Preview in progress ..."));
        u.poButtonPrint->setEnabled(false);
        m_bZoomPending = true;
        m_poDisplay->slZoomCursor(m_poDisplay->lDisplayId);
    } else {
        slUpdatePreview();
    }
}

QVX_DlgPrint::~QVX_DlgPrint() = default;

uint32_t QVX_DlgPrint::dwModeFromIndex(int lIndex)
{
    if (lIndex < 0 || lIndex >= static_cast<int>(std::size(kadwModeOfIndex)))
        return PRINT_MODE_PRINTER;
    return kadwModeOfIndex[lIndex];
}

uint32_t QVX_DlgPrint::dwIndexFromMode(int lMode)
{
    for (uint32_t i = 0; i < std::size(kadwModeOfIndex); ++i) {
        if (static_cast<int>(kadwModeOfIndex[i]) == lMode)
            return i;
    }
    return 0;
}

QString QVX_DlgPrint::sGetPaperSizeName(int lPageSizeId)
{
    static const char *const apszNames[] = {
        "A4 (210 x 297 mm)",        "B5 (176 x 250 mm)",          "Letter (215.9 x 279.4 mm)",
        "Legal (215.9 x 355.6 mm)", "Executive (190.5 x 254 mm)", "A0 (841 x 1189 mm)",
        "A1 (594 x 841 mm)",        "A2 (420 x 594 mm)",          "A3 (297 x 420 mm)",
        "A5 (148 x 210 mm)",        "A6 (105 x 148 mm)",          "A7 (74 x 105 mm)",
        "A8 (52 x 74 mm)",          "A9 (37 x 52 mm)",            "B0 (1000 x 1414 mm)",
        "B1 (707 x 1000 mm)",       "B10 (31 x 44 mm)",           "B2 (500 x 707 mm)",
        "B3 (353 x 500 mm)",        "B4 (250 x 353 mm)",          "B6 (125 x 176 mm)",
        "B7 (88 x 125 mm)",         "B8 (62 x 88 mm)",            "B9 (33 x 62 mm)",
        "C5E (163 x 229 mm)",       "Comm10E (105 x 241 mm)",     "DLE (110 x 220 mm)",
        "Folio (210 x 330 mm)",     "Ledger (431.8 x 279.4 mm)",  "Tabloid (279.4 x 431.8 mm)"};
    static_assert(std::size(apszNames) == kLastPaperSizeId + 1, "one name per page size id of the table");
    if (lPageSizeId < 0 || lPageSizeId > kLastPaperSizeId)
        return tr("Unknown");
    return QString::fromLatin1(apszNames[lPageSizeId]);
}

uint32_t QVX_DlgPrint::dwGetPrintOptions() const
{
    const Ui::DlgPrint &u = *m_poUi;
    const std::pair<const QCheckBox *, uint32_t> aoBoxes[] = {
        {u.poCheckBoxShowComments, PRINT_OPTION_COMMENTS},         {u.poCheckBoxShowCursor, PRINT_OPTION_CURSOR},
        {u.poCheckBoxShowCursorValues, PRINT_OPTION_CURSOR_VALUES}, {u.poCheckBoxShowGrid, PRINT_OPTION_GRID},
        {u.poCheckBoxShowChNames, PRINT_OPTION_CHANNEL_NAMES},      {u.poCheckBoxBW, PRINT_OPTION_BLACK_WHITE},
        {u.poCheckBoxShowTriggerLevel, PRINT_OPTION_TRIGGER_LEVELS},
        {u.poCheckBoxShowChannelUnits, PRINT_OPTION_CHANNEL_UNITS}};
    uint32_t dwOptions = 0;
    for (const auto &roBox : aoBoxes) {
        if (roBox.first->isEnabled() && roBox.first->isChecked())
            dwOptions |= roBox.second;
    }
    return dwOptions;
}

void QVX_DlgPrint::vSetupOptionsForDisplay()
{
    Ui::DlgPrint &u = *m_poUi;
    const QVX_BaseDisplayControl *poControl = m_poDisplay ? m_poDisplay->poControl : nullptr;
    const QVX_BaseDisplayScreen *poScreen = m_poDisplay ? m_poDisplay->poScreen : nullptr;
    if (poControl) {
        u.poCheckBoxShowCursor->setEnabled(poControl->bCursorMode);
        u.poCheckBoxShowComments->setEnabled(poControl->bShowComments);
        if (!poControl->bAvailTrigLevels)
            u.poCheckBoxShowTriggerLevel->hide();
        else
            u.poCheckBoxShowTriggerLevel->setEnabled(poControl->bShowTrigLevels);
    }
    if (!poScreen || poScreen->lGetNumCustomScalings() == 0)
        u.poCheckBoxShowChannelUnits->hide();
    if (poControl && poControl->bHistoryMode) {
        u.poGroupColor->setEnabled(false);
        u.poCheckBoxBW->setText(u.poCheckBoxBW->text() + tr(" (Not available in history mode)"));
    }
}

void QVX_DlgPrint::vSetupTargetButtons(int lTargetMask)
{
    Ui::DlgPrint &u = *m_poUi;
    m_poTargetGroup = new QButtonGroup(this);
    // In the order the first allowed target is chosen.
    const std::pair<QRadioButton *, int> aoTargets[] = {{u.poRadioButtonPrinter, PRINT_MODE_PRINTER},
                                                        {u.poRadioButtonPDF, PRINT_MODE_PDF},
                                                        {u.poRadioButtonImage, PRINT_MODE_IMAGE},
                                                        {u.poRadioClipboard, PRINT_MODE_CLIPBOARD}};
    QRadioButton *poFirst = nullptr;
    int lFirstMode = 0;
    for (const auto &roTarget : aoTargets) {
        const bool bAllowed = lTargetMask == PRINT_MODE_ALL || (lTargetMask & roTarget.second);
        roTarget.first->setVisible(bAllowed);
        if (!bAllowed)
            continue;
        m_poTargetGroup->addButton(roTarget.first, roTarget.second);
        if (!poFirst) {
            poFirst = roTarget.first;
            lFirstMode = roTarget.second;
        }
    }
    if (poFirst) {
        poFirst->setChecked(true);
        slSetMode(lFirstMode);
    }
    connect(m_poTargetGroup, &QButtonGroup::idClicked, this, &QVX_DlgPrint::slSetMode);
}

void QVX_DlgPrint::vApplyRememberedOptions(int lTargetMask)
{
    Ui::DlgPrint &u = *m_poUi;
    const QVX_PrintSettings &o = m_oPrintSettings;

    const int lMode = static_cast<int>(dwModeFromIndex(o.lSelection));
    if (lTargetMask == PRINT_MODE_ALL || (lTargetMask & lMode)) {
        if (QAbstractButton *poButton = m_poTargetGroup->button(lMode))
            poButton->click();
    }

    // The spin boxes clamp a stored value into their ranges.
    u.poSpinBoxQuality->setValue(o.lImageQuality);
    u.poSpinBoxWidth->setValue(o.lPixelWidth);
    u.poSpinBoxHeight->setValue(o.lPixelHeight);
    const QSize oSize(u.poSpinBoxWidth->value(), u.poSpinBoxHeight->value());
    int lSizeIndex = 0;
    for (int i = 2; i < u.poComboBoxImageSize->count(); ++i) {
        if (u.poComboBoxImageSize->itemData(i).toSize() == oSize)
            lSizeIndex = i;
    }
    u.poComboBoxImageSize->setCurrentIndex(lSizeIndex);
    u.poComboBoxType->setCurrentIndex(
        u.poComboBoxType->findText(o.sImageFileType, Qt::MatchExactly | Qt::MatchCaseSensitive));
    const int lPdfOrient = u.poComboBoxPdfOrient->findData(o.lPdfOrientation);
    if (lPdfOrient >= 0)
        u.poComboBoxPdfOrient->setCurrentIndex(lPdfOrient);

    u.poCheckBoxBW->setChecked(o.bBlackWhite);
    u.poCheckBoxShowChNames->setChecked(o.bChannelNames);
    u.poCheckBoxShowCursor->setChecked(o.bCursor);
    u.poCheckBoxShowComments->setChecked(o.bComments);
    u.poCheckBoxShowCursorValues->setChecked(o.bCursorValues);
    u.poCheckBoxShowGrid->setChecked(o.bGrid);
    u.poCheckBoxShowTriggerLevel->setChecked(o.bTriggerLevels);
    u.poCheckBoxShowChannelUnits->setChecked(o.bChannelUnits);
    u.poCheckBoxTitle->setChecked(o.bPrintTitle);
    u.poCheckBoxFooter->setChecked(o.bPrintFooter);
    if (!o.sTitle.isEmpty())
        u.poLineEditTitle->setText(o.sTitle);
    if (!o.sFooter.isEmpty())
        u.poLineEditFooter->setText(o.sFooter);

    if (!o.sPrinterName.isEmpty() && u.poComboBoxPrinter->findText(o.sPrinterName, Qt::MatchExactly |
                                                                                       Qt::MatchCaseSensitive) >= 0)
        slPrinterSelected(o.sPrinterName);
    m_poPrinter->setPageOrientation(o.bLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A page size id from the user file is applied only when it is one of the table's.
    if (o.lPaperSize >= 0 && o.lPaperSize <= kLastPaperSizeId)
        m_poPrinter->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(o.lPaperSize)));

    if (o.lColorPaletteIdx >= 0 && o.lColorPaletteIdx < u.poComboBoxColorPalette->count()) {
        u.poComboBoxColorPalette->setCurrentIndex(o.lColorPaletteIdx);
        slColorPaletteChanged(o.lColorPaletteIdx);
    }
    if (!o.sImagePath.isEmpty())
        m_sImagePath = o.sImagePath;
    if (!o.sPdfPath.isEmpty())
        m_sPdfPath = o.sPdfPath;

    slSetMode(m_lMode);
    slUpdatePrinterGUI();
}

void QVX_DlgPrint::slSetMode(int lMode)
{
    m_lMode = lMode;
    Ui::DlgPrint &u = *m_poUi;
    const QString sDisplayTitle = m_poDisplay ? m_poDisplay->sGetTitle() : QString();
    switch (lMode) {
    case PRINT_MODE_PRINTER:
        setWindowTitle(tr("Print:") + QLatin1Char(' ') + sDisplayTitle);
        u.poButtonPrint->setText(tr("Print"));
        break;
    case PRINT_MODE_IMAGE:
        setWindowTitle(QStringLiteral("Screenshot: ") + sDisplayTitle);
        u.poButtonPrint->setText(tr("Export Image"));
        break;
    case PRINT_MODE_PDF:
        setWindowTitle(tr("Create PDF: ") + sDisplayTitle);
        u.poButtonPrint->setText(tr("Create PDF"));
        break;
    case PRINT_MODE_CLIPBOARD:
        setWindowTitle(QStringLiteral("Screenshot: ") + sDisplayTitle);
        u.poButtonPrint->setText(tr("Copy to clipboard"));
        break;
    default:
        return;
    }
    const bool bPrinter = lMode == PRINT_MODE_PRINTER;
    const bool bPdf = lMode == PRINT_MODE_PDF;
    const bool bImage = lMode == PRINT_MODE_IMAGE;
    const bool bClipboard = lMode == PRINT_MODE_CLIPBOARD;
    for (QWidget *poWidget : {static_cast<QWidget *>(u.poLabelPrinter), static_cast<QWidget *>(u.poComboBoxPrinter),
                              static_cast<QWidget *>(u.poButtonSetupPrinter),
                              static_cast<QWidget *>(u.poLabelOrientation),
                              static_cast<QWidget *>(u.poComboBoxPrinterOrient),
                              static_cast<QWidget *>(u.poLabelPaperSize),
                              static_cast<QWidget *>(u.poLineEditPaperSize)})
        poWidget->setVisible(bPrinter);
    for (QWidget *poWidget : {static_cast<QWidget *>(u.poLabelFilePath), static_cast<QWidget *>(u.poLineEditFilePath),
                              static_cast<QWidget *>(u.poButtonSelectFilePath)})
        poWidget->setVisible(bPdf || bImage);
    for (QWidget *poWidget : {static_cast<QWidget *>(u.poLabelType), static_cast<QWidget *>(u.poComboBoxType),
                              static_cast<QWidget *>(u.poLabelQuality), static_cast<QWidget *>(u.poSpinBoxQuality)})
        poWidget->setVisible(bImage);
    for (QWidget *poWidget : {static_cast<QWidget *>(u.poComboBoxImageSize), static_cast<QWidget *>(u.poLabelWidth),
                              static_cast<QWidget *>(u.poLabelHeight), static_cast<QWidget *>(u.poSpinBoxWidth),
                              static_cast<QWidget *>(u.poSpinBoxHeight)})
        poWidget->setVisible(bImage || bClipboard);
    u.poGroupPdfOrient->setVisible(bPdf);
    u.poComboBoxPdfOrient->setVisible(bPdf);
    const bool bPage = bPrinter || bPdf;
    u.poCheckBoxTitle->setVisible(bPage);
    u.poCheckBoxFooter->setVisible(bPage);
    u.poLabelTitle->setVisible(bPage && u.poCheckBoxTitle->isChecked());
    u.poLineEditTitle->setVisible(bPage && u.poCheckBoxTitle->isChecked());
    u.poLabelFooter->setVisible(bPage && u.poCheckBoxFooter->isChecked());
    u.poLineEditFooter->setVisible(bPage && u.poCheckBoxFooter->isChecked());
    if (bImage)
        u.poLineEditFilePath->setPath(m_sImagePath);
    else if (bPdf)
        u.poLineEditFilePath->setPath(m_sPdfPath);
}

void QVX_DlgPrint::slFilePathChanged(const QString &sFilePath)
{
    if (m_lMode == PRINT_MODE_IMAGE)
        m_sImagePath = QDir::fromNativeSeparators(sFilePath);
    else if (m_lMode == PRINT_MODE_PDF)
        m_sPdfPath = QDir::fromNativeSeparators(sFilePath);
}

void QVX_DlgPrint::slSelectFilePath()
{
    Ui::DlgPrint &u = *m_poUi;
    if (m_lMode == PRINT_MODE_IMAGE) {
        const QString sExtension = QLatin1Char('.') + u.poComboBoxType->currentText().toLower();
        QString sPath = QFileDialog::getSaveFileName(this, tr("Choose a filename to save screenshot"),
                                                     m_sImagePath + sExtension,
                                                     QStringLiteral("Image (*") + sExtension + QLatin1Char(')'));
        if (sPath.isEmpty())
            return;
        // Only the extension at the end goes: the same text inside a folder
        // name is part of where the user chose to write.
        if (sPath.endsWith(sExtension, Qt::CaseSensitive))
            sPath.chop(sExtension.size());
        m_sImagePath = sPath;
        u.poLineEditFilePath->setPath(m_sImagePath);
    } else if (m_lMode == PRINT_MODE_PDF) {
        const QString sPath =
            QFileDialog::getSaveFileName(this, tr("Set filename"), m_sPdfPath, QStringLiteral("PDF (*.pdf)"));
        if (sPath.isEmpty())
            return;
        m_sPdfPath = sPath;
        u.poLineEditFilePath->setPath(m_sPdfPath);
    }
}

void QVX_DlgPrint::slImageSizeChanged(int lIdx)
{
    Ui::DlgPrint &u = *m_poUi;
    const bool bFree = lIdx == 0;
    if (lIdx == 1) {
        if (m_poDisplay && m_poDisplay->poScreen) {
            u.poSpinBoxWidth->setValue(m_poDisplay->poScreen->width());
            u.poSpinBoxHeight->setValue(m_poDisplay->poScreen->height());
        }
    } else if (lIdx > 1) {
        const QSize oSize = u.poComboBoxImageSize->itemData(lIdx).toSize();
        u.poSpinBoxWidth->setValue(oSize.width());
        u.poSpinBoxHeight->setValue(oSize.height());
    }
    for (QWidget *poWidget : {static_cast<QWidget *>(u.poLabelWidth), static_cast<QWidget *>(u.poLabelHeight),
                              static_cast<QWidget *>(u.poSpinBoxWidth), static_cast<QWidget *>(u.poSpinBoxHeight)})
        poWidget->setEnabled(bFree);
}

void QVX_DlgPrint::slUpdatePrinterGUI()
{
    Ui::DlgPrint &u = *m_poUi;
    u.poComboBoxPrinter->setCurrentIndex(
        u.poComboBoxPrinter->findText(m_poPrinter->printerName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    const QPageLayout oLayout = m_poPrinter->pageLayout();
    const int lOrient = u.poComboBoxPrinterOrient->findData(oLayout.orientation() == QPageLayout::Landscape ? 1 : 0);
    u.poComboBoxPrinterOrient->setCurrentIndex(lOrient);
    u.poLineEditPaperSize->setText(sGetPaperSizeName(static_cast<int>(oLayout.pageSize().id())));
}

void QVX_DlgPrint::slPrinterSelected(const QString &sPrinterName)
{
    m_poPrinter->setPrinterName(sPrinterName);
    slUpdatePrinterGUI();
}

void QVX_DlgPrint::slUpdatePrinter()
{
    m_poPrinter->setPageOrientation(m_poUi->poComboBoxPrinterOrient->currentData().toInt() == 1
                                        ? QPageLayout::Landscape
                                        : QPageLayout::Portrait);
    slUpdatePreview();
}

void QVX_DlgPrint::slSetupPrinter()
{
    {
        QPageSetupDialog oSetup(m_poPrinter.get(), this);
        oSetup.exec();
    }
    slUpdatePrinterGUI();
}

void QVX_DlgPrint::slUpdatePreview()
{
    QLabel *poLabel = m_poUi->poLabelPreview;
    // Before the dialog is shown the label has no size of its own yet: the
    // showing draws. Until the zoom to the cursor area is done the display
    // still shows the whole area, and the label says so.
    if (!m_poDisplay || m_bZoomPending || !isVisible() || poLabel->width() <= 0 || poLabel->height() <= 0)
        return;
    poLabel->setPixmap(m_poDisplay->printContent(poLabel->width(), poLabel->height(), dwGetPrintOptions()));
}

void QVX_DlgPrint::slColorPaletteChanged(int lIndex)
{
    if (m_poDisplay && m_poDisplay->poScreen)
        m_poDisplay->poScreen->selectColorPalette(lIndex, false);
    slUpdatePreview();
}

void QVX_DlgPrint::slDisplayUpdateDone()
{
    m_bZoomPending = false;
    m_poUi->poLabelPreview->setText(QString());
    m_poUi->poButtonPrint->setEnabled(true);
    slUpdatePreview();
}

void QVX_DlgPrint::showEvent(QShowEvent *poEvent)
{
    QDialog::showEvent(poEvent);
    if (m_bSplitterPlaced)
        return;
    m_bSplitterPlaced = true;
    // The options get the width they ask for, the preview the rest: the
    // splitter's first layout, made before the dialog had its size, left
    // the options at their least width, which cuts their texts.
    QSplitter *poSplitter = m_poUi->poSplitter;
    const int lOptions = m_poUi->poSplitterLeftWidget->sizeHint().width();
    const int lPreview = poSplitter->width() - poSplitter->handleWidth() - lOptions;
    if (lPreview >= m_poUi->layoutWidget->minimumSizeHint().width())
        poSplitter->setSizes({lOptions, lPreview});
    // The label has its size now: the opening shows the preview at once,
    // only later size changes wait for the size to settle.
    m_poPreviewTimer->stop();
    slUpdatePreview();
}

bool QVX_DlgPrint::eventFilter(QObject *poObject, QEvent *poEvent)
{
    // A resize only restarts the timer: the preview, a whole output drawing
    // of the display, follows once the size has settled.
    if (poObject == m_poUi->poLabelPreview && poEvent->type() == QEvent::Resize && !m_bZoomPending) {
        m_poUi->poLabelPreview->clear();
        m_poPreviewTimer->start();
    }
    return QDialog::eventFilter(poObject, poEvent);
}
