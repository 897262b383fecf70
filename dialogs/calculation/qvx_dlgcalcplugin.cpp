// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcplugin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

namespace {
// Banner data beyond this is not decoded.
constexpr int32_t kMaxImageBytes = 16 * 1024 * 1024;

int32_t lToInt(double dValue)
{
    if (!std::isfinite(dValue))
        return 0;
    return static_cast<int32_t>(qBound(double(INT_MIN), std::trunc(dValue), double(INT_MAX)));
}
} // namespace

QString QVX_DlgCalcPlugIn::sMakeTitle(const QString& sPlugInName, double dVersion)
{
    if (dVersion > 0.0)
        return sPlugInName + QStringLiteral(" v") + QString::number(dVersion, 'f', 2);
    return sPlugInName;
}

QStringList QVX_DlgCalcPlugIn::lsMakeResultNames(const QString& sBase, int32_t lCount)
{
    QStringList lsNames;
    if (lCount <= 0)
        return lsNames;
    // A single result takes the base as the plug-in gave it.
    if (lCount == 1)
        return QStringList(sBase);
    const int lDigits = lCount < 10 ? 1 : lCount < 100 ? 2 : 3;
    const QString sCut = sBase.left(31 - 1 - lDigits);
    for (int32_t i = 0; i < lCount; ++i)
        lsNames << sCut + QLatin1Char('_') + QStringLiteral("%1").arg(i, lDigits, 10, QLatin1Char('0'));
    return lsNames;
}

