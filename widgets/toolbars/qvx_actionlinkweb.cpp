// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbars/qvx_actionlinkweb.h"

namespace {
// Composes the full address while the base class is being constructed, so the result is stored in
// sLink once and the base address is not asked for again later.
const char *const g_szDefaultWebSiteBase = "https://www.halvaro.com/";
const char *const g_szDownloadFolder = "sites/default/files/download/";

QString sWebAddress(const QString &sPath, bool bDownload)
{
    QString sAddress = QVX_ActionLinkWeb::sGetWebSiteBase();
    if (bDownload)
        sAddress += QLatin1String(g_szDownloadFolder);
    // Joined without a separator: base and folder both end in "/", so sPath should not begin with
    // one.
    return sAddress + sPath;
}
}

QVX_ActionLinkWeb::QVX_ActionLinkWeb(const QIcon &oIcon, const QString &sText, const QString &sPath,
                                     QObject *poParent, bool bDownload)
    : QVX_ActionLink(oIcon, sText, sWebAddress(sPath, bDownload), poParent)
{
}

QString QVX_ActionLinkWeb::sGetWebSiteBase()
{
    return QString::fromLatin1(g_szDefaultWebSiteBase);
}
