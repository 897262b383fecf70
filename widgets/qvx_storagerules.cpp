// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_storagerules.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

#include "automation/qvx_diskspace.h"
#include "settings/qvx_commoncalc.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

namespace {

// Gathers the rules for where and how measured data is stored, so that several widgets can show
// and apply them alike. The functions keep nothing between calls: they read or write the
// QVX_Settings handed in, or work on a path or folder. lFileMode and lAutoStoreMode turn settings
// flags into button numbers, vShowModes checks the buttons with them, and vStoreModes turns the
// numbers back into flags. Texts for the user go through sTr, which looks them up in one fixed
// translation context, whatever widget asks.
QString sTr(const char* pcText)
{
    return QCoreApplication::translate("QVX_StorageRules", pcText);
}

}  // namespace

uint64_t QVX_StorageRules::qwCacheMiSamplesPerChannel(const QVX_Settings* poSettings)
{
    // Integer division rounds down: 1572864 samples give 1, and anything below 1048576 gives 0.
    return poSettings->dwGetRawDataCacheSamplesPerChannel() / 1048576u;
}

QString QVX_StorageRules::sCacheRadioText(const QVX_Settings* poSettings)
{
    // Without a mode setting the text is the one for a mode other than FIFO.
    const QVX_SettingMode* poMode = poSettings->poGetSettingMode();
    if (poMode && poMode->bIsFifoMode())
        return sTr("Stored data to temporary file");
    return sTr("Store to cache (if data <= ") + QString::number(qwCacheMiSamplesPerChannel(poSettings))
           + sTr(" MiS per channel, otherwise data is stored to temporary file)");
}

QString QVX_StorageRules::sCacheToolTip(const QVX_Settings* poSettings)
{
    const QVX_SettingMode* poMode = poSettings->poGetSettingMode();
    if (poMode && poMode->bIsFifoMode())
        return sTr("Streaming mode is activated. Data will be stored to file.");
    // A negative size counts as 0; the rest is cut to whole MiB, so 268435456 bytes show as 256.
    const QString sMiB = QString::number(std::max<int64_t>(0, poSettings->llGetRawDataCacheSize()) / 1048576);
    return sTr("Data is stored temporarily to cache") + QStringLiteral(" (") + sMiB + QStringLiteral(" MiBytes) ")
           + sTr("to speed up display. If total data size is >") + QLatin1Char(' ') + sMiB
           + QStringLiteral(" MiBytes ") + sTr("data is stored to a temporary file.");
}

QString QVX_StorageRules::sFreeSpaceText(const QString& sPath, bool* pbRead)
{
    // A failure also comes back as readable text, so a caller that must tell the two apart passes
    // pbRead; null is allowed.
    int64_t llFreeKiB = 0;
    const bool bRead = bGetFreeDiskSpace(sPath, llFreeKiB);
    if (pbRead)
        *pbRead = bRead;
    if (!bRead)
        return sTr("Could not determine free hard disk space.");
    return sTr("Available hard disk space: ") + QVX_CommonCalc::sByteSizeText(llFreeKiB);
}

QString QVX_StorageRules::sWithFormatExtension(const QString& sPath, int32_t lFormat)
{
    const QString sExtension = lFormat == kFormatBinary ? QStringLiteral(".bin")
                               : lFormat == kFormatWave ? QStringLiteral(".wav")
                               : lFormat == kFormatNative ? QStringLiteral(".qvxdat")
                                                          : QString();
    if (sExtension.isEmpty())
        return sPath;
    // A dot counts only inside the file name. In "/data.v2/run" the name starts at 9 and the last
    // dot is at 5, so ".bin" is appended; "/data/run.1.wav" loses only its last ending and becomes
    // "/data/run.1.bin". Without a slash the name starts at 0, and a missing dot (-1) lies before
    // that too.
    const int lNameStart = sPath.lastIndexOf(QLatin1Char('/')) + 1;
    const int lDot = sPath.lastIndexOf(QLatin1Char('.'));
    if (lDot < lNameStart)
        return sPath + sExtension;
    return sPath.left(lDot) + sExtension;
}

QString QVX_StorageRules::sNameWithFormatExtension(const QString& sName, int32_t lFormat)
{
    if (lFormat != kFormatNative && lFormat != kFormatBinary && lFormat != kFormatWave)
        return sName;
    const QString sExtension = QVX_Settings::sGetFormatExtension(lFormat);
    // Cuts at the first dot, unlike sWithFormatExtension: "run.1.wav" keeps only "run" before the
    // new extension. The argument must therefore be a bare name, as a dot in a folder would cut
    // the path there.
    const int lDot = sName.indexOf(QLatin1Char('.'));
    return (lDot < 0 ? sName : sName.left(lDot)) + sExtension;
}

void QVX_StorageRules::vShowStoreLocationChanged()
{
    QMessageBox::information(nullptr, sTr("Store location changed"),
                             sTr("\"Store to cache\" is not available for this file format. Location is changed "
                                 "from \"Store to cache\" to \"Store always to file\"."),
                             QMessageBox::Ok);
}

bool QVX_StorageRules::bEnsureDestinationFolder(QWidget* poParent, const QString& sFolder,
                                                const QString& sQuestionBreak)
{
    // A plain file of that name does not count as a folder and leads to the question as well.
    if (QFileInfo(sFolder).isDir())
        return true;
    const QString sNative = QDir::toNativeSeparators(sFolder);
    const QMessageBox::StandardButton eAnswer = QMessageBox::critical(
        poParent, sTr("Destination path does not exist"),
        sTr("The selected destination path does not exist:\n") + sNative + sQuestionBreak
            + sTr("Create destination path?"),
        QMessageBox::Yes | QMessageBox::No);
    if (eAnswer != QMessageBox::Yes)
        return false;
    // The folder is looked up again after mkpath, so true means that it was really found there.
    if (QDir().mkpath(sFolder) && QFileInfo(sFolder).isDir())
        return true;
    QMessageBox::critical(poParent, sTr("Could not create directory"), sTr("Could not create directory\n") + sNative,
                          QMessageBox::Ok);
    return false;
}

