// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_file.h"

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::atomic<QVX_File::ImportQuestion> g_pfnImportQuestion{nullptr};

constexpr uint32_t kAsciiSelectorBit1 = 0x10000000;  // selector 1
constexpr uint32_t kAsciiSelectorBit2 = 0x20000000;  // selector 2

bool bHasBlock(int lFormat)
{
    switch (lFormat) {
        case QVX_File::kFormatMemory:
        case QVX_File::kFormatNative:
        case QVX_File::kFormatQzb:
        case QVX_File::kFormatAscii:
        case QVX_File::kFormatMat:
        case QVX_File::kFormatBinary:
        case QVX_File::kFormatWave:
        case QVX_File::kFormatVcd:
            return true;
        default:
            return false;
    }
}

// Removes trailing characters of the categories Cc, Cf, Cs, Co and Cn; a
// character outside the basic plane is judged as one code point.
QString sStripTrailing(QString sPath)
{
    while (!sPath.isEmpty()) {
        const int iLast = sPath.size() - 1;
        uint ucs4 = sPath.at(iLast).unicode();
        int iWidth = 1;
        if (iLast > 0 && sPath.at(iLast).isLowSurrogate() && sPath.at(iLast - 1).isHighSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(sPath.at(iLast - 1), sPath.at(iLast));
            iWidth = 2;
        }
        if (QChar::isPrint(ucs4))
            break;
        sPath.chop(iWidth);
    }
    return sPath;
}

}  // namespace

QVX_File::QVX_File(int lStorageId, const QString& sPath, int lFormat)
    : m_lStorageId(lStorageId), m_lFormat(lFormat), m_sPath(sStripTrailing(sPath))
{
    m_oExtensions = {{kFormatNative, QStringLiteral(".qvxdat")}, {kFormatQzb, QStringLiteral(".qzb")},
                     {kFormatAscii, QStringLiteral(".txt")},     {kFormatMat, QStringLiteral(".mat")},
                     {kFormatBinary, QStringLiteral(".bin")},    {kFormatWave, QStringLiteral(".wav")},
                     {kFormatVcd, QStringLiteral(".vcd")}};
    vAllocFormatBlock();
}

QVX_File::~QVX_File()
{
    vFreeFormatBlock();
}

void QVX_File::vAllocFormatBlock()
{
    if (!bHasBlock(m_lFormat))
        return;
    // Every format's parameters share the engine's one open record; its
    // zero state is the cleared block of each of them.
    m_poFormatBlock = new ST_QVXE_OPENPARAM{};
    m_lBlockFormat = m_lFormat;
}

void QVX_File::vFreeFormatBlock()
{
    if (m_poFormatBlock && bHasBlock(m_lBlockFormat))
        delete m_poFormatBlock;
    m_poFormatBlock = nullptr;
    m_lBlockFormat = -1;
}

void QVX_File::vSetFormat(int lFormat)
{
    vFreeFormatBlock();
    m_lFormat = lFormat;
    vAllocFormatBlock();
}

void QVX_File::vSetFileInfo(const ST_QVXE_FILEINFO& roInfo)
{
    m_dwNumAChannels = roInfo.NumAChannels;
    m_dwNumDChannels = roInfo.NumDChannels;
    m_dwHeaderWord = roInfo.FileVersion;
    m_qwHeaderQuadWord = roInfo.DataSize;
    m_byStoreDay = static_cast<uint8_t>(roInfo.StoreDate & 0xFF);
    m_byStoreMonth = static_cast<uint8_t>((roInfo.StoreDate >> 8) & 0xFF);
    m_wStoreYear = static_cast<uint16_t>(roInfo.StoreDate >> 16);
    m_byStoreSecond = static_cast<uint8_t>(roInfo.StoreTime & 0xFF);
    m_byStoreMinute = static_cast<uint8_t>((roInfo.StoreTime >> 8) & 0xFF);
    m_wStoreHour = static_cast<uint16_t>(roInfo.StoreTime >> 16);
    m_dwFileFlags = roInfo.FileFlags;
    m_dwMaxBlockSize.store(roInfo.BlockLen, std::memory_order_relaxed);
    m_dwShownBlockSize.store(roInfo.BlockLen, std::memory_order_relaxed);
    m_sDate = QStringLiteral("%1.%2.%3").arg(m_byStoreDay).arg(m_byStoreMonth).arg(m_wStoreYear);
    m_sTime = QStringLiteral("%1:%2:%3").arg(m_wStoreHour).arg(m_byStoreMinute).arg(m_byStoreSecond);
    m_sDateTime = m_sDate + QLatin1Char(' ') + m_sTime;
}

