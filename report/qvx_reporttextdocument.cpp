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
    if (lType != QTextDocument::ImageResource || !m_fnImages)
        return QVariant();
    const QImage oImage = m_fnImages(oName);
    return oImage.isNull() ? QVariant() : QVariant(oImage);
}

QImage QVX_ReportTextDocument::oLocalImage(const QUrl& oName)
{
    QString sReason;
    const QString sPath = QVX_ReportHtml::sLocalFile(oName);
    return sPath.isEmpty() ? QImage() : QVX_ReportImageFile::oRead(sPath, &sReason);
}
