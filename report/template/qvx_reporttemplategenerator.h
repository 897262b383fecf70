// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class QLineF;
class QPen;
class QPointF;
class QSizeF;
class QVX_BaseDisplay;
class QVX_ReportTemplateData;
struct QVX_ReportDisplayData;
class QXmlStreamWriter;

// Writes report templates as XML files and carries the choices from which
// the default template is laid out. The file: UTF-8 with its declaration,
// root "report" with "metadata", "paper", "margin", "header", "footer" and
// one "page" per page, indented by 4 spaces; lengths in millimetres, numbers
// with at most 6 significant digits and "." whatever the locale. A text's
// HTML is stored as markup below its "text" element.
//
// The members are public: the default-template dialog sets them and the
// default-template builder reads them. The writer keeps no state between
// calls. GUI thread (the writer may show a message box).
class QVX_ReportTemplateGenerator : public QObject
{
    Q_OBJECT

public:
    // The defaults below with no displays; what the editor saves through.
    explicit QVX_ReportTemplateGenerator(QObject* poParent = nullptr);
    // The same with the given displays (not owned; only their report names
    // are read), and for every analog input of the cards in use, numbered
    // across the cards from 0, a property list under "AnalogCh#n" in
    // oChannelProperties.
    QVX_ReportTemplateGenerator(const QList<QVX_BaseDisplay*>& lpoDisplaysIn, QObject* poParent = nullptr);
    ~QVX_ReportTemplateGenerator() override;

    // Writes the template to sPath through a temporary file that replaces
    // sPath only once everything is written, so a failure leaves an existing
    // file as it was. On a failure shows "Could not open file" (parented to
    // the parent when that is a widget) and returns false; a text nested
    // deeper than a template may hold is refused before it is written, with
    // "Report template not written" naming the file and the text.
    bool vWriteTemplate(const QVX_ReportTemplateData& oTemplate, const QString& sPath);
    // Lays out the default template from the members below into an empty
    // template: header and footer (each only when its text is not empty),
    // then per display its picture (50 mm) with a caption, then the tables
    // of channel properties, calculation values and information entries;
    // a display or table that does not fit starts a page.
    void vBuildDefaultTemplate(QVX_ReportTemplateData* poTemplate) const;

    // The element writers: one element each into the open stream.
    static void vWriteDisplay(QXmlStreamWriter& oXml, const QVX_ReportDisplayData& oDisplay);
    // False, with the stream left unfinished, for a text whose markup nests
    // deeper than QVX_ReportTemplateParser::kMaxMarkupDepth.
    static bool bWriteText(QXmlStreamWriter& oXml, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                           const QString& sHtml, int32_t lRotation);
    static void vWriteImage(QXmlStreamWriter& oXml, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                            const QString& sFilePath, int32_t lRotation);
    static void vWriteLine(QXmlStreamWriter& oXml, const QPen& oPen, const QLineF& oLine);

    // The text forms of the file: the lower-case paper name ("a4",
    // "comm10e"), "x,y", "wxh", and "dash", "dot" or "solid" (every other
    // pen style).
    static QString sPaperSizeToText(int32_t lPaperSizeId);
    static QString sPointToText(const QPointF& oPoint);
    static QString sSizeToText(const QSizeF& oSize);
    static QString sPenStyleToText(const QPen& oPen);
    // A length as written: 6 significant digits, "." as decimal separator.
    static QString sNumberToText(double dValue);

    // The default template's layout choices.
    QList<QVX_BaseDisplay*> lpoDisplays;
    QString sHeaderText;  // HTML
    QString sFooterText;  // HTML
    bool bMirror = true;
    int32_t lOrientation = 0;  // 0 portrait, 1 landscape
    int32_t lPaperSizeId = 0;
    double dLeftMargin = 10;
    double dRightMargin = 10;
    double dTopMargin = 10;
    double dBottomMargin = 10;
    // Channel key ("AnalogCh#0") to the names of its properties to list.
    QMap<QString, QStringList> oChannelProperties;
    // Channel key to the names of its calculation values to list.
    QMap<QString, QStringList> oCalcValues;
    // Information variables to list.
    QStringList lsInfoEntries;
};
