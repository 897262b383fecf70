// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgaveragesignal.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "calculation/calcgroupentry.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_channel.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobaveragesignal.h"
#include "widgets/choosers/qvx_lineeditdefaulttext.h"
#include "settings/qvx_settings.h"

namespace {
QGroupBox* poNewGroup(const QString& sTitle, const char* pszName, QWidget* poParent)
{
    auto* poGroup = new QGroupBox(sTitle, poParent);
    poGroup->setObjectName(QLatin1String(pszName));
    return poGroup;
}
}  // namespace

QVX_DlgAverageSignal::QVX_DlgAverageSignal(bool bEditable, const QString& sTitle, QWidget* poParent)
    : QVX_Dialog(poParent), m_bEditable(bEditable)
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_sFolder = m_poSettings->sGetCalcDir();
    setObjectName(QStringLiteral("DlgAverageSignal"));
    setSizeGripEnabled(true);
    setModal(true);

    auto* poLayout = new QVBoxLayout(this);
    m_poChannelProperties = new QVX_DlgCalcChannelProperties(this);
    m_poChannelProperties->setObjectName(QStringLiteral("poDlgCalcChannelProperties"));
    poLayout->addWidget(m_poChannelProperties);

    m_poSplitter = new QSplitter(Qt::Horizontal, this);
    m_poSplitter->setObjectName(QStringLiteral("poSplitter"));
    m_poSplitter->setChildrenCollapsible(false);
    poLayout->addWidget(m_poSplitter, 1);
    m_poGroupSource = poNewGroup(QString(), "poGroupSource", m_poSplitter);
    auto* poSourceLayout = new QVBoxLayout(m_poGroupSource);
    poSourceLayout->setSpacing(2);
    poSourceLayout->setContentsMargins(2, 2, 2, 2);
    m_poChannels = new QVX_DlgCheckedChannelList(m_poGroupSource);
    m_poChannels->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poSourceLayout->addWidget(m_poChannels);

    auto* poColumn = new QWidget(m_poSplitter);
    poColumn->setObjectName(QStringLiteral("poSettingsColumn"));
    auto* poColumnLayout = new QVBoxLayout(poColumn);
    poColumnLayout->setContentsMargins(0, 0, 0, 0);

    m_poGroupChName = poNewGroup(tr("Average Channel Name"), "poGroupChName", poColumn);
    m_poChName = new QVX_LineEditDefaultText(m_poGroupChName);
    m_poChName->setObjectName(QStringLiteral("poLineEditChName"));
    m_poChName->setToolTip(tr("Give a name to the resulting signal. This channel name is used throughout Quvex when "
                              "showing this signal or using this signal for calculations"));
    (new QVBoxLayout(m_poGroupChName))->addWidget(m_poChName);
    poColumnLayout->addWidget(m_poGroupChName);

    auto* poGroupCount = poNewGroup(tr("Count"), "poGroupCount", poColumn);
    m_poCount = new QSpinBox(poGroupCount);
    m_poCount->setObjectName(QStringLiteral("poSpinBoxCount"));
    m_poCount->setRange(1, int(QVX_JobAverageSignal::kMaxCount));
    m_poCount->setToolTip(tr("Number of signals to be averaged"));
    (new QVBoxLayout(poGroupCount))->addWidget(m_poCount);
    poColumnLayout->addWidget(poGroupCount);

    auto* poGroupUpdate = poNewGroup(tr("Update"), "poGroupUpdate", poColumn);
    m_poUpdate = new QSpinBox(poGroupUpdate);
    m_poUpdate->setObjectName(QStringLiteral("poSpinBoxUpdate"));
    m_poUpdate->setRange(0, int(QVX_JobAverageSignal::kMaxCount));
    m_poUpdate->setSpecialValueText(tr("At end of average"));
    m_poUpdate->setToolTip(tr("Update of display all xxx measurings (0=end of average)"));
    (new QVBoxLayout(poGroupUpdate))->addWidget(m_poUpdate);
    poColumnLayout->addWidget(poGroupUpdate);

    m_poAddToDisplays = new QCheckBox(tr("Add to displays"), poColumn);
    m_poAddToDisplays->setObjectName(QStringLiteral("poCheckBoxAddToDisp"));
    m_poAddToDisplays->setChecked(true);
    m_poAddToDisplays->setToolTip(tr("Adds calculated signals to displays"));
    poColumnLayout->addWidget(m_poAddToDisplays);

    auto* poGroupFolder = poNewGroup(tr("Average Destination Path"), "poGroupFolder", poColumn);
    auto* poFolderLayout = new QVBoxLayout(poGroupFolder);
    m_poCache = new QRadioButton(tr("Store to cache if possible (tmp file otherwise)"), poGroupFolder);
    m_poCache->setObjectName(QStringLiteral("poRadioButtonCache"));
    m_poCache->setChecked(true);
    m_poFile = new QRadioButton(tr("Store always to file"), poGroupFolder);
    m_poFile->setObjectName(QStringLiteral("poRadioButtonFile"));
    poFolderLayout->addWidget(m_poCache);
    poFolderLayout->addWidget(m_poFile);
    auto* poPathRow = new QHBoxLayout;
    poPathRow->addSpacing(20);
    m_poGroupFileName = poNewGroup(tr("Path name"), "poGroupBoxFileName", poGroupFolder);
    m_poGroupFileName->setEnabled(false);
    auto* poFileRow = new QHBoxLayout(m_poGroupFileName);
    m_poPath = new QLineEdit(m_poGroupFileName);
    m_poPath->setObjectName(QStringLiteral("poLineEditPath"));
    m_poPath->setToolTip(tr("Folder to which averaged signals are written"));
    m_poPathButton = new QPushButton(QStringLiteral("..."), m_poGroupFileName);
    m_poPathButton->setObjectName(QStringLiteral("poButtonPath"));
    m_poPathButton->setFixedSize(22, 20);
    m_poPathButton->setAutoDefault(false);
    m_poPathButton->setToolTip(tr("Click button to select destination folder"));
    poFileRow->addWidget(m_poPath);
    poFileRow->addWidget(m_poPathButton);
    poPathRow->addWidget(m_poGroupFileName);
    poFolderLayout->addLayout(poPathRow);
    m_poAutoStore = new QCheckBox(tr("Autostore"), poGroupFolder);
    m_poAutoStore->setObjectName(QStringLiteral("poCheckBoxAutoStore"));
    m_poAutoStore->setEnabled(false);
    poFolderLayout->addWidget(m_poAutoStore);
    poColumnLayout->addWidget(poGroupFolder);
    poColumnLayout->addStretch(1);

    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("poButtonBox"));
    m_poOk = poButtons->button(QDialogButtonBox::Ok);
    m_poOk->setObjectName(QStringLiteral("poButtonStart"));
    m_poOk->setText(tr("Start"));
    poButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("poButtonCancel"));
    poLayout->addWidget(poButtons);

    m_sGroupTitle = m_poGroupChName->title();
    m_sAutomatic = tr("(automatically)");

    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgAverageSignal::slButtonOk);
    connect(m_poPathButton, &QPushButton::clicked, this, &QVX_DlgAverageSignal::slSelectPath);
    connect(m_poChannels, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgAverageSignal::slEnableOKButton);
    connect(m_poFile, &QRadioButton::toggled, m_poGroupFileName, &QWidget::setEnabled);
    connect(m_poFile, &QRadioButton::toggled, m_poAutoStore, &QWidget::setEnabled);
    connect(m_poCount, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgAverageSignal::slSetMaxUpdate);
    connect(m_poChName, &QVX_LineEditDefaultText::sigDefaultModeSet, this,
            &QVX_DlgAverageSignal::slSetDestChNameDefault);
    connect(m_poChannelProperties, &QVX_DlgCalcChannelProperties::sigChNameChanged, this,
            &QVX_DlgAverageSignal::sigChNameChanged);
    connect(m_poChannelProperties, &QVX_DlgCalcChannelProperties::sigChColorChanged, this,
            &QVX_DlgAverageSignal::sigChColorChanged);
    connect(m_poChannelProperties, &QVX_DlgCalcChannelProperties::sigSetCustomUnit, this,
            &QVX_DlgAverageSignal::sigSetCustomUnit);

    m_poOk->setEnabled(false);
    m_poPath->setText(m_sFolder);
    m_poChName->setEnabled(bEditable);
    m_poAddToDisplays->setEnabled(bEditable);
    m_poPathButton->setEnabled(bEditable);
    setWindowTitle(sTitle);
    m_poSplitter->setSizes({120});
    resize(sizeHint().expandedTo(QSize(452, 424)));
    sHelpDocument = QStringLiteral("setupcalcaverage.html");
}

