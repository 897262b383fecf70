// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

#include "automation/qvx_outputtarget.h"

class QFile;
class QFileDevice;
class QSaveFile;

// A file a user or a stored file names, written as a stream by the rule of
// QVX_OutputTarget: a save file beside the file the name leads to, which
// replaces it only on bCommit; a character device is written in place.
// Given up (vCancel, or gone without bCommit), only the save file's own new
// file is removed. One thread at a time.
class QVX_OutputFile
{
public:
    explicit QVX_OutputFile(const QString& sNamed);
    ~QVX_OutputFile();
    QVX_OutputFile(const QVX_OutputFile&) = delete;
    QVX_OutputFile& operator=(const QVX_OutputFile&) = delete;

    // Opens for writing (eMode adds Text, say); false with sError when the
    // name is refused or nothing can be made there.
    bool bOpen(QIODevice::OpenMode eMode = QIODevice::WriteOnly);
    // The device to write to; null unless open.
    QFileDevice* poDevice() const;
    // Puts the file in place; false with sError when it is not whole.
    bool bCommit();
    // Opens, writes abData and puts the file in place; false with sError
    // (the system's cause of a failed write) when any of it fails.
    bool bWriteWhole(const QByteArray& abData);
    void vCancel();
    const QString& sError() const { return m_sError; }
    // Why a write to the open device failed or fell short: the system's
    // words, also for a write the file system took only part of.
    QString sWriteFailure() const;
    const QVX_OutputTarget& roTarget() const { return m_oTarget; }

private:
    QVX_OutputTarget m_oTarget;
    std::unique_ptr<QSaveFile> m_poSaveFile;
    std::unique_ptr<QFile> m_poDeviceFile;
    QString m_sError;
};
