// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_outputfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QVX_OutputFile::QVX_OutputFile(const QString& sNamed) : m_oTarget(sNamed) {}

// Defined here, where QSaveFile and QFile are complete types, as unique_ptr needs to delete them.
QVX_OutputFile::~QVX_OutputFile() = default;

// On success exactly one of the two pointers is set; poDevice, bCommit and vCancel tell the save
// file from the device by that.
bool QVX_OutputFile::bOpen(QIODevice::OpenMode eMode)
{
    if (m_oTarget.bRefused()) {
        m_sError = m_oTarget.sRefusal();
        return false;
    }
    if (m_oTarget.bDevice()) {
        // No create: a device that went away is not made a file now.
        const int lFd = ::open(QFile::encodeName(m_oTarget.sPath()).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        struct stat stInfo {};
        // The name was resolved when the object was made, so the opened thing is checked again: if
        // a regular file has taken the device's name since, this gives ENODEV before a byte is
        // written into it.
        if (lFd < 0 || ::fstat(lFd, &stInfo) != 0 || !S_ISCHR(stInfo.st_mode)) {
            m_sError = QString::fromLocal8Bit(std::strerror(lFd < 0 ? errno : ENODEV));
            if (lFd >= 0)
                ::close(lFd);
            return false;
        }
        m_poDeviceFile = std::make_unique<QFile>();
        if (!m_poDeviceFile->open(lFd, eMode | QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            m_sError = m_poDeviceFile->errorString();
            ::close(lFd);
            m_poDeviceFile.reset();
            return false;
        }
        return true;
    }
    // The target is no link: the save file replaces that very file.
    m_poSaveFile = std::make_unique<QSaveFile>(m_oTarget.sPath());
    if (!m_poSaveFile->open(eMode | QIODevice::WriteOnly)) {
        m_sError = m_poSaveFile->errorString();
        m_poSaveFile.reset();
        return false;
    }
    return true;
}

QFileDevice* QVX_OutputFile::poDevice() const
{
    if (m_poSaveFile)
        return m_poSaveFile.get();
    return m_poDeviceFile.get();
}

// Ends the open state whatever the result: both pointers are empty afterwards, so a second call
// finds no device and returns false.
bool QVX_OutputFile::bCommit()
{
    QFileDevice* poFile = poDevice();
    if (!poFile) {
        if (m_sError.isEmpty())
            m_sError = QCoreApplication::translate("QVX_OutputFile", "The file is not open.");
        return false;
    }
    // The cause is taken before the close, which forgets it.
    bool bOk = poFile->error() == QFileDevice::NoError && poFile->flush();
    if (!bOk)
        m_sError = sWriteFailure();
    if (m_poSaveFile) {
        if (bOk) {
            bOk = m_poSaveFile->commit();
            if (!bOk)
                m_sError = m_poSaveFile->errorString();
        } else {
            m_poSaveFile->cancelWriting();
        }
    } else {
        // A device has no commit step. Bytes it has taken cannot be called back, so the error
        // state and the flush above alone decide the result.
        m_poDeviceFile->close();
    }
    m_poSaveFile.reset();
    m_poDeviceFile.reset();
    return bOk;
}

QString QVX_OutputFile::sWriteFailure() const
{
    QFileDevice* poFile = poDevice();
    if (!poFile)
        return m_sError;
    // A write the file system took only part of carries no text of the
    // system's; the next one at the end meets the cause.
    const QString sCause = poFile->errorString();
    // A fresh QFile returns the text Qt uses when no error is recorded. The same text here means
    // that Qt knows no cause, so the open descriptor itself is probed.
    if (sCause != QFile().errorString())
        return sCause;
    const QString sProbed = QVX_OutputTarget::sWriteCause(poFile->handle());
    return sProbed.isEmpty() ? QCoreApplication::translate("QVX_OutputFile", "The file was not written completely.")
                             : sProbed;
}

bool QVX_OutputFile::bWriteWhole(const QByteArray& abData)
{
    if (!bOpen())
        return false;
    // A short count is a failure too. The cause has to be read before vCancel, which destroys the
    // device that sWriteFailure asks.
    if (poDevice()->write(abData) != abData.size()) {
        m_sError = sWriteFailure();
        vCancel();
        return false;
    }
    return bCommit();
}

// May be called when nothing is open. On a device it only closes: what was written stays written.
void QVX_OutputFile::vCancel()
{
    if (m_poSaveFile)
        m_poSaveFile->cancelWriting();
    m_poSaveFile.reset();
    m_poDeviceFile.reset();
}