QVX_DlgAverageSignal::~QVX_DlgAverageSignal() = default;

void QVX_DlgAverageSignal::vSetAddToDisplays(bool* pbAddToDisplays)
{
    m_pbAddToDisplays = pbAddToDisplays;
}

void QVX_DlgAverageSignal::vSetDestChName(QString* psName)
{
    m_psName = psName;
    m_poChName->slSetDefaultText(tr("Click here to set name manually"));
    m_poChName->setDefaultMode(true);
}

void QVX_DlgAverageSignal::vSetCount(uint32_t* pdwCount)
{
    m_pdwCount = pdwCount;
    if (pdwCount)
        m_poCount->setValue(int(qMin<uint32_t>(*pdwCount, QVX_JobAverageSignal::kMaxCount)));
    // The cap follows the count also when the value did not change.
    slSetMaxUpdate(m_poCount->value());
}

void QVX_DlgAverageSignal::vSetUpdate(uint32_t* pdwUpdate)
{
    m_pdwUpdate = pdwUpdate;
    if (pdwUpdate)
        m_poUpdate->setValue(int(qMin<uint32_t>(*pdwUpdate, QVX_JobAverageSignal::kMaxCount)));
}

void QVX_DlgAverageSignal::vSetUseTmpFile(bool* pbUseTmpFile)
{
    m_pbUseTmpFile = pbUseTmpFile;
    if (!pbUseTmpFile)
        return;
    m_poCache->setChecked(*pbUseTmpFile);
    m_poFile->setChecked(!*pbUseTmpFile);
}

