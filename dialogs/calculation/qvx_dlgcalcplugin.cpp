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
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "calculation/jobs/qvx_pluginlibrary.h"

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
    if (lCount == 1)
        return QStringList(sBase.left(31));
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
    // The plug-in's part goes above the destination rows of the form area,
    // whose layout the base already set: the banner across, then the
    // sources beside the settings and the result names.
    auto* poFormLayout = static_cast<QBoxLayout*>(poGetFormArea()->layout());
    auto* poColumns = new QHBoxLayout();
    poColumns->setContentsMargins(0, 0, 0, 0);
    poFormLayout->insertLayout(0, poColumns, 1);
    if (roProperties.pbyBanner && roProperties.lBannerSize > 0 && roProperties.lBannerSize <= kMaxImageBytes) {
        QPixmap oBanner;
        if (oBanner.loadFromData(roProperties.pbyBanner, static_cast<uint>(roProperties.lBannerSize))) {
            auto* poBanner = new QLabel(poGetFormArea());
            poBanner->setObjectName(QStringLiteral("poBanner"));
            poBanner->setPixmap(oBanner);
            poFormLayout->insertWidget(0, poBanner);
        }
    }
    auto* poSourceColumn = new QVBoxLayout();
    auto* poSourceLabel = new QLabel(tr("Source Channels:"), poGetFormArea());
    poSourceLabel->setObjectName(QStringLiteral("poLabelSourceChannels"));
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
    auto* poLayout = new QVBoxLayout();
    poLayout->setContentsMargins(0, 0, 0, 0);
    poColumns->addLayout(poLayout, 1);

    auto* poGroup = new QGroupBox(tr("Settings"), poGetFormArea());
    poGroup->setObjectName(QStringLiteral("poSettingsGroup"));
    auto* poForm = new QFormLayout(poGroup);
    for (int32_t i = 0; i < m_lCount; ++i) {
        const PlugInCustomSetting& roSetting = m_poSettings[i];
        QWidget* poEditor = nullptr;
        const QString sName = QVX_PlugInLibrary::sFromPlugInText(roSetting.pszName, 256);
        switch (roSetting.dwKind) {
        case QVX_PLUGIN_SETTING_INT: {
            auto* poSpin = new QSpinBox(poGroup);
            poSpin->setRange(lToInt(roSetting.dMinimum), lToInt(roSetting.dMaximum));
            poSpin->setSingleStep(qMax(1, lToInt(roSetting.dStep)));
            poSpin->setValue(lToInt(roSetting.dValueDefault));
            poEditor = poSpin;
            break;
        }
        case QVX_PLUGIN_SETTING_DOUBLE: {
            auto* poSpin = new QDoubleSpinBox(poGroup);
            poSpin->setDecimals(QVX_PlugInLibrary::lGetStepDecimals(roSetting.dStep));
            poSpin->setRange(roSetting.dMinimum, roSetting.dMaximum);
            poSpin->setSingleStep(roSetting.dStep);
            poSpin->setValue(roSetting.dValueDefault);
            poEditor = poSpin;
            break;
        }
        case QVX_PLUGIN_SETTING_TEXT: {
            auto* poEdit = new QLineEdit(QVX_PlugInLibrary::sFromPlugInText(roSetting.pszTextDefault), poGroup);
            poEditor = poEdit;
            break;
        }
        case QVX_PLUGIN_SETTING_BOOL: {
            auto* poCheck = new QCheckBox(poGroup);
            poCheck->setChecked(roSetting.byStateDefault != 0);
            poEditor = poCheck;
            break;
        }
        case QVX_PLUGIN_SETTING_CHOICE: {
            auto* poCombo = new QComboBox(poGroup);
            const uint32_t dwChoices = QVX_PlugInLibrary::dwGetChoiceCount(roSetting);
            for (uint32_t c = 0; c < dwChoices; ++c)
                poCombo->addItem(QVX_PlugInLibrary::sFromPlugInText(roSetting.apszChoices[c], 256));
            if (roSetting.dwIndexDefault < dwChoices)
                poCombo->setCurrentIndex(static_cast<int>(roSetting.dwIndexDefault));
            poEditor = poCombo;
            break;
        }
        default:
            break;
        }
        m_lpoEditors.append(poEditor);
        if (!poEditor)
            continue;
        poEditor->setObjectName(sName);
        auto* poLabel = new QLabel(sName + QStringLiteral(": "), poGroup);
        const QString sTip = QVX_PlugInLibrary::sFromPlugInText(roSetting.pszToolTip);
        if (!sTip.isEmpty()) {
            poLabel->setToolTip(sTip);
            poEditor->setToolTip(sTip);
        }
        poForm->addRow(poLabel, poEditor);
    }
    poLayout->addWidget(poGroup);

    // Only the counts are kept: the texts and images belong to the plug-in.
    m_oProperties.lMode = roProperties.lMode;
    m_oProperties.lFixedResultCount = roProperties.lFixedResultCount;
    m_oProperties.lResultsPerSource = roProperties.lResultsPerSource;
    m_oProperties.lMinSources = roProperties.lMinSources;
    m_oProperties.lMaxSources = roProperties.lMaxSources;
    m_sBaseName = QVX_PlugInLibrary::sFromPlugInText(roProperties.pszBaseName, 256);
    if (m_sBaseName.isEmpty())
        m_sBaseName = QStringLiteral("Calc_") + sPlugInName;
    m_poNames = new QListWidget(poGetFormArea());
    m_poNames->setObjectName(QStringLiteral("poResultNames"));
    poLayout->addWidget(m_poNames);

    // The result names are listed instead of a base name to edit.
    poGetDestWidget()->vShowDestChName(false);
    if (m_oProperties.lMode == QVX_PLUGIN_MODE_NO_RESULTS) {
        m_poNames->hide();
        poGetDestWidget()->hide();
        QVX_DlgSignalCalcBase::vSetAddToDisplays(nullptr);
    }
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
    if (m_oProperties.lMode != QVX_PLUGIN_MODE_NO_RESULTS)
        m_poNames->setVisible(!m_lsResultNames.isEmpty());
    // The least number is unsigned to the plug-in: a negative one is never
    // reached.
    const bool bEnough = uint32_t(lSources) >= uint32_t(m_oProperties.lMinSources);
    poGetOkButton()->setEnabled(m_bSetupOk && bEnough);
}

