// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

#include "settings/qvx_displaycolorpalettes.h"
#include "settings/print/qvx_printsettings.h"

class QButtonGroup;
class QPrinter;
class QTimer;
class QVX_BaseDisplay;
class QVX_Settings;

namespace Ui {
class DlgPrint;
}

// Puts one display on paper or into a file: printed, written as a one-page
// PDF, saved as an image file or copied to the clipboard. The options of the
// chosen target stand on the left, a live preview that the display draws
// itself (QVX_Printable::printContent) on the right. The dialog starts from
// the remembered options of the application settings and writes them back
// after an output; Cancel stores nothing.
//
// While open it selects palettes on the display's screen and, for the
// cursor area, zooms the display to its cursors; the caller stores the
// palette index before and restores it (and undoes that zoom) after the
// dialog is deleted. GUI thread only; run modally and deleted by its caller.
class QVX_DlgPrint : public QDialog
{
    Q_OBJECT

public:
    // Targets; bits, so that a caller can allow several at once. The
    // allowed-target mask 1 means all four.
    static constexpr int PRINT_MODE_ALL = 1;
    static constexpr int PRINT_MODE_PRINTER = 2;
    static constexpr int PRINT_MODE_IMAGE = 4;
    static constexpr int PRINT_MODE_PDF = 8;
    static constexpr int PRINT_MODE_CLIPBOARD = 16;

    // The option bits of the display's output picture.
    static constexpr uint PRINT_OPTION_COMMENTS = 0x01;
    static constexpr uint PRINT_OPTION_CURSOR = 0x02;
    static constexpr uint PRINT_OPTION_CURSOR_VALUES = 0x04;
    static constexpr uint PRINT_OPTION_GRID = 0x08;
    static constexpr uint PRINT_OPTION_CHANNEL_NAMES = 0x10;
    static constexpr uint PRINT_OPTION_BLACK_WHITE = 0x20;
    static constexpr uint PRINT_OPTION_TRIGGER_LEVELS = 0x40;
    static constexpr uint PRINT_OPTION_CHANNEL_UNITS = 0x80;

    // poDisplay is not owned and must outlive the dialog. bCursorArea: the
    // display is zoomed to the area between its cursors first. lTargetMask:
    // an OR of the mode values, or PRINT_MODE_ALL.
    QVX_DlgPrint(QVX_BaseDisplay *poDisplay, bool bCursorArea, int lTargetMask, QWidget *poParent = nullptr);
    ~QVX_DlgPrint() override;

    // The remembered target index (0 printer, 1 PDF, 2 image, 3 clipboard)
    // and the mode value; unknown values give the printer and 0.
    static uint32_t dwModeFromIndex(int lIndex);
    static uint32_t dwIndexFromMode(int lMode);
    // The text of a page size id (QPageSize::PageSizeId, 0 ... 29), else "Unknown".
    static QString sGetPaperSizeName(int lPageSizeId);

    // The option word for the display: the bits of the option boxes that
    // are enabled and checked.
    uint32_t dwGetPrintOptions() const;
    int lGetMode() const { return m_lMode; }

public Q_SLOTS:
    void slSetMode(int lMode);
    // The output of the current mode on the dialog's own printer (or on
    // poPrinter for the printer and PDF targets); then the options are
    // stored and the dialog is accepted. A printer or PDF file that cannot
    // be opened is reported and leaves the dialog open with nothing stored.
    void slPrint();
    void slPrint(QPrinter *poPrinter);
    // A modal print preview of the page on the dialog's printer.
    void slPrintPreview();
    void slUpdatePreview();
    void slSetupPrinter();
    void slUpdatePrinterGUI();
    void slUpdatePrinter();
    void slSelectFilePath();
    void slDisplayUpdateDone();
    void slPrinterSelected(const QString &sPrinterName);
    void slFilePathChanged(const QString &sFilePath);
    void slColorPaletteChanged(int lIndex);
    void slImageSizeChanged(int lIdx);

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;
    void showEvent(QShowEvent *poEvent) override;

private:
    void vSetupOptionsForDisplay();
    void vSetupTargetButtons(int lTargetMask);
    void vApplyRememberedOptions(int lTargetMask);
    // The title, picture, cursor lines and footer on one page; false when
    // the painter could not start or finish on the printer.
    bool bComposePage(QPrinter *poPrinter);
    // "Cursor A : x, y" and "Cursor B : ..." from the display's info record;
    // empty without calculation data or record, or with "Show Cursor" off.
    QStringList lsCursorLines() const;
    // Writes the image file; false with the cause in *psError.
    bool bSaveImage(QString *psError);
    // The page as the PDF file m_sPdfPath; false with the cause in *psError
    // (empty when the painter gave none). The file is written whole beside
    // the file the path leads to and only then put in its place.
    bool bWritePdf(QPrinter *poPrinter, QString *psError);
    // The image file's name: the image path with the type's extension.
    QString sImageFileName() const;
    void vStoreOptions(QPrinter *poPrinter);

    int32_t m_lCursorArea = 0;
    int32_t m_lMode = 0;
    QString m_sPdfPath;
    QString m_sImagePath;
    QVX_Settings *m_poSettings = nullptr;
    QButtonGroup *m_poTargetGroup = nullptr;
    std::unique_ptr<QPrinter> m_poPrinter;
    QVX_BaseDisplay *m_poDisplay = nullptr;
    QVX_PrintSettings m_oPrintSettings;
    QVX_DisplayColorPalettes m_oPalettes;
    std::unique_ptr<Ui::DlgPrint> m_poUi;
    QTimer *m_poPreviewTimer = nullptr;
    // The cursor-area zoom has been asked for and not finished yet.
    bool m_bZoomPending = false;
    // The splitter was given its first sizes.
    bool m_bSplitterPlaced = false;
};
