// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reporttextdocument.h"

#include <QUrl>

#include "report/qvx_reporthtml.h"
#include "report/qvx_reportimagefile.h"
#include <QVariant>

QVX_ReportTextDocument::QVX_ReportTextDocument(ImageSource fnImages, QObject* poParent)
    : QTextDocument(poParent), m_fnImages(std::move(fnImages))
{
}

QVariant QVX_ReportTextDocument::loadResource(int lType, const QUrl& oName)
{
    if (lType != QTextDocument::ImageResource)
        return QVariant();
    const QImage oImage = m_fnImages ? m_fnImages(oName) : QImage();
    if (!oImage.isNull())
        return oImage;
    // Given no image, the toolkit's text layout reads the file of that name
    // itself, past every rule: it gets an empty pixel instead.
    static const QImage s_oNothing = [] {
        QImage o(1, 1, QImage::Format_ARGB32);
        o.fill(Qt::transparent);
        return o;
    }();
    return s_oNothing;
}

QImage QVX_ReportTextDocument::oLocalImage(const QUrl& oName)
{
    QString sReason;
    const QString sPath = QVX_ReportHtml::sLocalFile(oName);
    return sPath.isEmpty() ? QImage() : QVX_ReportImageFile::oRead(sPath, &sReason);
}