ST_QVXE_OPENPARAM* QVX_File::poGetFormatSettings()
{
    if (!m_poFormatBlock || m_lBlockFormat != m_lFormat)
        return nullptr;
    ST_QVXE_OPENPARAM* poBlock = m_poFormatBlock;
    // The in-memory file's first word is its cache reservation and its
    // option word belongs to the storage code: nothing to fill here.
    if (m_lFormat == kFormatMemory)
        return poBlock;
    m_wsPath = m_sPath.toStdWString();
    poBlock->pwszPath = m_wsPath.c_str();
    void* const pvQuestion = reinterpret_cast<void*>(&QVX_File::bAskImportParameters);
    switch (m_lFormat) {
        case kFormatNative:
            // The flags word after the path is the caller's (export
            // options, generator file flags).
            break;
        case kFormatAscii: {
            uint32_t dwFlags = poBlock->adwFormat[0];
            if (m_lAsciiSelector == 1)
                dwFlags = (dwFlags | kAsciiSelectorBit1) & ~kAsciiSelectorBit2;
            else if (m_lAsciiSelector == 2)
                dwFlags = (dwFlags | kAsciiSelectorBit2) & ~kAsciiSelectorBit1;
            else
                dwFlags &= ~(kAsciiSelectorBit1 | kAsciiSelectorBit2);
            poBlock->adwFormat[0] = dwFlags;
            poBlock->adwFormat[1] = static_cast<uint32_t>(m_lAsciiValueOption);
            poBlock->pvImportCallback = pvQuestion;
            break;
        }
        case kFormatBinary:
        case kFormatWave:
            poBlock->apvFormat[0] = pvQuestion;
            break;
        default:
            break;
    }
    return poBlock;
}

QVX_DeviceChannel* QVX_File::poGetSourceChannel(uint32_t i) const
{
    return i < static_cast<uint32_t>(m_voSourceChannels.size()) ? m_voSourceChannels[static_cast<int>(i)]
                                                                 : nullptr;
}

QVX_FileChannel* QVX_File::poGetChannel(uint32_t i) const
{
    return i < static_cast<uint32_t>(m_voChannels.size()) ? m_voChannels[static_cast<int>(i)] : nullptr;
}

void QVX_File::vRemoveChannel(const QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    for (QVX_FileChannel*& rpoSlot : m_voChannels) {
        if (rpoSlot == poChannel) {
            rpoSlot = nullptr;
            return;
        }
    }
}

bool QVX_File::bFileExists() const
{
    if (m_sPath.isEmpty())
        return false;
    const int iSlash = m_sPath.lastIndexOf(QLatin1Char('/'));
    const QString sName = m_sPath.mid(iSlash + 1);
    if (sName.isEmpty())
        return false;
    const QString sDir = iSlash < 0 ? QStringLiteral(".") : iSlash == 0 ? QStringLiteral("/") : m_sPath.left(iSlash);
    const QDir oDir(sDir);
    return oDir.exists() && oDir.exists(sName);
}

QString QVX_File::sGetFileName() const
{
    return m_sPath.mid(m_sPath.lastIndexOf(QLatin1Char('/')) + 1);
}

