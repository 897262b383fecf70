// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcsignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "qvx_file.h"
#include "qvx_filechannel.h"
#include "qvx_settings.h"

const QString QVX_JobCalcSignal::kCalcDirPlaceholder = QStringLiteral("QVX_PRJ_CALC_DIR");
std::atomic<bool> QVX_JobCalcSignal::s_bDoNotAskAgain{false};
std::atomic<int> QVX_JobCalcSignal::s_lClickedButton{QMessageBox::NoButton};

namespace {
const QString kExtension = QStringLiteral(".qvxdat");

bool bHasParentComponent(const QString& sPath)
{
    const QStringList lsParts = QString(sPath).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return lsParts.contains(QStringLiteral(".."));
}
}  // namespace

QVX_JobCalcSignal::QVX_JobCalcSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority, int32_t lPasses)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, lPasses)
{
    vSetWholeSignalJob(1);
}

QVX_JobCalcSignal::~QVX_JobCalcSignal()
{
    for (QVX_FileChannel* poChannel : m_vpoResultChannels)
        if (poChannel->poGetProducingJob() == this)
            poChannel->vSetProducingJob(nullptr);
}

void QVX_JobCalcSignal::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
}

bool QVX_JobCalcSignal::bExecSettingsDialog(CalcGroupEntry*)
{
    return false;
}

void QVX_JobCalcSignal::vConnectSource(QVX_Channel*) {}

void QVX_JobCalcSignal::vResetAnswer()
{
    s_bDoNotAskAgain = false;
    s_lClickedButton = QMessageBox::NoButton;
}

QString QVX_JobCalcSignal::sCalcDir() const
{
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetExistingInstance();
    QString sDir = poSettings ? poSettings->sGetCalcDir() : QString();
    if (!sDir.isEmpty() && !sDir.endsWith(QLatin1Char('/')))
        sDir += QLatin1Char('/');
    return sDir;
}

QString QVX_JobCalcSignal::sGetDefaultDestFilePath() const
{
    return kCalcDirPlaceholder + QLatin1Char('/') + sGetResultPrefix() + kExtension;
}

QString QVX_JobCalcSignal::sResolvePath(const QString& sPath) const
{
    if (!sPath.startsWith(kCalcDirPlaceholder))
        return sPath;
    // The placeholder stands for the directory; "QVX_PRJ_CALC_DIR/a" must
    // not become "dir//a".
    QString sDir = sCalcDir();
    sDir.chop(1);
    return QString(sPath).replace(kCalcDirPlaceholder, sDir);
}

QString QVX_JobCalcSignal::sNumberedPath(const QString& sPath, int32_t lNumber)
{
    const QString sNumber = QStringLiteral("_%1").arg(lNumber, 5, 10, QLatin1Char('0'));
    const int iSlash = sPath.lastIndexOf(QLatin1Char('/'));
    const int iDot = sPath.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".hidden") is no extension.
    if (iDot <= iSlash + 1)
        return sPath + sNumber;
    return sPath.left(iDot) + sNumber + sPath.mid(iDot);
}

bool QVX_JobCalcSignal::bIsInsideCalcDir(const QString& sPath) const
{
    const QString sDir = QDir::cleanPath(QFileInfo(sCalcDir()).absoluteFilePath());
    const QString sFileDir = QDir::cleanPath(QFileInfo(sPath).absolutePath());
    return !sDir.isEmpty() && (sFileDir == sDir || sFileDir.startsWith(sDir + QLatin1Char('/')));
}

void QVX_JobCalcSignal::vSetDestFilePath(const QString& sPath)
{
    m_sDestFilePath = sPath;
    m_bDestFromSettings = false;
}

void QVX_JobCalcSignal::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("UseTmpFile"), m_bUseTmpFile);
    rmapSettings.insert(QStringLiteral("DestFilePath"), m_sDestFilePath);
    rmapSettings.insert(QStringLiteral("DestChBaseName"), m_sDestChBaseName);
    rmapSettings.insert(QStringLiteral("AutoStore"), m_bAutoStore);
    QVX_CalcJob::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcSignal::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    m_bUseTmpFile = rmapSettings.value(QStringLiteral("UseTmpFile"), true).toBool();
    m_bAutoStore = rmapSettings.value(QStringLiteral("AutoStore"), false).toBool();
    m_sDestFilePath = rmapSettings.value(QStringLiteral("DestFilePath")).toString();
    m_sDestChBaseName = rmapSettings.value(QStringLiteral("DestChBaseName")).toString();
    // A setup or project file decides where results are written: a path
    // leaving its folder or naming something other than a data file is not
    // followed.
    if (!m_sDestFilePath.isEmpty() &&
        (bHasParentComponent(m_sDestFilePath) || !m_sDestFilePath.endsWith(kExtension)))
    {
        qWarning("%s: result file path \"%s\" not used, results go to \"%s\"", qUtf8Printable(sGetShortName()),
                 qUtf8Printable(m_sDestFilePath), qUtf8Printable(sGetDefaultDestFilePath()));
        m_sDestFilePath = sGetDefaultDestFilePath();
    }
    m_bDestFromSettings = !m_sDestFilePath.isEmpty();
    return QVX_CalcJob::bLoadSettings(rmapSettings);
}

