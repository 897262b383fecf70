// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLine>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

class QLineF;
class QPainter;
class QPointF;
class QPrinter;
class QProgressDialog;
class QRectF;
class QSizeF;
class QTextDocument;
class QUrl;
class QVX_BaseDisplay;
class QVX_Project;
class QVX_ReportTemplateData;
struct QVX_ReportDisplayData;

// Turns one report template into a PDF file: every page with the header and
// the footer, the texts with their variables expanded, images, lines and
// pictures of open displays, each element tested against its area and the
// elements drawn before it. Questions are warning boxes (Abort ends the run,
// Ignore goes on); a progress dialog, window-modal over the parent widget,
// can cancel between elements. A finished file is opened with the desktop's
// application for it.
//
// One generator serves one run: the caller constructs it with the open
// displays and the project, calls vGenerateReport once and deletes it. GUI
// thread only; the run processes pending events at every progress step.
//
// Geometry: template lengths are millimetres relative to their area; the
// printer draws at 600 dots per inch during a run, and "pixels" below are
// printer pixels at its current resolution (the screen's before a run).
class QVX_ReportGenerator : public QObject
{
    Q_OBJECT

public:
    // lpoDisplays: the open displays (copied; a display closed during the
    // run counts as missing). poProject may be null; not owned.
    QVX_ReportGenerator(const QList<QVX_BaseDisplay*>& lpoDisplays, QVX_Project* poProject, QObject* poParent);
    ~QVX_ReportGenerator() override;

    // Writes the report of oTemplate to sOutputPath, or when that is empty to
    // a new file "qvx_report_HHmmss.pdf" ("_1", "_2" ... before ".pdf" while
    // the name is taken) in TMPDIR (else /tmp). The outcome is shown to the
    // user; sGetOutputPath names the file written.
    void vGenerateReport(const QVX_ReportTemplateData& oTemplate, const QString& sOutputPath);
    const QString& sGetOutputPath() const { return m_sOutputPath; }

    // Creates sPath, or the first free one of sPath with "_1", "_2" ...
    // before its ".pdf", as a new empty file (0666 less the umask) that no link
    // leads to; returns its path, or an empty text when none could be made.
    // Also the main window's rule for a quick report's free name.
    static QString sCreateNewFile(const QString& sPath);

    // Millimetres to pixels, truncated toward zero.
    int32_t lMmToDevice(double dMm) const;
    // Each coordinate rounded to the nearest pixel, halves upward.
    QPoint oMmToDevicePoint(const QPointF& oMm) const;
    QSize oMmToDeviceSize(const QSizeF& oMm) const;
    QLine oMmToDeviceLine(const QLineF& oMm) const;
    // Corner by the point and size by the size mapping: the rectangle
    // covers left ... left + width - 1.
    QRect oMmToDeviceRect(const QRectF& oMm) const;
    double dDeviceToMm(double dPixels) const;
    QPointF oDeviceToMmPoint(const QPointF& oPixels) const;

    // The element operations of a run. Positions and sizes in millimetres
    // relative to the area (0, 0, area width, area height); oOffset moves
    // every pixel coordinate onto the page. bMirror places the element as
    // far from the area's right edge as it lies from the left. False when
    // the user chose Abort: the run ends.
    bool bDrawTextElement(QPainter* poPainter, const QPointF& oPos, const QPoint& oOffset, const QSizeF& oSize,
                          int32_t lBorder, const QString& sHtml, int32_t lRotation, const QRectF& oArea,
                          bool bMirror);
    bool bDrawImageElement(QPainter* poPainter, const QPointF& oPos, const QPoint& oOffset, const QSizeF& oSize,
                           int32_t lBorder, const QString& sImagePath, int32_t lRotation, const QRectF& oArea,
                           bool bMirror);
    // oOptions carries the print options, palette and line widths.
    bool bDrawDisplayElement(QPainter* poPainter, const QPointF& oPos, const QPoint& oOffset, const QSizeF& oSize,
                             int32_t lBorder, const QString& sDisplayName, const QVX_ReportDisplayData& oOptions,
                             const QRectF& oArea);
    // The caller has set the line's pen.
    bool bDrawLineElement(QPainter* poPainter, const QLineF& oLine, const QPoint& oOffset, const QRectF& oArea,
                          bool bMirror);
    // True when oRect shares a pixel with a rectangle of the current
    // occupied list; an empty rectangle, or no current list, never does.
    bool bCheckOverlap(const QRect& oRect) const;


    // The printer's text layout runs at a quarter of its 600 dots per inch,
    // drawn 4 times enlarged.
    static constexpr int kTextScale = 4;
    // The longest side of a display picture; larger elements are drawn
    // from a picture of this size, enlarged.
    static constexpr int kMaxDisplayPixels = 8192;
    static constexpr int kPrinterDpi = 600;

