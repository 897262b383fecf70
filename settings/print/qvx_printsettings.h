// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// The remembered options of the print and export dialog: one instance lives
// in the application settings (QVX_Settings::m_oPrintSettings); the dialog
// reads it whole when it opens and overwrites it whole after an output. The
// user settings file keeps it in its group "PrintSettings", all fields but
// the two paths, which live for the run of the program only. GUI thread.
struct QVX_PrintSettings
{
    // Output target: 0 printer, 1 PDF file, 2 image file, 3 clipboard.
    int32_t lSelection = 0;
    bool bPrintTitle = true;
    bool bPrintFooter = true;
    // Option flags of the display's output picture.
    bool bBlackWhite = true;
    bool bChannelNames = false;
    bool bGrid = true;
    bool bTriggerLevels = false;
    bool bChannelUnits = false;
    bool bCursor = true;
    bool bCursorValues = true;
    bool bComments = true;
    // The printer's page orientation is landscape.
    bool bLandscape = false;
    // Image writer quality, 0 to 100.
    int32_t lImageQuality = 50;
    // The printer's page size id (QPageSize::PageSizeId; 0 is A4).
    int32_t lPaperSize = 0;
    // Size of image and clipboard output in pixels.
    int32_t lPixelWidth = 800;
    int32_t lPixelHeight = 800;
    // The display's colour palette used for the output.
    int32_t lColorPaletteIdx = 0;
    // 0 portrait, 1 landscape.
    int32_t lPdfOrientation = 0;
    QString sPrinterName;
    // Upper-case image format name of the image writer.
    QString sImageFileType = QStringLiteral("PNG");
    // Last image path without its extension; not stored.
    QString sImagePath;
    // Last PDF path with its extension; not stored.
    QString sPdfPath;
    QString sTitle;
    QString sFooter;
};
