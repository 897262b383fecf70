// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_project.h"

#include "qvx_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "qvx_control.h"
#include "qvx_file.h"
#include "qvx_interface.h"

QVX_Project::QVX_Project(QVX_MainWindow* poMainWindow, QVX_Control* poControl)
    : QObject(nullptr), m_poMainWindow(poMainWindow), m_poControl(poControl)
{
}

QVX_Project::~QVX_Project() = default;

void QVX_Project::vCreateTemporaryProject()
{
    const QString sFolder = QVX_Settings::poGetInstance()->sGetProjectDir() + QStringLiteral("~unknown");
    QDir oFolder(sFolder);
    if (oFolder.exists())
        oFolder.removeRecursively();
    m_bCreating = true;
    m_oData.vReset();
    m_oData.sFilePath = sFolder + QStringLiteral("/~unknown.qvxprj");
    m_oData.bTemporary = true;
    if (QDir().mkpath(sFolder)) {
        m_oData.bOpen = true;
        m_bCurrentFileFlag = true;
        Q_EMIT sigProjectOpen(true);
    }
    m_bCreating = false;
}

void QVX_Project::vCloseProject()
{
    if (!m_oData.bOpen)
        return;
    const bool bTemporary = m_oData.bTemporary;
    const QString sFolder = QFileInfo(m_oData.sFilePath).absolutePath();
    m_oData.vReset();
    if (bTemporary)
        QDir(sFolder).removeRecursively();
    Q_EMIT sigProjectOpen(false);
}

void QVX_Project::vRemoveTemporaryDemoCards()
{
}

QVector<uint32_t> QVX_Project::oGetProjectDeviceSerials(const QString& sProjectFile) const
{
    Q_UNUSED(sProjectFile)
    return {};
}

QString QVX_Project::sGetErrorText(uint32_t dwCode) const
{
    switch (dwCode) {
    case 0: return QStringLiteral("No error");
    case 2: return QStringLiteral("File could not be opened.");
    case 3: return QStringLiteral("Project is already in use.");
    case 4: return QStringLiteral("Zip error.");
    case 5: return QStringLiteral("Unzip error.");
    case 6: return QStringLiteral("Requested setup file not found in project.");
    case 7: return QStringLiteral("Requested template file not found in project.");
    case 8: return QStringLiteral("Requested calculation file not found in project.");
    case 9: return QStringLiteral("Requested import file not found in project.");
    case 10: return QStringLiteral("Requested data file not found in project.");
    case 13: return QStringLiteral("Project could not be created from template.");
    default: break;
    }
    if (m_poControl)
        return m_poControl->errorText(dwCode, 0);
    return QStringLiteral("Error (0x%1)").arg(dwCode, 8, 16, QLatin1Char('0'));
}

void QVX_Project::vSetCurrentFile(const QString& sPath)
{
    if (sPath != m_oData.sCurrentFile) {
        vCloseCurrentFile();
        m_oData.sCurrentFile = sPath;
    }
    Q_EMIT sigUpdateNavigator(sPath);
}

void QVX_Project::vCloseCurrentFile()
{
    if (m_oData.sCurrentFile.isEmpty() || !m_poControl || !m_poControl->poGetInterface())
        return;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    if (QVX_File* poStorage = poSettings ? poSettings->poFindFileStorage(m_oData.sCurrentFile) : nullptr)
        m_poControl->poGetInterface()->closeFile(poStorage);
}

bool QVX_Project::bDataWriteProtected()
{
    if (!m_oData.bOpen || !m_oData.bDataWriteProtection)
        return false;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    if (!poSettings || poSettings->bGetUseTmpFile())
        return false;
    const QVX_File* poTarget = poSettings->poGetCurrentFileStorage();
    if (!poTarget || !poTarget->bFileExists())
        return false;
    QMessageBox::information(nullptr, tr("Overwrite Protection"),
                             tr("The data files of this project are write protected. Please select a new data file."),
                             QMessageBox::Ok);
    return true;
}

bool QVX_Project::bImportFiles(QStringList lsPaths)
{
    if (!m_oData.bOpen)
        return true;
    if (lsPaths.isEmpty())
        return false;
    if (m_oData.bTemporary)
        return true;
    if (lsPaths.first().startsWith(m_oData.sGetFolder())) {
        vSetImportCopies(false);
        return true;
    }
    // Named projects cannot be opened yet, so the question between a
    // reference and a copy has no project to copy into: the files are
    // referenced, the question's default.
    vSetImportCopies(false);
    return true;
}

bool QVX_Project::bImportFile(const QString& sPath)
{
    return bImportFiles(QStringList{sPath});
}
