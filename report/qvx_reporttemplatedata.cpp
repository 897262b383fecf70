// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reporttemplatedata.h"

// Flattens the three image lists into one by copying and appending, leaving the record unchanged.
QStringList QVX_ReportTemplateData::oGetImagePaths() const
{
    QStringList lsPaths = oHeaderImages;
    lsPaths += oFooterImages;
    for (const QStringList& rlsPage : oPageImages)
        lsPaths += rlsPage;
    return lsPaths;
}