QVX_DlgCalcPlugIn::~QVX_DlgCalcPlugIn() = default;

void QVX_DlgCalcPlugIn::slStartButton()
{
    m_lbaTexts.clear();
    for (int32_t i = 0; i < m_lCount && i < m_lpoEditors.size(); ++i) {
        PlugInCustomSetting& roSetting = m_poSettings[i];
        QWidget* poEditor = m_lpoEditors.at(i);
        if (!poEditor)
            continue;
        switch (roSetting.dwKind) {
        case QVX_PLUGIN_SETTING_INT:
            roSetting.dValueResult = static_cast<QSpinBox*>(poEditor)->value();
            break;
        case QVX_PLUGIN_SETTING_DOUBLE:
            roSetting.dValueResult = static_cast<QDoubleSpinBox*>(poEditor)->value();
            break;
        case QVX_PLUGIN_SETTING_TEXT:
            m_lbaTexts.append(static_cast<QLineEdit*>(poEditor)->text().toUtf8());
            roSetting.pszTextResult = m_lbaTexts.last().data();
            break;
        case QVX_PLUGIN_SETTING_BOOL:
            roSetting.byStateResult = static_cast<QCheckBox*>(poEditor)->isChecked() ? 1 : 0;
            break;
        case QVX_PLUGIN_SETTING_CHOICE:
            roSetting.dwIndexResult = static_cast<uint32_t>(qMax(0, static_cast<QComboBox*>(poEditor)->currentIndex()));
            break;
        default:
            break;
        }
    }
    QVX_DlgSignalCalcBase::slStartButton();
}