QVX_DlgCalcPlugIn::QVX_DlgCalcPlugIn(const QString& sPlugInName, const PlugInProperties& roProperties,
                                     PlugInCustomSetting* poSettings, int32_t lCount, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sMakeTitle(sPlugInName, roProperties.dVersion), poParent), m_poSettings(poSettings),
      m_lCount(poSettings ? qBound(0, lCount, int32_t(QVX_PLUGIN_MAX_CUSTOM_SETTINGS)) : 0)
{
    setObjectName(QStringLiteral("QVX_DlgCalcPlugIn"));
    resize(700, 400);
    const bool bNoResults = roProperties.lMode == QVX_PLUGIN_MODE_NO_RESULTS;
    // The banner across the top, then three columns: the sources, the
    // results with their destination and the common settings, the
    // plug-in's own settings.
    auto* poFormLayout = static_cast<QBoxLayout*>(poGetFormArea()->layout());
    m_poBanner = new QLabel(poGetFormArea());
    m_poBanner->setObjectName(QStringLiteral("poLabelBanner"));
    m_poBanner->setFixedHeight(80);
    poFormLayout->insertWidget(0, m_poBanner);
    vShowBanner(roProperties.pbyBanner, roProperties.lBannerSize);
    auto* poColumns = new QHBoxLayout();
    poColumns->setContentsMargins(0, 0, 0, 0);
    poFormLayout->insertLayout(1, poColumns, 1);

    QFont oLabelFont = font();
    oLabelFont.setPointSize(10);
    oLabelFont.setBold(false);
    auto* poSourceColumn = new QVBoxLayout();
    auto* poSourceLabel = new QLabel(tr("Source Channels:"), poGetFormArea());
    poSourceLabel->setObjectName(QStringLiteral("poLabelSourceChannels"));
    poSourceLabel->setFont(oLabelFont);
    poSourceColumn->addWidget(poSourceLabel);
    m_poChannelList = new QVX_DlgCheckedChannelList(poGetFormArea());
    m_poChannelList->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    m_poChannelList->setMinimumWidth(200);
    m_poChannelList->setMaximumWidth(250);
    // Set before the lists are handed over: a longer preset selection is
    // cut to it there.
    m_poChannelList->dwMaxChannels = uint32_t(QVX_PlugInLibrary::lGetMaxSources(roProperties));
    poSourceColumn->addWidget(m_poChannelList, 1);
    poColumns->addLayout(poSourceColumn);

    auto* poMiddle = new QVBoxLayout();
    auto* poDestLabel = new QLabel(tr("Destination Channels:"), poGetFormArea());
    poDestLabel->setObjectName(QStringLiteral("poLabelDestChannels"));
    poDestLabel->setFont(oLabelFont);
    poMiddle->addWidget(poDestLabel);
    m_poNames = new QListWidget(poGetFormArea());
    m_poNames->setObjectName(QStringLiteral("poListWidgetDestCh"));
    m_poNames->setMinimumWidth(200);
    poMiddle->addWidget(m_poNames, 1);
    auto* poGroupDest = new QGroupBox(poGetFormArea());
    poGroupDest->setObjectName(QStringLiteral("poGroupDest"));
    auto* poDestLayout = new QVBoxLayout(poGroupDest);
    poDestLayout->setSpacing(2);
    poDestLayout->setContentsMargins(2, 2, 2, 2);
    poFormLayout->removeWidget(poGetDestWidget());
    poDestLayout->addWidget(poGetDestWidget());
    poMiddle->addWidget(poGroupDest);
    if (bNoResults) {
        poDestLabel->hide();
        m_poNames->hide();
        poGroupDest->hide();
        poMiddle->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }
    layout()->removeWidget(poGetCommonSettings());
    poMiddle->addWidget(poGetCommonSettings());
    poColumns->addLayout(poMiddle, 1);

    auto* poGroup = new QGroupBox(tr("Settings"), poGetFormArea());
    poGroup->setObjectName(QStringLiteral("poGroupSettings"));
    auto* poGroupLayout = new QVBoxLayout(poGroup);
    poGroupLayout->setContentsMargins(0, 0, 0, 0);
    auto* poScroll = new QScrollArea(poGroup);
    poScroll->setObjectName(QStringLiteral("poScrollAreaSettings"));
    poScroll->setMinimumWidth(200);
    poScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    poScroll->setWidgetResizable(true);
    auto* poContent = new QWidget();
    poContent->setObjectName(QStringLiteral("poScrollAreaSettingsContent"));
    poScroll->setWidget(poContent);
    poGroupLayout->addWidget(poScroll);
    poColumns->addWidget(poGroup, 1);
    vCreateSettingRows(poContent);
    if (m_lCount == 0) {
        poGroup->hide();
        poScroll->hide();
    }

    // Only the counts are kept: the texts and images belong to the plug-in.
    m_oProperties.lMode = roProperties.lMode;
    m_oProperties.lFixedResultCount = roProperties.lFixedResultCount;
    m_oProperties.lResultsPerSource = roProperties.lResultsPerSource;
    m_oProperties.lMinSources = roProperties.lMinSources;
    m_oProperties.lMaxSources = roProperties.lMaxSources;
    m_sBaseName = QVX_PlugInLibrary::sFromPlugInText(roProperties.pszBaseName, 256);
    if (m_sBaseName.isEmpty())
        m_sBaseName = QStringLiteral("Calc_") + sPlugInName;

    // The result names are listed instead of a base name to edit.
    poGetDestWidget()->vShowDestChName(false);
    if (bNoResults)
        QVX_DlgSignalCalcBase::vSetAddToDisplays(nullptr);
    // The base enables "Start" on a complete common setting alone; here the
    // number of sources counts too.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcPlugIn::slUpdateGui);
    slUpdateGui();
}

void QVX_DlgCalcPlugIn::vShowBanner(const uint8_t* pbyData, int32_t lSize)
{
    QImage oImage;
    // Only the bytes the plug-in names are read, and a size beyond any
    // banner is not trusted at all.
    if (!pbyData || lSize <= 0 || lSize > kMaxImageBytes ||
        !oImage.loadFromData(pbyData, lSize) || oImage.isNull()) {
        m_poBanner->hide();
        return;
    }
    m_poBanner->setPixmap(QPixmap::fromImage(oImage));
    // The area right of the picture takes the colour of its right edge.
    qint64 llRed = 0;
    qint64 llGreen = 0;
    qint64 llBlue = 0;
    const int iX = oImage.width() - 1;
    for (int y = 0; y < oImage.height(); ++y) {
        const QRgb rgb = oImage.pixel(iX, y);
        llRed += qRed(rgb);
        llGreen += qGreen(rgb);
        llBlue += qBlue(rgb);
    }
    const int iHeight = oImage.height();
    const QColor oEdge(int(llRed / iHeight), int(llGreen / iHeight), int(llBlue / iHeight));
    m_poBanner->setStyleSheet(QStringLiteral("background-color:") + oEdge.name());
}

