// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_ACTIONLINKWEB_H
#define QVX_ACTIONLINKWEB_H

#include "widgets/toolbars/qvx_actionlink.h"

// Link action into the maker's web site: the site's base address followed by
// "sites/default/files/download/" and the path for a downloadable document
// (bDownload), or by the path alone for a page.
class QVX_ActionLinkWeb : public QVX_ActionLink
{
    Q_OBJECT

public:
    QVX_ActionLinkWeb(const QIcon &oIcon, const QString &sText, const QString &sPath, QObject *poParent,
                      bool bDownload);

    // The web site's base address, ending in "/". Hook for the application settings:
    // until the settings object carries this address, the built-in one is used.
    static QString sGetWebSiteBase();
};

#endif