void QVX_DlgAverageSignal::vSetAutoStore(bool* pbAutoStore)
{
    m_pbAutoStore = pbAutoStore;
    if (pbAutoStore)
        m_poAutoStore->setChecked(*pbAutoStore);
}

void QVX_DlgAverageSignal::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                            std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSources = pvpoSelected;
    m_poChannels->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    slEnableOKButton();
}

void QVX_DlgAverageSignal::vSetJobRunning(bool bRunning)
{
    if (!bRunning)
    {
        m_poOk->setText(tr("Start"));
        m_poChannelProperties->hide();
        return;
    }
    m_poOk->setText(tr("Ok"));
    m_poGroupSource->hide();
    m_poGroupChName->hide();
    m_poChannelProperties->vSetFileChannelsOf(m_pvpoSources);
    m_poChannelProperties->show();
}

void QVX_DlgAverageSignal::slEnableOKButton()
{
    m_poOk->setEnabled(m_pvpoSources && !m_pvpoSources->empty());
}

void QVX_DlgAverageSignal::slSetMaxUpdate(int lMaximum)
{
    m_poUpdate->setMaximum(lMaximum);
}

void QVX_DlgAverageSignal::slSetDestChNameDefault(bool bState)
{
    m_poGroupChName->setTitle(bState ? m_sGroupTitle + QLatin1Char(' ') + m_sAutomatic : m_sGroupTitle);
}

void QVX_DlgAverageSignal::slSelectPath()
{
    const QString sStart = QFileInfo(m_poSettings->sGetDataFilePath()).path();
    QString sFolder = QFileDialog::getExistingDirectory(this, tr("Open Directory"), sStart,
                                                        QFileDialog::ShowDirsOnly |
                                                            QFileDialog::DontResolveSymlinks);
    if (sFolder.isEmpty())
        return;
    if (!sFolder.endsWith(QLatin1Char('/')))
        sFolder += QLatin1Char('/');
    m_sFolder = sFolder;
    m_poPath->setText(sFolder);
    m_bFolderChosen = true;
}