void QVX_DlgCalcPlugIn::vCreateSettingRows(QWidget* poContent)
{
    m_mapInputs.clear();
    auto* poRows = new QVBoxLayout(poContent);
    for (int32_t i = 0; i < m_lCount; ++i) {
        const PlugInCustomSetting& roSetting = m_poSettings[i];
        QWidget* poEditor = nullptr;
        bool bSpacer = false;
        const QString sName = QVX_PlugInLibrary::sFromPlugInText(roSetting.pszName, 256);
        switch (roSetting.dwKind) {
        case QVX_PLUGIN_SETTING_INT: {
            auto* poSpin = new QSpinBox(poContent);
            poSpin->setMinimumWidth(100);
            poSpin->setRange(lToInt(roSetting.dMinimum), lToInt(roSetting.dMaximum));
            poSpin->setSingleStep(lToInt(roSetting.dStep));
            poSpin->setValue(lToInt(roSetting.dValueDefault));
            poEditor = poSpin;
            bSpacer = true;
            break;
        }
        case QVX_PLUGIN_SETTING_DOUBLE: {
            auto* poSpin = new QDoubleSpinBox(poContent);
            poSpin->setMinimumWidth(100);
            // A step without fractional digits keeps the default two.
            const int iDecimals = QVX_PlugInLibrary::lGetStepDecimals(roSetting.dStep);
            if (iDecimals > 0)
                poSpin->setDecimals(iDecimals);
            poSpin->setRange(roSetting.dMinimum, roSetting.dMaximum);
            poSpin->setSingleStep(roSetting.dStep);
            poSpin->setValue(roSetting.dValueDefault);
            poEditor = poSpin;
            bSpacer = true;
            break;
        }
        case QVX_PLUGIN_SETTING_TEXT:
            poEditor = new QLineEdit(QVX_PlugInLibrary::sFromPlugInText(roSetting.pszTextDefault), poContent);
            break;
        case QVX_PLUGIN_SETTING_BOOL: {
            auto* poCheck = new QCheckBox(poContent);
            poCheck->setChecked(roSetting.byStateDefault != 0);
            poCheck->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            poEditor = poCheck;
            break;
        }
        case QVX_PLUGIN_SETTING_CHOICE: {
            auto* poCombo = new QComboBox(poContent);
            // The record holds 64 entry pointers at most, whatever its
            // count says.
            const uint32_t dwChoices = QVX_PlugInLibrary::dwGetChoiceCount(roSetting);
            for (uint32_t c = 0; c < dwChoices; ++c)
                poCombo->addItem(QVX_PlugInLibrary::sFromPlugInText(roSetting.apszChoices[c], 256));
            poCombo->setCurrentIndex(roSetting.dwIndexDefault < dwChoices ? int(roSetting.dwIndexDefault) : -1);
            poCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            poEditor = poCombo;
            break;
        }
        default:
            break;
        }
        if (!poEditor)
            continue;
        poEditor->setObjectName(sName);
        // A name used twice: the later row is the one read back.
        m_mapInputs.insert(sName, poEditor);
        auto* poRow = new QHBoxLayout();
        auto* poLabel = new QLabel(sName + QStringLiteral(": "), poContent);
        const QString sTip = QVX_PlugInLibrary::sFromPlugInText(roSetting.pszToolTip);
        if (!sTip.isEmpty()) {
            poLabel->setToolTip(sTip);
            poEditor->setToolTip(sTip);
        }
        poRow->addWidget(poLabel);
        poRow->addWidget(poEditor);
        if (bSpacer)
            poRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        poRows->addLayout(poRow);
    }
    poRows->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

void QVX_DlgCalcPlugIn::vReadSettingRows()
{
    m_lbaTexts.clear();
    for (int32_t i = 0; i < m_lCount; ++i) {
        PlugInCustomSetting& roSetting = m_poSettings[i];
        QWidget* poEditor = m_mapInputs.value(QVX_PlugInLibrary::sFromPlugInText(roSetting.pszName, 256));
        if (!poEditor)
            continue;
        switch (roSetting.dwKind) {
        case QVX_PLUGIN_SETTING_INT:
            if (auto* poSpin = qobject_cast<QSpinBox*>(poEditor))
                roSetting.dValueResult = poSpin->value();
            break;
        case QVX_PLUGIN_SETTING_DOUBLE:
            if (auto* poSpin = qobject_cast<QDoubleSpinBox*>(poEditor))
                roSetting.dValueResult = poSpin->value();
            break;
        case QVX_PLUGIN_SETTING_TEXT:
            if (auto* poEdit = qobject_cast<QLineEdit*>(poEditor)) {
                m_lbaTexts.append(poEdit->text().toUtf8());
                roSetting.pszTextResult = m_lbaTexts.last().data();
            }
            break;
        case QVX_PLUGIN_SETTING_BOOL:
            if (auto* poCheck = qobject_cast<QCheckBox*>(poEditor))
                roSetting.byStateResult = poCheck->isChecked() ? 1 : 0;
            break;
        case QVX_PLUGIN_SETTING_CHOICE:
            if (auto* poCombo = qobject_cast<QComboBox*>(poEditor))
                roSetting.dwIndexResult = static_cast<uint32_t>(poCombo->currentIndex());
            break;
        default:
            break;
        }
    }
}

void QVX_DlgCalcPlugIn::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                         std::vector<QVX_Channel*>* pvpoSources, bool bSelectable)
{
    if (!pvpoSources)
        return;
    m_pvpoSources = pvpoSources;
    // The list announces the preset selection, which names the results.
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSources, bSelectable);
}

