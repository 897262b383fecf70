// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QVX_ReportTemplateData;

// Reads a report template file (XML) into a freshly made template record:
// for now its pages and the paths of its images (the rest of each image record
// keeps its defaults).
// Constructed and destroyed around one read.
class QVX_ReportTemplateParser
{
public:
    // True when the whole file was read; otherwise sGetErrorText says why
    // and the record keeps what was read before the error. Files above
    // 32 MiB are refused.
    bool bReadTemplate(const QString& sPath, QVX_ReportTemplateData* poTarget);
    const QString& sGetErrorText() const { return m_sError; }

private:
    QString m_sError;
};