void QVX_DlgAverageSignal::slButtonOk()
{
    // Edited properties of running results are applied first; then only
    // the dialog's own fields decide whether anything changed.
    const bool bPropertiesShown = !m_poChannelProperties->isHidden();
    if (bPropertiesShown)
        m_poChannelProperties->vApplySettings();
    bool bChanged = !bPropertiesShown;
    auto vWrite = [&bChanged](auto* pField, auto value) {
        if (pField && *pField != value)
        {
            *pField = value;
            bChanged = true;
        }
    };
    vWrite(m_pdwCount, uint32_t(m_poCount->value()));
    vWrite(m_pdwUpdate, uint32_t(m_poUpdate->value()));
    if (m_pbAddToDisplays)
        *m_pbAddToDisplays = m_poAddToDisplays->isChecked();
    vWrite(m_pbUseTmpFile, m_poCache->isChecked());
    vWrite(m_pbAutoStore, m_poAutoStore->isChecked());
    // A name field the user could not edit (a job that has run, or runs,
    // with the field hidden) leaves the job's name alone rather than
    // clearing it through its default mode.
    if (m_bEditable && !m_poGroupChName->isHidden())
        vWrite(m_psName, m_poChName->bIsDefaultMode() ? QString() : m_poChName->text());
    // Only a folder picked with the button is taken over, not a typed one.
    if (m_bFolderChosen)
        m_poSettings->vSetCalcDir(m_poPath->text());
    done(bChanged ? QDialog::Accepted : QDialog::Rejected);
}

void QVX_DlgAverageSignal::showEvent(QShowEvent* poEvent)
{
    m_poOk->setFocus(Qt::OtherFocusReason);
    QVX_Dialog::showEvent(poEvent);
}

bool QVX_DlgAverageSignal::bRunForJob(QVX_JobAverageSignal* poJob, CalcGroupEntry* poGroup)
{
    // The count and update the result channels share (10 and 0 when they
    // differ or there are none yet).
    if (!poJob->roGetPairing().isEmpty())
    {
        uint32_t dwCount = poJob->dwGetAverageCount();
        uint32_t dwUpdate = poJob->dwGetAverageUpdate();
        poJob->vGetChannelAverageSettings(dwCount, dwUpdate);
        poJob->vSetAverageCount(dwCount);
        poJob->vSetAverageUpdate(dwUpdate);
    }
    const bool bNew = poJob->bIsNewJob();
    QVX_DlgAverageSignal oDialog(bNew, QVX_JobAverageSignal::tr("Average Signal"));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    std::vector<QVX_Channel*> vpoAvailable;
    if (bNew)
    {
        vpoAvailable = poSettings->oGetAnalogChannels(true);
        for (QVX_FileAIChannel* poChannel : poSettings->oGetFFTChannels())
            vpoAvailable.push_back(poChannel);
        for (QVX_FileAIChannel* poChannel : poSettings->oGetHistogramChannels())
            vpoAvailable.push_back(poChannel);
    }
    else
    {
        vpoAvailable = poSettings->oGetAveragedChannels();
    }
    // Without a request (a job opened again from its results) the dialog
    // shows and edits the job's existing result channels.
    std::vector<QVX_Channel*> vpoOwnSelection;
    if (!poGroup)
        for (QVX_Channel* poSource : poJob->vpoGetSources())
            if (poSource)
                if (QVX_Channel* poResult = poJob->poResultOf(poSource->lGetChID()))
                    vpoOwnSelection.push_back(poResult);
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwnSelection;
    oDialog.vSetChannelLists(vpoAvailable, pvpoSelected, poSettings->m_bChannelListSelectable);
    oDialog.vSetAddToDisplays(poJob->pbAddToDisplaysFlag());
    oDialog.vSetDestChName(poJob->psResultName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCount(poJob->pdwAverageCount());
    oDialog.vSetUpdate(poJob->pdwAverageUpdate());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    connect(&oDialog, &QVX_DlgAverageSignal::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgAverageSignal::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgAverageSignal::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    poJob->vSetRecalculate(true);
    return true;
}

void QVX_DlgAverageSignal::vRegister()
{
    QVX_JobAverageSignal::vSetSettingsDialog(&QVX_DlgAverageSignal::bRunForJob);
}
