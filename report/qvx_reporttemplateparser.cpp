// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reporttemplateparser.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include "report/qvx_reporttemplatedata.h"

namespace {
// This is 33,554,432 bytes; a file of exactly this size still passes, since the test asks for
// more.
constexpr qint64 kMaxTemplateBytes = 32LL * 1024 * 1024;
// Marks an image whose parent is no area; it must differ from every area number in use.
constexpr int32_t kNoArea = -3;
}

bool QVX_ReportTemplateParser::bReadTemplate(const QString& sPath, QVX_ReportTemplateData* poTarget)
{
    m_sError.clear();
    if (!poTarget) {
        m_sError = QStringLiteral("No template record");
        return false;
    }
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly)) {
        m_sError = oFile.errorString();
        return false;
    }
    if (oFile.size() > kMaxTemplateBytes) {
        m_sError = QStringLiteral("Template file too large");
        return false;
    }
    QXmlStreamReader oReader(&oFile);
    // Text and end tags are judged by this stack, so its last entry must be the innermost open
    // element.
    QStringList lsStack;  // element names in lower case
    QString sImage;
    while (!oReader.atEnd()) {
        switch (oReader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString sName = oReader.name().toString().toLower();
            // The page is added at its start tag, so that its images find it as the last page.
            if (sName == QLatin1String("page"))
                poTarget->vInsertPage(poTarget->loPages.size());
            if (sName == QLatin1String("image"))
                sImage.clear();
            lsStack << sName;
            break;
        }
        // The reader may deliver one text in pieces, hence the appending; text of an element
        // nested in the image is left out.
        case QXmlStreamReader::Characters:
            if (!lsStack.isEmpty() && lsStack.last() == QLatin1String("image"))
                sImage += oReader.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (lsStack.isEmpty())
                break;
            // The parent sits at size - 2, so a root image has none; for report, page, image it is
            // entry 1, page.
            if (lsStack.last() == QLatin1String("image") && lsStack.size() >= 2) {
                const QString sPath = sImage.trimmed();
                const QString& rsArea = lsStack.at(lsStack.size() - 2);
                int32_t lArea = kNoArea;
                if (rsArea == QLatin1String("header"))
                    lArea = QVX_ReportTemplateData::kHeader;
                else if (rsArea == QLatin1String("footer"))
                    lArea = QVX_ReportTemplateData::kFooter;
                else if (rsArea == QLatin1String("page"))
                    lArea = poTarget->loPages.isEmpty() ? kNoArea : poTarget->loPages.size() - 1;
                if (!sPath.isEmpty() && lArea != kNoArea)
                    poTarget->vAddImage(lArea, QPointF(0, 0), QSizeF(0, 0), 0, sPath);
            }
            lsStack.removeLast();
            break;
        }
        default:
            break;
        }
    }
    // atEnd() also turns true after an error, so leaving the loop does not mean the file was read.
    if (oReader.hasError()) {
        m_sError = oReader.errorString();
        return false;
    }
    return true;
}