void QVX_DlgCalcPlugIn::vSetChannelListsDisabled(bool bDisabled)
{
    m_poChannelList->setEnabled(!bDisabled);
    m_poNames->setEnabled(!bDisabled);
}

void QVX_DlgCalcPlugIn::vSetAddToDisplays(bool* pbAddToDisplays)
{
    QVX_DlgSignalCalcBase::vSetAddToDisplays(m_oProperties.lMode == QVX_PLUGIN_MODE_NO_RESULTS ? nullptr
                                                                                            : pbAddToDisplays);
}

void QVX_DlgCalcPlugIn::showEvent(QShowEvent* poEvent)
{
    if (poGetOkButton()->isEnabled())
        poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgSignalCalcBase::showEvent(poEvent);
}

void QVX_DlgCalcPlugIn::slUpdateGui()
{
    const int32_t lSources = m_pvpoSources ? int32_t(m_pvpoSources->size()) : 0;
    m_lsResultNames = lsMakeResultNames(m_sBaseName, QVX_PlugInLibrary::lGetResultCount(m_oProperties, lSources));
    m_poNames->clear();
    m_poNames->addItems(m_lsResultNames);
    // The least number is unsigned to the plug-in: a negative one is never
    // reached.
    const bool bEnough = uint32_t(lSources) >= uint32_t(m_oProperties.lMinSources);
    poGetOkButton()->setEnabled(m_bSetupOk && bEnough);
}

QVX_DlgCalcPlugIn::~QVX_DlgCalcPlugIn() = default;

void QVX_DlgCalcPlugIn::slStartButton()
{
    vReadSettingRows();
    QVX_DlgSignalCalcBase::slStartButton();
}