bool QVX_StorageRules::bDeleteDataFiles(const QString& sDir)
{
    static const char* const apcEndings[] = {".qvxdat", ".wav", ".bin", ".txt", ".mat", ".png"};
    QString sBase = sDir;
    // The loop adds its own slash, so "/data/" and "/data" both lead to "/data/x.bin"; "/" becomes
    // empty and still gives "/x.bin".
    if (sBase.endsWith(QLatin1Char('/')))
        sBase.chop(1);
    bool bAllRemoved = true;
    // The list of names is complete before the first removal, so deleting does not disturb the
    // loop. Subfolders are not entered, and a failed removal does not stop the remaining ones.
    for (const QString& sName : QDir(sDir).entryList()) {
        bool bMatches = false;
        for (const char* pcEnding : apcEndings)
            bMatches = bMatches || sName.endsWith(QLatin1String(pcEnding));
        // QFile::remove unlinks the entry itself: a link goes, its target
        // stays, and a folder is refused.
        if (bMatches && !QFile::remove(sBase + QLatin1Char('/') + sName))
            bAllRemoved = false;
    }
    return bAllRemoved;
}

bool QVX_StorageRules::bFirstCardClock(const QVX_Settings* poSettings, double* pdRate)
{
    // Without a clock setting for index 0 the result is false and *pdRate keeps its value.
    const QVX_SettingClk* poClock = poSettings->poGetClkSetting(0);
    if (!poClock)
        return false;
    *pdRate = poClock->dGetSampleRate();
    return true;
}

int QVX_StorageRules::lFileMode(const QVX_Settings* poSettings)
{
    // The temporary file takes precedence: with both flags set the mode is 0, not 2.
    if (poSettings->bGetUseTmpFile())
        return 0;
    return poSettings->bGetUseContinFiles() ? 2 : 1;
}

int QVX_StorageRules::lAutoStoreMode(const QVX_Settings* poSettings)
{
    return poSettings->bGetAutoStoreDate() ? 0 : 1;
}

void QVX_StorageRules::vShowModes(const QVX_Settings* poSettings, QButtonGroup* poFileModes,
                                  QButtonGroup* poAutoStoreModes, const std::function<void(int)>& fnFileMode,
                                  const std::function<void(int)>& fnAutoStoreMode)
{
    // The file group needs buttons with the ids 0 to 2 and the other one 0 and 1, as
    // poNumberedGroup assigns them; button() returns null for an unknown id. Both callbacks must
    // be set, since calling an empty std::function throws.
    const int lFile = lFileMode(poSettings);
    poFileModes->button(lFile)->setChecked(true);
    // Called directly because setChecked emits no signal when the button is already checked.
    fnFileMode(lFile);
    const int lAutoStore = lAutoStoreMode(poSettings);
    poAutoStoreModes->button(lAutoStore)->setChecked(true);
    fnAutoStoreMode(lAutoStore);
}

void QVX_StorageRules::vStoreModes(QVX_Settings* poSettings, int lFileMode, int lAutoStoreMode,
                                   const QString& sAutoFileName, int lMaxFiles)
{
    poSettings->vSetAutoStoreFileName(sAutoFileName);
    // The reverse of lFileMode: 0 sets only the first flag, 2 only the second, and 1 clears both.
    poSettings->vSetUseTmpFile(lFileMode == 0);
    poSettings->vSetUseContinFiles(lFileMode == 2);
    poSettings->vSetAutoStoreDate(lAutoStoreMode == 0);
    poSettings->vSetAutoStoreMaxFiles(lMaxFiles);
}

QButtonGroup* QVX_StorageRules::poNumberedGroup(QObject* poOwner, std::initializer_list<QAbstractButton*> lpoButtons)
{
    auto* poGroup = new QButtonGroup(poOwner);
    int lId = 0;
    // The ids follow the order of the list from 0, so reordering the buttons changes the mode each
    // one stands for.
    for (QAbstractButton* poButton : lpoButtons)
        poGroup->addButton(poButton, lId++);
    return poGroup;
}

void QVX_StorageRules::vShowPreviewMode(const QVX_Settings* poSettings, QAbstractButton* poAsk,
                                        QAbstractButton* poNever, QAbstractButton* poAlways)
{
    // Any value other than 1 to 3 leaves the buttons as they are.
    switch (poSettings->m_dwStreamModePreviewCalc) {
    case 1:
        poAsk->setChecked(true);
        break;
    case 2:
        poNever->setChecked(true);
        break;
    case 3:
        poAlways->setChecked(true);
        break;
    default:
        break;
    }
}

void QVX_StorageRules::vStorePreviewMode(QVX_Settings* poSettings, const QAbstractButton* poNever,
                                         const QAbstractButton* poAlways)
{
    // The ask button is not needed here: with neither of the two checked the value is 1, which
    // vShowPreviewMode shows as ask.
    const uint32_t dwPreview = poNever->isChecked() ? 2 : poAlways->isChecked() ? 3 : 1;
    poSettings->m_dwStreamModePreviewCalc = dwPreview;
    poSettings->m_dwStreamModePreviewCalcUser = dwPreview;
}
