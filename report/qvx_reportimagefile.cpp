// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reportimagefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The class is no QObject with a tr() of its own, so the context is named explicitly. Translations
// are looked up under this string, and changing it would lose them.
QString tr(const char* pszText)
{
    return QCoreApplication::translate("QVX_ReportImageFile", pszText);
}

}  // namespace

// psReason must point to a string: each failure writes through it untested. On success it is left
// untouched.
QImage QVX_ReportImageFile::oRead(const QString& sPath, QString* psReason)
{
    const QFileInfo oInfo(sPath);
    if (sPath.isEmpty() || !oInfo.exists()) {
        *psReason = tr("The file does not exist.");
        return QImage();
    }
    // A directory, for instance, exists but ends here, before a reader is created for it.
    if (!oInfo.isFile()) {
        *psReason = tr("It is not a file.");
        return QImage();
    }
    QImageReader oReader(sPath);
    // The content decides, never the file's suffix.
    oReader.setDecideFormatFromContent(true);
    if (!oReader.canRead()) {
        *psReason = tr("It is not an image.");
        return QImage();
    }
    const QSize oSize = oReader.size();
    // The test stands before read(), so an oversized picture is refused without being decoded. An
    // invalid size has no numbers to show and gets its own message.
    if (!bSizeAllowed(oSize)) {
        *psReason = oSize.isValid() ? tr("The image of %1 x %2 pixels is larger than %3 million pixels.")
                                          .arg(oSize.width())
                                          .arg(oSize.height())
                                          .arg(kMaxPixels / 1000000)
                                    : tr("Its size cannot be read.");
        return QImage();
    }
    // Decoding can still fail after a good header, for example on truncated data; the reader's own
    // message is then the reason.
    QImage oImage = oReader.read();
    if (oImage.isNull())
        *psReason = oReader.errorString();
    return oImage;
}

bool QVX_ReportImageFile::bSizeAllowed(const QSize& oSize)
{
    // The validity test is needed besides the product: an unset QSize is -1 x -1, whose product of
    // 1 would pass the limit.
    return oSize.isValid() && qint64(oSize.width()) * qint64(oSize.height()) <= kMaxPixels;
}

QSize QVX_ReportImageFile::oSize(const QString& sPath)
{
    const QFileInfo oInfo(sPath);
    if (sPath.isEmpty() || !oInfo.isFile())
        return QSize();
    QImageReader oReader(sPath);
    oReader.setDecideFormatFromContent(true);
    // An unreadable file yields an invalid size, which bSizeAllowed() then refuses.
    const QSize o = oReader.canRead() ? oReader.size() : QSize();
    return bSizeAllowed(o) ? o : QSize();
}