bool QVX_DlgCalcPlugIn::bRunForJob(QVX_JobPlugIn* poJob, const PlugInProperties& roProperties,
                                   PlugInCustomSetting* poSettings, int32_t lCount)
{
    QVX_DlgCalcPlugIn oDialog(poJob->sGetPlugInName(), roProperties, poSettings, lCount);
    // The candidates: the analog channels; a plug-in that asks for it does
    // not get its own results (their origin text is its name) offered. A
    // job that has run keeps its sources (the list is disabled), so they
    // are what it shows.
    QVX_Settings* poAppSettings =
        poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance();
    std::vector<QVX_Channel*> vpoOffered = poJob->vpoGetSources();
    if (poAppSettings && poJob->bIsNewJob())
        vpoOffered = poAppSettings->oGetAnalogChannels(true);
    if (poJob->bIsNewJob() && (roProperties.dwFlags & QVX_PLUGIN_FLAG_HIDE_OWN_RESULTS))
        vpoOffered.erase(std::remove_if(vpoOffered.begin(), vpoOffered.end(),
                                        [poJob](QVX_Channel* poChannel) {
                                            const QVX_FileChannel* poFile =
                                                poChannel ? poChannel->poGetFileChannel() : nullptr;
                                            return poFile && poFile->sGetSourceText() == poJob->sGetPlugInName();
                                        }),
                         vpoOffered.end());
    // The dialog edits a copy, which becomes the sources once it is
    // accepted: a cancelled dialog leaves the job as it was.
    std::vector<QVX_Channel*> vpoChosen = poJob->vpoGetSources();
    QString sDest = poJob->sGetDestFilePath();
    QString sBase = poJob->sGetDestChBaseName();
    bool bUseTmp = poJob->bUseTmpFile();
    bool bAutoStore = poJob->bAutoStore();
    // Handed also when the form hides them: the dialog's confirmation takes
    // the calculation folder from the destination.
    oDialog.vSetDestPath(&sDest);
    oDialog.vSetDestChBaseName(&sBase);
    oDialog.vSetUseTmpFile(&bUseTmp);
    oDialog.vSetAutoStore(&bAutoStore);
    // Only a job that has not run yet may still put its results into the
    // displays; a plug-in without result channels has nothing to add.
    if (!poJob->bIsNewJob()) {
        poJob->vSetAddToDisplays(false);
        oDialog.vSetAddToDisplays(nullptr);
        oDialog.vSetChannelListsDisabled(true);
    } else {
        oDialog.vSetAddToDisplays(poJob->lGetMode() != QVX_PLUGIN_MODE_NO_RESULTS ? poJob->pbAddToDisplays()
                                                                                  : nullptr);
    }
    oDialog.vSetChannelLists(vpoOffered, &vpoChosen, poAppSettings && poAppSettings->m_bChannelListSelectable);
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    // Only sources that are offered stay chosen.
    if (vpoChosen.empty()) {
        QMessageBox::information(nullptr, QVX_JobPlugIn::tr("Invalid Selection"),
                                 QVX_JobPlugIn::tr("No valid source channels selected."));
        return false;
    }
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    // Queued: the job starts once the dialog's caller has taken the
    // accepted values into it, never with the ones from before the dialog.
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, poJob, &QVX_CalcJob::slStart, Qt::QueuedConnection);
    if (!poJob->bRunDialogUnlocked([&] { return oDialog.exec() == QDialog::Accepted; }))
        return false;
    if (sDest != poJob->sGetDestFilePath())
        poJob->vSetDestFilePath(sDest);
    poJob->vSetDestChBaseName(sBase);
    poJob->vSetUseTmpFile(bUseTmp);
    poJob->vSetAutoStore(bAutoStore);
    if (vpoChosen != poJob->vpoGetSources())
        poJob->vSetSourceChannels(vpoChosen);
    poJob->vSetResultNames(oDialog.lsGetResultNames());
    // The edited text settings point into the dialog's texts: they go to
    // the job with them, as the dialog ends here.
    poJob->vKeepDialogTexts(std::move(oDialog.m_lbaTexts));
    return true;
}

void QVX_DlgCalcPlugIn::vRegister()
{
    QVX_JobPlugIn::vSetSettingsDialog(&QVX_DlgCalcPlugIn::bRunForJob);
}
