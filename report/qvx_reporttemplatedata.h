// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a report template holds, filled by QVX_ReportTemplateParser. For now
// only the image elements of its three kinds of area.
class QVX_ReportTemplateData
{
public:
    QStringList oHeaderImages;
    QStringList oFooterImages;
    QList<QStringList> oPageImages;  // one list per page, in page order

    // Every image path: the header's, then the footer's, then each page's,
    // in order; duplicates stay.
    QStringList oGetImagePaths() const;
};
