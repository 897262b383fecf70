// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_documentation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
// There is one language of the documentation; the folder does not follow the
// interface language.
const char *const g_szDocumentationFolder = "/usr/share/doc/packages/Quvex6/english/";
const char *const g_szManualFile = "quvex6_manual_english.pdf";
}

QVX_Documentation *QVX_Documentation::m_poInstance = nullptr;
QString QVX_Documentation::m_sFolderOverride;
QVX_Documentation::FnLauncher QVX_Documentation::m_fnLauncher;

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
    if (!m_sFolderOverride.isEmpty())
        return m_sFolderOverride + QLatin1Char('/') + sFileName;
    const QString sInstalled = QString::fromLatin1(g_szDocumentationFolder) + QLatin1Char('/') + sFileName;
    // A program started from its build tree (not installed) reads the
    // pages the build made beside it.
    if (!sFileName.isEmpty() && !QFileInfo::exists(sInstalled) && QCoreApplication::instance()) {
        const QString sBuilt =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../doc/english/") + sFileName;
        if (QFileInfo(sBuilt).isFile())
            return QDir::cleanPath(sBuilt);
    }
    return sInstalled;
}

bool QVX_Documentation::bOpenDocument(const QString &sFileName)
{
    const QString sPath = sGetDocumentPath(sFileName);
    if (sFileName.isEmpty() || !QFileInfo(sPath).isFile()) {
        // Opening a missing file would end in silence or in the viewer's own
        // error about a path the user never chose; say what is missing.
        const QString sText =
            sFileName.isEmpty()
                ? tr("This window has no help page.")
                : tr("The help page \"%1\" is not installed.\nIt was looked for in %2.")
                      .arg(sFileName, QDir::toNativeSeparators(QFileInfo(sPath).absolutePath()));
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QMessageBox::information(QApplication::activeWindow(), tr("Help"), sText, QMessageBox::Ok);
        return false;
    }
    const QUrl oUrl = QUrl::fromLocalFile(sPath);
    if (m_fnLauncher ? m_fnLauncher(oUrl) : QDesktopServices::openUrl(oUrl))
        return true;
    // A desktop without a launcher only logs its failure; the user pressed a
    // key and must learn why nothing shows, and where the page lies to open
    // it by hand.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::information(
            QApplication::activeWindow(), tr("Help"),
            tr("The desktop could not open \"%1\": it offers no program to show it.\nThe file is %2")
                .arg(sFileName, QDir::toNativeSeparators(QFileInfo(sPath).absoluteFilePath())),
            QMessageBox::Ok);
    return false;
}

void QVX_Documentation::vOpenHelpPage(const QString &sPage)
{
    bOpenDocument(sPage);
}

void QVX_Documentation::vOpenManual()
{
    bOpenDocument(QString::fromLatin1(g_szManualFile));
}

bool QVX_Documentation::bIsManualAvailable() const
{
    return QFileInfo::exists(sGetDocumentPath(QString::fromLatin1(g_szManualFile)));
}

bool QVX_Documentation::bIsHelpContentsAvailable() const
{
    return false;
}

void QVX_Documentation::vSetLauncher(FnLauncher fnLauncher)
{
    m_fnLauncher = std::move(fnLauncher);
}

void QVX_Documentation::vSetDocumentationFolder(const QString &sFolder)
{
    m_sFolderOverride = sFolder;
}