void QVX_File::vSetPath(const QString& sPath)
{
    m_sPath = sStripTrailing(sPath);
    if (m_sPath.isEmpty() || !m_oExtensions.contains(m_lFormat))
        return;
    const QString& rsExtension = m_oExtensions[m_lFormat];
    const int iDot = m_sPath.lastIndexOf(QLatin1Char('.'));
    const QString sSuffix = iDot < 0 ? QString() : m_sPath.mid(iDot);
    if (sSuffix != rsExtension)
        m_sPath += rsExtension;
}

bool QVX_File::bFirstMaskChannelInterpolated(const uint32_t* pdwMask) const
{
    if (!pdwMask)
        return false;
    for (int iWord = 0; iWord < 8; ++iWord) {
        if (pdwMask[iWord] == 0)
            continue;
        int iBit = 0;
        while (!(pdwMask[iWord] & (1u << iBit)))
            ++iBit;
        const QVX_FileChannel* poChannel = poGetChannel(static_cast<uint32_t>(iWord * 32 + iBit));
        // A slot cleared by vRemoveChannel holds null.
        if (!poChannel)
            return false;
        return poChannel->bUsesInterpolation();
    }
    return false;
}

bool QVX_File::bAskImportParameters(ST_QVXE_IMPORTPARAM* poParam)
{
    const ImportQuestion pfnQuestion = g_pfnImportQuestion.load();
    QCoreApplication* poApp = QCoreApplication::instance();
    if (!poParam || !pfnQuestion || !poApp)
        return false;
    // The question answers into a copy, so a declined or interrupted
    // question leaves the engine's record exactly as it was.
    ST_QVXE_IMPORTPARAM oAnswer = *poParam;
    bool bAccepted = false;
    if (QThread::currentThread() == poApp->thread()) {
        bAccepted = pfnQuestion(&oAnswer);
    } else {
        // Widgets live on the GUI thread only. The opening thread waits here
        // until the GUI thread has run the dialog, unless its owner asks it
        // to end (QThread::requestInterruption): an owner that waits for the
        // thread's end on the GUI thread could not run the dialog, so the
        // question is given up (declined) then. The shared record outlives
        // whichever side leaves first.
        struct Exchange
        {
            std::mutex oMutex;
            std::condition_variable oDone;
            ST_QVXE_IMPORTPARAM oAnswer;
            bool bAccepted = false;
            bool bDone = false;
            bool bGivenUp = false;
        };
        auto poExchange = std::make_shared<Exchange>();
        poExchange->oAnswer = oAnswer;
        QMetaObject::invokeMethod(
            poApp,
            [poExchange, pfnQuestion] {
                ST_QVXE_IMPORTPARAM oAsked;
                {
                    std::lock_guard<std::mutex> oLock(poExchange->oMutex);
                    if (poExchange->bGivenUp)
                        return;
                    oAsked = poExchange->oAnswer;
                }
                const bool bYes = pfnQuestion(&oAsked);
                std::lock_guard<std::mutex> oLock(poExchange->oMutex);
                poExchange->oAnswer = oAsked;
                poExchange->bAccepted = bYes;
                poExchange->bDone = true;
                poExchange->oDone.notify_all();
            },
            Qt::QueuedConnection);
        constexpr auto kLookAtInterruption = std::chrono::milliseconds(50);
        QThread* poAsker = QThread::currentThread();
        std::unique_lock<std::mutex> oLock(poExchange->oMutex);
        while (!poExchange->bDone) {
            if (poAsker->isInterruptionRequested()) {
                poExchange->bGivenUp = true;
                return false;
            }
            poExchange->oDone.wait_for(oLock, kLookAtInterruption);
        }
        oAnswer = poExchange->oAnswer;
        bAccepted = poExchange->bAccepted;
    }
    if (bAccepted)
        *poParam = oAnswer;
    return bAccepted;
}

void QVX_File::vSetImportQuestion(ImportQuestion pfnQuestion)
{
    g_pfnImportQuestion.store(pfnQuestion);
}