bool QVX_JobCalcSignal::bPrepareStart()
{
    if (m_bDestFromSettings && !m_bUseTmpFile)
    {
        // Asked once, on the GUI thread and before the run takes the job
        // lock: the loaded path would overwrite a file the user may not
        // know about.
        m_bDestFromSettings = false;
        QString sTarget = sResolvePath(m_sDestFilePath);
        if (m_bAutoStore)
            sTarget = sNumberedPath(sTarget, m_lFileCounter);
        if (QFileInfo::exists(sTarget) && !bIsInsideCalcDir(sTarget))
        {
            const QMessageBox::StandardButton eAnswer = QMessageBox::question(
                nullptr, sGetName() + QStringLiteral(": ") +
                             QCoreApplication::translate("QVX_JobCalcSignal", "Overwrite result file"),
                QCoreApplication::translate("QVX_JobCalcSignal",
                                            "The calculation would overwrite the file \"%1\", which lies outside "
                                            "the calculation directory. Overwrite it?")
                    .arg(sTarget),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (eAnswer != QMessageBox::Yes)
                m_sDestFilePath = sGetDefaultDestFilePath();
        }
    }
    return bPrepareStartCommon();
}

uint32_t QVX_JobCalcSignal::dwCreateDestFile(const QString& sPrefix, const QString& sDestPath, QVX_File** ppoStorage,
                                             int32_t lFormatValue)
{
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetInstance();
    QVX_File* poStorage = nullptr;
    uint32_t dwResult = 0;
    auto vSetValue = [lFormatValue](QVX_File* poFile) {
        if (ST_QVXE_OPENPARAM* poParam = poFile->poGetFormatSettings())
            poParam->adwFormat[0] = static_cast<uint32_t>(lFormatValue);
    };
    if (m_bUseTmpFile)
    {
        poStorage = poSettings->poGetFileStorage(sPrefix, QVX_File::kFormatMemory);
        closeFile(poStorage);
        ST_QVXE_OPENPARAM* poParam = poStorage->poGetFormatSettings();
        if (poParam)
        {
            poParam->adwFormat[0] = static_cast<uint32_t>(lFormatValue);
            poParam->qwReserveBytes = static_cast<uint64_t>(qMax<int64_t>(0, llGetResultSize()));
        }
        dwResult = createFile(poStorage);
        if (poParam)
            poParam->qwReserveBytes = 0;
        if (dwResult != 0)
        {
            poStorage = poSettings->poGetFileStorage(sCalcDir() + sPrefix + kExtension, QVX_File::kFormatNative);
            closeFile(poStorage);
            vSetValue(poStorage);
            dwResult = createFile(poStorage);
        }
        if (ppoStorage)
            *ppoStorage = poStorage;
        return dwResult;
    }

    QString sPath = sResolvePath(sDestPath);
    if (m_bAutoStore)
    {
        if (m_lFileCounter != 0)
            closeFile(poSettings->poGetFileStorage(sNumberedPath(sPath, m_lFileCounter - 1), QVX_File::kFormatNative));
        sPath = sNumberedPath(sPath, m_lFileCounter);
        ++m_lFileCounter;
    }
    poStorage = poSettings->poGetFileStorage(sPath, QVX_File::kFormatNative);
    closeFile(poStorage);
    const QString sDir = QFileInfo(poStorage->sGetPath()).path();
    if (!QDir(sDir).exists())
    {
        if (!s_bDoNotAskAgain)
        {
            // The receiver shows the box on the GUI thread before the
            // emission returns; the shared answer is taken over afterwards,
            // so job threads only ever see whole values.
            bool bDoNotAskAgain = false;
            QMessageBox::StandardButton eClicked = QMessageBox::NoButton;
            vAskGui(
                sGetName() + QStringLiteral(": ") +
                    QCoreApplication::translate("QVX_JobCalcSignal", "Directory does not exist"),
                QCoreApplication::translate("QVX_JobCalcSignal",
                                            "The destination directory does not exist. Create file in user "
                                            "directory?"),
                QMessageBox::Yes | QMessageBox::No, &bDoNotAskAgain, &eClicked);
            s_lClickedButton = static_cast<int>(eClicked);
            s_bDoNotAskAgain = bDoNotAskAgain;
        }
        if (eGetClickedButton() == QMessageBox::Yes)
        {
            poStorage = poSettings->poGetFileStorage(sCalcDir() + QFileInfo(sPath).fileName(),
                                                     QVX_File::kFormatNative);
            closeFile(poStorage);
            m_sDestFilePath = poStorage->sGetPath();
        }
    }
    vSetValue(poStorage);
    dwResult = createFile(poStorage);
    if (ppoStorage)
        *ppoStorage = poStorage;
    return dwResult;
}

void QVX_JobCalcSignal::vChannelCalcFinished(QVX_FileChannel* poChannel)
{
    vSetLoopMode(false);
    if (!poChannel)
        return;
    poChannel->vSetDataValid(false, false);
    poChannel->vSetEnabled(false);
    poChannel->vSetDataExpected(false);
    Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 100);
}
