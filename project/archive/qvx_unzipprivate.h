// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// State of one `UnZip`: the device, the entry table loaded from the central
// directory and the two chunk buffers. A QObject so that the destruction of
// a device it does not own reaches it.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>

#include "project/archive/qvx_zipformat.h"

class QFile;
class QIODevice;

class UnzipPrivate : public QObject
{
    Q_OBJECT

public:
    struct Entry : QvxZipFormat::EntryFields {
        uint32_t uiLocalOffset = 0;
        uint32_t uiDataOffset = 0;
        uint16_t uiMadeBy = 0;
        uint32_t uiExternalAttributes = 0;
        QString sComment;
        bool bHeaderChecked = false;
    };

    UnzipPrivate();
    ~UnzipPrivate() override;

    int openFile(const QString& sPath);
    int openDevice(QIODevice* poDevice);
    void closeArchive();
    int extractAll(const QString& sFolder, int iOptions);

    QString sPassword;
    std::unique_ptr<QMap<QString, Entry>> poEntries;
    // Names of the central records the reader passed over (method, missing
    // name, version), in directory order.
    QStringList oSkipped;
    // Names that stand in more than one central record: the entry table
    // keeps only one of them, so an extraction refuses the archive.
    QStringList oDuplicates;
    QIODevice* poDevice = nullptr;
    QFile* poArchiveFile = nullptr;
    uint32_t uiCentralOffset = 0;
    uint32_t uiEndOffset = 0;
    uint16_t uiEntryCount = 0;
    QString sComment;
    std::atomic<int64_t>* pBytesDone = nullptr;
    const std::atomic<bool>* pCancel = nullptr;
    int64_t iSizeLimit = 0;

public Q_SLOTS:
    void deviceDestroyed(QObject* poObject);

private:
    // What one extraction made, so that a failure can take it back.
    struct Undo {
        QStringList oFiles;
        QStringList oFolders;
        QVector<QPair<QString, QString>> oReplaced; // (path, its "~" copy)
    };

    void dropState();
    int seekTo(qint64 iPos);
    int readExact(void* pData, qint64 iSize);
    int readDirectory();
    int readCentralRecord(int& iRecords);
    int checkLocalHeader(const QString& sName, Entry& oEntry);
    int extractEntry(const QString& sName, Entry& oEntry, int iFd);
    int copyStored(Entry& oEntry, uint32_t uiSize, int iFd, uint32_t& uiCrc, int64_t& iOut);
    int inflateData(Entry& oEntry, uint32_t uiSize, int iFd, uint32_t& uiCrc, int64_t& iOut);
    int checkEntriesBeforeExtract(const QString& sBase, int iOptions);
    int makeFolders(const QString& sBase, const QStringList& oParts, Undo& oUndo);
    int extractEntryToFolder(const QString& sName, Entry& oEntry, const QString& sBase,
                             int iOptions, Undo& oUndo);
    bool bChunkDone(qint64 iBytes);
    void initKeys();
    void decrypt(unsigned char* pData, qint64 iSize);

    std::unique_ptr<unsigned char[]> pInput;
    std::unique_ptr<unsigned char[]> pOutput;
    uint32_t auiKeys[3] = {0, 0, 0};
};