namespace {

// Name of the header file that the engine pairs with a pure binary or WAVE
// data file: the data file name without its last suffix and the format's
// tail. Empty for other formats.
QString sHeaderFileName(const QString& sDataFileName, int lFormat)
{
    const char* pszTail = nullptr;
    if (lFormat == QVX_File::kFormatBinary)
        pszTail = "_binheader.txt";
    else if (lFormat == QVX_File::kFormatWave)
        pszTail = "_wavheader.txt";
    else
        return QString();
    const int iDot = sDataFileName.lastIndexOf(QLatin1Char('.'));
    return (iDot < 0 ? sDataFileName : sDataFileName.left(iDot)) + QLatin1String(pszTail);
}

}  // namespace

bool QVX_File::bRename(const QString& sNewName)
{
    if (m_sPath.isEmpty() || sNewName.isEmpty() || sNewName == QLatin1String(".") ||
        sNewName == QLatin1String("..") || sNewName.contains(QLatin1Char('/')))
        return false;
    if (!QFileInfo(m_sPath).isFile())
        return false;

    // The engine keeps further files beside a pure binary or WAVE file of
    // several cards, slow data or split parts; moving only one would break
    // the set.
    if (m_lFormat == kFormatBinary || m_lFormat == kFormatWave) {
        if (m_dwFileFlags & (QVXE_FILEFLAG_SPLIT | QVXE_FILEFLAG_SLOWPREVIEW))
            return false;
        QSet<const void*> oDevices;
        for (QVX_DeviceChannel* poChannel : qAsConst(m_voSourceChannels)) {
            if (!poChannel)
                continue;
            oDevices.insert(poChannel->poGetDevice());
            const QVX_DevAIChannel* poAI = poChannel->poToDevAIChannel();
            if (poAI && poAI->bIsLinkedCopy())
                return false;
        }
        if (oDevices.size() > 1)
            return false;
        // The file's own channel records name the stamps and the cards too
        // (an imported file has no card channels behind it).
        QSet<uint32_t> oCards;
        for (const QVX_FileChannel* poChannel : qAsConst(m_voChannels)) {
            if (!poChannel)
                continue;
            if (poChannel->bHasTimestamps())
                return false;
            oCards.insert(poChannel->dwGetCardIndex());
        }
        if (oCards.size() > 1)
            return false;
    }

    const int iSlash = m_sPath.lastIndexOf(QLatin1Char('/'));
    const QString sDir = iSlash < 0 ? QString() : m_sPath.left(iSlash + 1);
    const QString sOldName = m_sPath.mid(iSlash + 1);
    const int iDot = sOldName.lastIndexOf(QLatin1Char('.'));
    const QString sExtension = QLatin1Char('.') + (iDot < 0 ? QString() : sOldName.mid(iDot + 1));
    QString sName = sNewName;
    if (!sName.endsWith(sExtension))
        sName += sExtension;
    const QString sNewPath = sDir + sName;
    if (QFileInfo::exists(sNewPath))
        return false;

    const QString sOldHeaderName = sHeaderFileName(sOldName, m_lFormat);
    const QString sOldHeader = sOldHeaderName.isEmpty() ? QString() : sDir + sOldHeaderName;
    const QString sNewHeader = sOldHeaderName.isEmpty() ? QString() : sDir + sHeaderFileName(sName, m_lFormat);
    const bool bMoveHeader = !sOldHeader.isEmpty() && QFileInfo::exists(sOldHeader);
    if (bMoveHeader && QFileInfo::exists(sNewHeader))
        return false;

    if (!QFile::rename(m_sPath, sNewPath))
        return false;
    if (bMoveHeader && !QFile::rename(sOldHeader, sNewHeader)) {
        QFile::rename(sNewPath, m_sPath);
        return false;
    }
    if (QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance())
        poSettings->vRenameFileStorage(m_sPath, sNewPath);
    m_sPath = sNewPath;
    return true;
}
