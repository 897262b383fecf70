// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_debuglog.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include "settings/qvx_tsanannotate.h"

QVX_DebugLog* QVX_DebugLog::s_poInstance = nullptr;

namespace {

// The log folder and the per-process "file started" flag outlive the
// object, so they live here under their own lock. Lock order: the
// object's m_oMutex first, then this one.
QMutex& oFolderMutex()
{
    static QMutex oMutex;
    return oMutex;
}

QString& sLogFolder()
{
    static QString sFolder;
    return sFolder;
}

bool s_bFileStarted = false;

}  // namespace

QVX_DebugLog* QVX_DebugLog::poGetInstance()
{
    if (s_poInstance == nullptr)
        s_poInstance = new QVX_DebugLog();
    return s_poInstance;
}

void QVX_DebugLog::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

QString QVX_DebugLog::sGetLogDirectory()
{
    QMutexLocker oLock(&oFolderMutex());
    return sLogFolder();
}

void QVX_DebugLog::vSetLogDirectory(const QString& sLogDir)
{
    QMutexLocker oLock(&oFolderMutex());
    sLogFolder() = sLogDir;
}

QVX_DebugLog::QVX_DebugLog() : QVX_DebugLog(0u) {}

QVX_DebugLog::QVX_DebugLog(uint32_t dwFlagsValue) : m_dwFlags(dwFlagsValue)
{
    m_oTimer.start();
}

QVX_DebugLog::~QVX_DebugLog()
{
    if (m_poFile)
        m_poFile->close();
}

void QVX_DebugLog::vWriteMessage(const QString& sMessage)
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (!m_poFile) {
        QString sFolder;
        bool bAppend = false;
        {
            QMutexLocker oFolderLock(&oFolderMutex());
            sFolder = sLogFolder();
            bAppend = s_bFileStarted;
        }
        if (sFolder.isEmpty())
            return;
        auto poFile = std::make_unique<QFile>(QDir(sFolder).filePath(QStringLiteral("qvx_debug.txt")));
        const QIODevice::OpenMode eMode =
            QIODevice::WriteOnly | (bAppend ? QIODevice::Append : QIODevice::Truncate);
        if (!poFile->open(eMode))
            return;
        {
            QMutexLocker oFolderLock(&oFolderMutex());
            s_bFileStarted = true;
        }
        m_poFile = std::move(poFile);
    }
    const QString sLine = QString::number(m_oTimer.elapsed()) + QStringLiteral(" ms :   ") + sMessage
                          + QLatin1Char('\n');
    m_poFile->write(sLine.toUtf8());
    // Flushed per line so that the lines before a crash survive it.
    m_poFile->flush();
}
