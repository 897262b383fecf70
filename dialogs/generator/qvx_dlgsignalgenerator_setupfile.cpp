// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's setup file (".qvxeas", INI): store, load, the file
// choosers, and the copy of one page's settings to the others through the
// same keys.
#include "dialogs/generator/qvx_dlgsignalgenerator.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QtDebug>

#include <algorithm>
#include <cmath>

#include "interface/qvx_signalgeneratordatathread.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingsfiletext.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

namespace {
const char* const kFilter = QT_TRANSLATE_NOOP("QVX_DlgSignalGenerator", "Setup (*.qvxeas)");
const char* const kSuffix = ".qvxeas";
}  // namespace

bool QVX_DlgSignalGenerator::vStoreSetup(const QString& sPath)
{
    if (m_poButtonStartStop->isChecked()) {
        Q_EMIT sigStopHW();
        slUpdateStartButton(1);
        m_poPushButtonStoreSetup->setEnabled(!m_vpoPages.empty());
        m_poPushButtonLoadSetup->setEnabled(!m_vpoPages.empty());
    }
    QSettings oFile(QVX_SettingsFileText::sFileToWrite(sPath), QSettings::IniFormat);
    // Keys of pages this arrangement does not have must not stay behind.
    oFile.clear();
    oFile.setValue(QStringLiteral("BaseFrequency"), m_poClkComboSpinBoxBase->dGetValue());
    oFile.setValue(QStringLiteral("DigitalBits"), m_poCheckBoxEnableDigitalBits->isChecked());
    for (size_t j = 0; j < m_vpoPages.size(); ++j)
        m_vpoPages[j]->vWriteSetup(&oFile, static_cast<int>(j));
    oFile.setValue(QStringLiteral("InUse"), m_poSettings->bEasyGeneratorInUse());
    oFile.sync();
    // The box names the file and the cause, as the other boxes of a save do.
    const QString sCause = QVX_SettingsFileText::sPutInPlace(oFile, sPath);
    if (!sCause.isEmpty()) {
        QMessageBox::critical(this, m_poSettings->sGetProgramTitle(),
                              tr("The easy generator setup could not be written to %1.")
                                      .arg(QDir::toNativeSeparators(sPath))
                                  + QLatin1Char('\n') + sCause,
                              QMessageBox::Ok);
        return false;
    }
    return true;
}

void QVX_DlgSignalGenerator::vLoadSetup(const QString& sPath, bool bApplyInUse)
{
    qInfo().noquote() << "Easy-generator setup" << sPath
                      << (bApplyInUse ? "(apply in use)" : "(signals kept by the project)");
    QSettings oFile(sPath, QSettings::IniFormat);
    vCreateChannelTabs();

    // A missing base frequency reads as 0, which the next generation
    // refuses; a given one is kept within the box's range.
    bool bOk = false;
    double dBase = oFile.value(QStringLiteral("BaseFrequency"), 0.0).toDouble(&bOk);
    if (!bOk || !std::isfinite(dBase) || dBase < 0.0)
        dBase = 0.0;
    if (oFile.contains(QStringLiteral("BaseFrequency")))
        dBase = std::clamp(dBase, m_poClkComboSpinBoxBase->dGetMinimum(),
                           std::max(m_poClkComboSpinBoxBase->dGetMinimum(), m_poClkComboSpinBoxBase->dGetMaximum()));
    m_poClkComboSpinBoxBase->slSetClockValue(dBase);
    slBaseFrequencyChanged(m_poClkComboSpinBoxBase->dGetValue());
    m_poCheckBoxEnableDigitalBits->setChecked(oFile.value(QStringLiteral("DigitalBits"), false).toBool());
    for (size_t j = 0; j < m_vpoPages.size(); ++j)
        m_vpoPages[j]->vReadSetup(&oFile, static_cast<int>(j));

    // The odd output of a pair driven from its even partner stays off.
    for (size_t j = 0; j + 1 < m_vpoPages.size(); j += 2) {
        const QVX_DlgSignalGeneratorWaveformSetup* poPage = m_vpoPages[j];
        const OUTPUT_TYPE eType = poPage->eGetOutputType();
        if (poPage->poGetChannel() && poPage->poGetChannel()->poGetPairedChannel() &&
            (eType == OUTPUT_DIFFERENTIAL || eType == OUTPUT_DOUBLE))
            m_poTabWidget->setTabEnabled(static_cast<int>(j + 1), false);
    }

    vSetPagesEditable(!m_poButtonStartStop->isChecked());
    const QString sTitle = windowTitle();
    setWindowTitle(sTitle.left(sTitle.indexOf(QLatin1Char('['))) + QLatin1Char('[') + QFileInfo(sPath).fileName() +
                   QLatin1Char(']'));

    if (bApplyInUse && oFile.value(QStringLiteral("InUse"), false).toBool())
        // Assigned once the thread has written the signals; no start.
        vRequestGeneration(Purpose::kApply);
}

void QVX_DlgSignalGenerator::slStoreSetup()
{
    QString sPath = QFileDialog::getSaveFileName(this, tr("Choose a filename to save easy generator setup"),
                                                 m_poSettings->sGetSetupDir(), tr(kFilter));
    if (sPath.isEmpty())
        return;
    // The chooser keeps a name typed without the extension as it is; the
    // load chooser would then not list the file.
    if (!sPath.endsWith(QLatin1String(kSuffix)))
        sPath += QLatin1String(kSuffix);
    vStoreSetup(sPath);
}

void QVX_DlgSignalGenerator::slRestoreSetup()
{
    const QString sPath = QFileDialog::getOpenFileName(this, tr("Select easy generator setup to load"),
                                                       m_poSettings->sGetSetupDir(), tr(kFilter));
    if (!sPath.isEmpty())
        vLoadSetup(sPath, false);
}

void QVX_DlgSignalGenerator::slCopySettingsToOtherChannels()
{
    const int n = m_poTabWidget->currentIndex();
    if (n < 0 || n >= static_cast<int>(m_vpoPages.size()))
        return;
    QTemporaryFile oTemp;
    if (!oTemp.open())
        return;
    const QString sPath = oTemp.fileName();
    oTemp.close();
    {
        QSettings oKeys(sPath, QSettings::IniFormat);
        const QVX_DlgSignalGeneratorWaveformSetup* poSource = m_vpoPages[static_cast<size_t>(n)];
        poSource->vWriteSetup(&oKeys, n);
        oKeys.sync();
        // With pairs driven from their even output, only the even pages
        // take the settings over.
        size_t s = 1;
        const OUTPUT_TYPE eType = poSource->eGetOutputType();
        if ((eType == OUTPUT_DIFFERENTIAL || eType == OUTPUT_DOUBLE) && poSource->poGetChannel() &&
            !poSource->poGetChannel()->bIsOutputFeature9())
            s = 2;
        for (size_t j = 0; j < m_vpoPages.size(); j += s)
            if (static_cast<int>(j) != n)
                m_vpoPages[j]->vReadSetup(&oKeys, n);
    }
    // QTemporaryFile removes its file when it goes.
}
