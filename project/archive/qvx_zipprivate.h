// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// State of one `Zip`: the device, the table of entries written so far and
// the two chunk buffers. A QObject so that the destruction of a device it
// does not own reaches it.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

#include "project/archive/qvx_zipformat.h"

class QFileInfo;
class QIODevice;
class QSaveFile;

class ZipPrivate : public QObject
{
    Q_OBJECT

public:
    struct Entry : QvxZipFormat::EntryFields {
        uint32_t uiLocalOffset = 0;
        QString sSourcePath; // absolute, lower case: for the duplicate check
        qint64 iSourceSize = 0;
    };

    ZipPrivate();
    ~ZipPrivate() override;

    int createFile(const QString& sPath, bool bOverwrite);
    int startDevice(QIODevice* poNewDevice);
    int finish();
    int addFolderTree(const QString& sPath, QString sRoot, int iOptions, int iLevel, int* piCounter,
                      int iDepth);
    int addList(const QStringList& oPaths, QString sRoot, int iOptions, int iLevel, int* piCounter);

    // The level a file gets under 11 and 12, by its complete suffix.
    static int iLevelForName(const QString& sFileName);
    // DOS date (high 16 bits) and time (low 16 bits) of a modification time.
    static uint32_t uiDosDateTime(qint64 iSecondsSinceEpoch);

    std::unique_ptr<QMap<QString, Entry>> poEntries;
    QIODevice* poDevice = nullptr;
    QSaveFile* poArchiveFile = nullptr;
    std::atomic<int64_t>* pBytesDone = nullptr;
    const std::atomic<bool>* pCancel = nullptr;

public Q_SLOTS:
    void deviceDestroyed(QObject* poObject);

private:
    void dropState();
    int abandon(int iCode);
    bool bIsDuplicate(const QFileInfo& oInfo) const;
    int writeEntry(const QFileInfo& oSource, const QString& sRoot, int iLevel, bool bFolder);
    int compressFile(const QFileInfo& oSource, int iLevel, Entry& oEntry);
    int writeAll(const void* pData, qint64 iSize);
    bool bChunkDone(qint64 iBytes);

    std::unique_ptr<unsigned char[]> pInput;
    std::unique_ptr<unsigned char[]> pOutput;
};