    // The report and the template editor draw texts and display pictures
    // through these, so that the editor shows what the report prints.
    //
    // A text document as a report lays it out: for a device of a quarter of
    // the printer's resolution, with the report's default font (the
    // application's), holding sHtml.
    static void vPrepareTextDocument(QTextDocument* poDocument, const QString& sHtml);
    // The size in mm of a text whose element is 0 x 0, at dX in an area of
    // oArea mm: the room to the area's right edge, and the height the text
    // laid out in that width needs, each held to the area. The document is
    // a prepared one; its text width is set here. The report, the editor's
    // pages and its collision check all measure such a text through this.
    static QSizeF oAutomaticTextSize(QTextDocument* poDocument, double dX, const QSizeF& oArea);
    // Draws the document's first page of oPage (layout units) enlarged by
    // kTextScale onto the painter's current origin, cut at the page, in black
    // ink unless the text says otherwise.
    static void vDrawTextDocument(QPainter* poPainter, QTextDocument* poDocument, const QSizeF& oPage);
    // The picture of a display element of oPixels printer pixels, made with
    // the element's print settings on the display's screen (the screen's own
    // come back). Past kMaxDisplayPixels it is smaller, to be drawn enlarged.
    static QPixmap oDisplayPicture(QVX_BaseDisplay* poDisplay, const QSize& oPixels,
                                   const QVX_ReportDisplayData& oOptions);
    // The same picture for a view that shows it at oShown, smaller: where
    // the display can, laid out at the print's size and drawn straight at
    // oShown (*pbShown true); else the print's picture (*pbShown false).
    static QPixmap oDisplayPicture(QVX_BaseDisplay* poDisplay, const QSize& oPixels,
                                   const QVX_ReportDisplayData& oOptions, const QSize& oShown, bool* pbShown);

private:
    // The rule of every question: a warning box without parent, Abort and
    // Ignore, no default. False for Abort.
    bool bAskIgnore(const QString& sTitle, const QString& sText) const;
    // Counts an overlap for the message at the end of the run.
    void vNoteOverlap(const QString& sText);
    // The area test and the overlap test with registration; false for Abort.
    bool bCheckPlace(const QRectF& oRect, const QPoint& oOffset, const QRectF& oArea, const QString& sAreaTitle,
                     const QString& sAreaText, const QString& sOverlapText);
    // A framed box with sText centred, in the painter's pen and font.
    void vDrawPlaceholder(QPainter* poPainter, const QRect& oRect, const QString& sText);
    void vDrawBorder(QPainter* poPainter, const QRect& oRect, int32_t lBorder) const;
    // The displays still open.
    QList<QVX_BaseDisplay*> lpoLiveDisplays() const;
    bool bCancelled() const;
    // Draws the elements of one area; false when the run must end (Abort).
    bool bDrawArea(QPainter* poPainter, const QVX_ReportTemplateData& oTemplate, int32_t lArea,
                   const QPoint& oOffset, const QRectF& oArea, bool bMirror);
    // Every page of a run onto the painter; false when the run must end
    // (Abort). Cancel ends the loop with true.
    bool bDrawPages(QPainter* poPainter, const QVX_ReportTemplateData& oTemplate);
    // After an element: the progress value of the running page.
    void vStepProgress();

    // The file an image element names: a relative path from the template's
    // folder. Empty when the run may not read it (the user refused it).
    QString sImageFile(const QString& sStored) const;
    // Before the pages: one question for every image of the template that
    // lies outside the template's folder; those the user refuses are not
    // read. False for Abort.
    bool bAskForOutsideImages(const QVX_ReportTemplateData& oTemplate);
    // The file an image of a text's HTML names, as sImageFile; empty for a
    // name that is no local file.
    QString sHtmlImageFile(const QUrl& oName) const;
    // The image of a text's HTML, under the rules of image elements; null
    // when it may not or cannot be read.
    QImage oHtmlImage(const QUrl& oName);

    QList<QPointer<QVX_BaseDisplay>> m_lpoDisplays;
    QString m_sTemplateFolder;  // canonical; empty: a template made in memory
    QString m_sTemplatePath;    // canonical; empty: a template made in memory
    QStringList m_lsRefusedImages;  // canonical paths
    QStringList m_lsAllowedImages;  // canonical paths outside the folder
    QHash<QString, QImage> m_oHtmlImages;  // by canonical path, this run's
    // Overlaps are told once, at the end of the run: how many, and the first.
    int32_t m_lOverlaps = 0;
    QString m_sFirstOverlap;
    QPointer<QVX_Project> m_poProject;
    std::unique_ptr<QPrinter> m_poPrinter;
    QProgressDialog* m_poProgress = nullptr;  // during a run only

    QVector<QRect> m_voHeaderRects;
    QVector<QRect> m_voFooterRects;
    QVector<QRect> m_voPageRects;
    QVector<QRect>* m_pvoCurrentRects = nullptr;
    bool m_bPlaceholder = false;
    int32_t m_lTotalPages = 0;
    int32_t m_lPageIndex = 0;
    QDateTime m_oGenerationTime;
    QDateTime m_oTemplateTime;
    double m_dPageStep = 0;
    double m_dPageProgress = 0;
    QString m_sOutputPath;
};

// The HTML with left and right alignment exchanged (align="left" and
// align="right", "text-align: left" and "text-align: right" with one blank;
// case-sensitive); centred, justified and other spellings stay.
QString sMirrorHtmlAlignment(const QString& sHtml);
