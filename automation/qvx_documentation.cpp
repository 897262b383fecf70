// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_documentation.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
// There is one language of the documentation; the folder does not follow the
// interface language.
const char *const g_szDocumentationFolder = "/usr/share/doc/packages/Quvex6/english/";
const char *const g_szManualFile = "quvex6_manual_english.pdf";
}

QVX_Documentation *QVX_Documentation::m_poInstance = nullptr;
QString QVX_Documentation::m_sFolderOverride;

QVX_Documentation::QVX_Documentation()
    : QObject(nullptr)
{
}

QVX_Documentation *QVX_Documentation::poGetInstance()
{
    if (!m_poInstance)
        m_poInstance = new QVX_Documentation();
    return m_poInstance;
}

void QVX_Documentation::vDeleteInstance()
{
    delete m_poInstance;
    m_poInstance = nullptr;
}

QString QVX_Documentation::sGetDocumentPath(const QString &sFileName)
{
    const QString sFolder =
        m_sFolderOverride.isEmpty() ? QString::fromLatin1(g_szDocumentationFolder) : m_sFolderOverride;
    return sFolder + QLatin1Char('/') + sFileName;
}

void QVX_Documentation::vOpenHelpPage(const QString &sPage)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(sGetDocumentPath(sPage)));
}

void QVX_Documentation::vOpenManual()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(sGetDocumentPath(QString::fromLatin1(g_szManualFile))));
}

bool QVX_Documentation::bIsManualAvailable() const
{
    return QFileInfo::exists(sGetDocumentPath(QString::fromLatin1(g_szManualFile)));
}

bool QVX_Documentation::bIsHelpContentsAvailable() const
{
    return false;
}

void QVX_Documentation::vSetDocumentationFolder(const QString &sFolder)
{
    m_sFolderOverride = sFolder;
}
