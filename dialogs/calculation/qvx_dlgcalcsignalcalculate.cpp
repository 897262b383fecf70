// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsignalcalculate.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "calculation/jobs/qvx_jobcalculation.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// The logical not sign, which slStartButton puts before the name of an inverted digital input.
QChar cNot()
{
    return QChar(0x00AC);
}
}  // namespace

// The operation id is the index into the table, so the order of the entries must follow the ids: 0
// gives "ADD_", 4 "AND_" and 9 "XNOR_". An id of 10 or more gives an empty prefix, and the
// generated name then starts with the first source.
QString QVX_DlgCalcSignalCalculate::sOperationPrefix(uint32_t dwOperation)
{
    static const char* const apszPrefix[] = {"ADD_", "SUB_", "MUL_", "DIV_",  "AND_",
                                             "OR_",  "XOR_", "NAND_", "NOR_", "XNOR_"};
    return dwOperation < 10 ? QLatin1String(apszPrefix[dwOperation]) : QString();
}

// Builds the empty form: the channel properties on top, the sources beside the destination below
// them, then the operation. The setters fill it in afterwards. The type mask is only stored here
// and reaches the source table with vSetSourceSignals.
QVX_DlgCalcSignalCalculate::QVX_DlgCalcSignalCalculate(uint32_t dwTypeMask, const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent), m_dwTypeMask(dwTypeMask)
{
    setObjectName(QStringLiteral("DlgCalcSignalCalculate"));
    resize(519, 300);
    auto* poForm = poGetFormArea();
    // insertWidget and insertLayout below need a box layout, so the form area of the base must
    // have one.
    auto* poFormLayout = static_cast<QBoxLayout*>(poForm->layout());

    m_poChannelProperties = new QVX_DlgCalcChannelProperties(poForm);
    m_poChannelProperties->setObjectName(QStringLiteral("poDlgCalcChannelProperties"));
    poFormLayout->insertWidget(0, m_poChannelProperties);

    auto* poRow = new QHBoxLayout();
    m_poGroupSource = new QGroupBox(poForm);
    m_poGroupSource->setObjectName(QStringLiteral("poGroupSource"));
    auto* poSourceLayout = new QVBoxLayout(m_poGroupSource);
    poSourceLayout->setContentsMargins(2, 2, 2, 2);
    m_poSource = new QVX_DlgCalcSignalSource(m_poGroupSource);
    m_poSource->setObjectName(QStringLiteral("poDlgCalcSignalSource"));
    // Two rows of 22 pixels under the header.
    m_poSource->setMinimumHeight(90);
    // Room for "Double click to select channel" beside the input names.
    m_poSource->setMinimumWidth(300);
    poSourceLayout->addWidget(m_poSource);
    poRow->addWidget(m_poGroupSource, 1);
    auto* poGroupDest = new QGroupBox(poForm);
    poGroupDest->setObjectName(QStringLiteral("poGroupDest"));
    auto* poDestLayout = new QVBoxLayout(poGroupDest);
    poDestLayout->setContentsMargins(2, 2, 2, 2);
    // The destination widget comes from the base and already sits in the form layout. It is taken
    // out there first, since a widget belongs in one layout at a time.
    poFormLayout->removeWidget(poGetDestWidget());
    poDestLayout->addWidget(poGetDestWidget());
    poDestLayout->addStretch();
    poRow->addWidget(poGroupDest, 1);
    poFormLayout->insertLayout(1, poRow, 1);

    auto* poGroupOperation = new QGroupBox(tr("Operation"), poForm);
    poGroupOperation->setObjectName(QStringLiteral("poGroupBoxCustom"));
    auto* poOperationLayout = new QVBoxLayout(poGroupOperation);
    m_poOperation = new QComboBox(poGroupOperation);
    m_poOperation->setObjectName(QStringLiteral("poComboBoxOperation"));
    m_poOperation->setToolTip(tr("Selet the function to execute on the both signals"));
    poOperationLayout->addWidget(m_poOperation);
    poFormLayout->insertWidget(2, poGroupOperation);

    connect(m_poSource, &QVX_DlgCalcSignalSource::sigSettingsChanged, this, &QVX_DlgCalcSignalCalculate::slUpdateGui);
    // The base enables Ok on a complete common setting alone; both inputs
    // count too.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        // Remembered, because slUpdateGui also runs when only a source changes and then still
        // needs the last answer of the common settings.
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    vRelayChannelEdits(m_poChannelProperties);
    // Nothing is chosen yet. The first slUpdateGui, at the latest the one in vSetSourceSignals,
    // decides anew.
    poGetOkButton()->setEnabled(false);
    sHelpDocument = QStringLiteral("setupcalcsignalcalc.html");
}

QVX_DlgCalcSignalCalculate::~QVX_DlgCalcSignalCalculate() = default;

// The id travels as the item's data, and both vSetOperation and slStartButton go by it, so the
// position and the text of an entry carry no meaning.
void QVX_DlgCalcSignalCalculate::vAddOperation(const QString& sText, uint32_t dwId)
{
    m_poOperation->addItem(sText, dwId);
}

// Call it after the operations are added: findData gives -1 for an id that is not in the list,
// which leaves nothing selected. The pointer is kept and written by slStartButton, so its target
// must live until the dialog has ended.
void QVX_DlgCalcSignalCalculate::vSetOperation(uint32_t* pdwOperation)
{
    m_pdwOperation = pdwOperation;
    if (pdwOperation)
        m_poOperation->setCurrentIndex(m_poOperation->findData(*pdwOperation));
}

// pbInvert must point to two flags, one per input, that outlive the dialog. The table gets a copy
// as two bytes, and slStartButton writes its answer back. With null only the mode is stored.
void QVX_DlgCalcSignalCalculate::vSetDigitalMode(bool bDigital, bool* pbInvert)
{
    m_bDigital = bDigital;
    if (!pbInvert)
        return;
    m_pbInvert = pbInvert;
    QByteArray baInvert;
    baInvert.append(char(pbInvert[0] ? 1 : 0));
    baInvert.append(char(pbInvert[1] ? 1 : 0));
    m_poSource->vSetInvertMode(bDigital, baInvert);
}

// The vector stays the caller's and is replaced on start if the choice differs. The table has two
// rows, so at most the first two sources are shown; min keeps the range inside a vector with one
// source or none.
void QVX_DlgCalcSignalCalculate::vSetSourceSignals(std::vector<QVX_Channel*>* pvpoSources)
{
    if (!pvpoSources)
        return;
    m_pvpoSources = pvpoSources;
    const std::vector<QVX_Channel*> vpoShown(pvpoSources->begin(),
                                             pvpoSources->begin() + std::min<size_t>(2, pvpoSources->size()));
    m_poSource->vSetSources(vpoShown, 2, m_dwTypeMask);
    slUpdateGui();
}

// Fill vpoResultChannels before calling this with true, as they are handed to the channel
// properties here. For a running job those properties replace the base name field. Their being
// hidden or shown also tells slStartButton which case it is in.
void QVX_DlgCalcSignalCalculate::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    if (!bRunning) {
        m_poChannelProperties->hide();
        return;
    }
    poGetDestWidget()->vShowDestChName(false);
    m_poChannelProperties->vpoChannels = vpoResultChannels;
    m_poChannelProperties->vUpdateChannels();
}

// Runs after each change that can alter the answer: a source, the common settings or a new source
// vector.
void QVX_DlgCalcSignalCalculate::slUpdateGui()
{
    poGetOkButton()->setEnabled(m_bSetupOk && m_poSource->bAllSourcesSet());
}

void QVX_DlgCalcSignalCalculate::showEvent(QShowEvent* poEvent)
{
    // A disabled button cannot take the focus, so it is left alone while an input is still open.
    if (poGetOkButton()->isEnabled())
        poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(poEvent);
}

// Checks the two sources, writes the edited values through the kept pointers, makes the default
// name, then closes. A failed check returns with the dialog still open. Accepted and sigStart
// follow only if something changed; otherwise the dialog ends as rejected and the job is not
// started again.
void QVX_DlgCalcSignalCalculate::slStartButton()
{
    const bool bPropertiesShown = !m_poChannelProperties->isHidden();
    if (bPropertiesShown)
        m_poChannelProperties->vApplySettings();
    // Without the channel properties, that is for a job that is not running, "Ok" counts as a
    // change from the outset and starts the job. For a running one each step below has to find a
    // difference.
    bool bChanged = !bPropertiesShown;

    const std::vector<QVX_Channel*> vpoChosen = m_poSource->vpoGetSources();
    QVX_Channel* poA = vpoChosen.size() > 0 ? vpoChosen[0] : nullptr;
    QVX_Channel* poB = vpoChosen.size() > 1 ? vpoChosen[1] : nullptr;
    QVX_FileChannel* poFileA = poA ? poA->poGetFileChannel() : nullptr;
    QVX_FileChannel* poFileB = poB ? poB->poGetFileChannel() : nullptr;
    // Both comparisons need the file channels of both sources and are skipped if one is missing.
    if (poFileA && poFileB) {
        if (poFileA->lGetXAxisType() != poFileB->lGetXAxisType()) {
            QMessageBox::warning(this, tr("Different data types"), tr("Source signals must have same data type"),
                                 QMessageBox::Ok);
            return;
        }
        // Different lengths are refused only with calculation area 0: sources of 1000 and 2000
        // values give the warning there and pass with another area.
        if (poFileA->qwGetLen(true) != poFileB->qwGetLen(true) && poGetCommonSettings()->lGetCalcArea() == 0) {
            QMessageBox::warning(this, tr("Signal length not valid"), tr("Source signals must have same length"),
                                 QMessageBox::Ok);
            return;
        }
    }
    // The order counts in this comparison, so swapping the two inputs is a change too, as it must
    // be for a subtraction or a division.
    if (m_pvpoSources && *m_pvpoSources != vpoChosen) {
        *m_pvpoSources = vpoChosen;
        bChanged = true;
    }
    const QByteArray baInvert = m_poSource->baGetInvert();
    if (m_bDigital && m_pbInvert)
        for (int i = 0; i < 2; ++i) {
            // An input for which the table gives no byte counts as not inverted.
            const bool bSet = i < baInvert.size() && baInvert.at(i) != 0;
            if (m_pbInvert[i] != bSet) {
                m_pbInvert[i] = bSet;
                bChanged = true;
            }
        }
    if (m_pbAddToDisplays) {
        const bool bAdd = poGetCommonSettings()->bGetAddToDisplays();
        if (*m_pbAddToDisplays != bAdd) {
            *m_pbAddToDisplays = bAdd;
            bChanged = true;
        }
    }
    // No selected entry counts as operation 0.
    const uint32_t dwOperation = m_poOperation->currentIndex() < 0 ? 0u : m_poOperation->currentData().toUInt();
    if (m_pdwOperation && *m_pdwOperation != dwOperation) {
        *m_pdwOperation = dwOperation;
        bChanged = true;
    }
    QString* psBaseName = psGetDestChBaseName();
    // Whether the user left the name to the dialog, before the destination
    // rows write the field's state.
    const bool bDefaultName = poGetDestWidget()->bIsDestChNameDefault() || (psBaseName && psBaseName->isEmpty());
    // False keeps the dialog open and nothing starts. The call can also set bChanged.
    if (!bApplyDestSettings(&bChanged))
        return;
    // Comes after bApplyDestSettings, so the generated name is the one that stays. A name the user
    // typed is not touched.
    if (bDefaultName && psBaseName) {
        auto sNameOf = [this, &baInvert](QVX_Channel* poChannel, int i) {
            QString sName = poChannel ? poChannel->sGetName() : QString();
            if (m_bDigital && i < baInvert.size() && baInvert.at(i) != 0)
                sName.prepend(cNot());
            return sName;
        };
        const QString sName0 = sNameOf(poA, 0);
        const QString sName1 = sNameOf(poB, 1);
        // ADD with sources "A0" and "A1" gives "ADD_A0_A1", and with "A0" twice just "ADD_A0". The
        // inversion sign is part of the compared names, so a digital source combined with its own
        // inverse still shows both.
        QString sNew = sOperationPrefix(dwOperation) + sName0;
        if (sName1 != sName0)
            sNew += QLatin1Char('_') + sName1;
        if (*psBaseName != sNew) {
            *psBaseName = sNew;
            bChanged = true;
        }
    }
    const QString sPath = poGetDestWidget()->sGetDestPath();
    const int iSlash = sPath.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its final slash: "/data/calc/sum" gives "/data/calc/". A folder that starts
    // with the placeholder is not stored as the calculation folder.
    const QString sFolder = iSlash < 0 ? QString() : sPath.left(iSlash + 1);
    if (!sFolder.startsWith(QLatin1String(QVX_DlgCalcSignalDest::kCalcDirPlaceholder)) && m_poSettings)
        m_poSettings->vSetCalcDir(sFolder);
    int iResult = QDialog::Rejected;
    if (bChanged) {
        // The common settings go out before sigStart, so they are on their way to the job ahead of
        // the start.
        vEmitCommonSettings();
        iResult = QDialog::Accepted;
        Q_EMIT sigStart();
    }
    done(iResult);
}

// Most setters get pointers into the job, so slStartButton writes straight into it; only the base
// name is a local copy handed over afterwards. The second parameter is not used. False means
// cancelled or closed without a change.
bool QVX_DlgCalcSignalCalculate::bRunForJob(QVX_JobCalculation* poJob, CalcGroupEntry*)
{
    QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kSignalResultDisplays);
    QVX_DlgCalcSignalCalculate oDialog(poJob->dwGetDialogChannelMask(),
                                       QCoreApplication::translate("QVX_JobCalculation", "Calculation"));
    oDialog.vpoResultChannels.clear();
    // Set before vSetJobRunning below, which passes these channels on.
    if (QVX_FileChannel* poResult = poJob->poGetResultChannel())
        oDialog.vpoResultChannels.push_back(poResult);
    // This is the job's own vector, not a copy: the filter and the replacement below change it
    // before the dialog is shown.
    std::vector<QVX_Channel*>* pvpoSources = poJob->pvpoSourceVector();
    const bool bNew = poJob->bIsNewJob();
    if (bNew) {
        oDialog.vSetAddToDisplays(poJob->pbAddToDisplaysFlag());
        // Sources that left the channel list are not offered again.
        if (poSettings) {
            std::vector<QVX_Channel*> vpoListed = poSettings->oGetAnalogChannels(true);
            const std::vector<QVX_Channel*> vpoDigital = poSettings->oGetDigitalChannels(true);
            vpoListed.insert(vpoListed.end(), vpoDigital.begin(), vpoDigital.end());
            // A source counts as listed if it is a listed channel or the file channel of one. The
            // second case is needed because the loop further down puts file channels in place of
            // their inputs, and these would otherwise be dropped the next time.
            auto bListed = [&vpoListed](QVX_Channel* poSource) {
                for (QVX_Channel* poChannel : vpoListed)
                    if (poChannel == poSource || (poSource && poChannel->poGetFileChannel() == poSource))
                        return true;
                return false;
            };
            pvpoSources->erase(std::remove_if(pvpoSources->begin(), pvpoSources->end(),
                                              [&bListed](QVX_Channel* po) { return !bListed(po); }),
                               pvpoSources->end());
        }
    }
    // The table shows and stores file channels: a card input stands for the
    // data it recorded.
    for (QVX_Channel*& rpoSource : *pvpoSources)
        if (rpoSource && rpoSource->poGetFileChannel())
            rpoSource = rpoSource->poGetFileChannel();
    // The operations must be in the list before vSetOperation looks for the current one.
    for (const QPair<QString, uint32_t>& roEntry : poJob->roGetOperations())
        oDialog.vAddOperation(roEntry.first, roEntry.second);
    oDialog.vSetDigitalMode(poJob->bIsDigital(), poJob->pbInvert());
    oDialog.poGetSourceTable()->vSetJob(poJob);
    oDialog.vSetSourceSignals(pvpoSources);
    oDialog.vSetOperation(poJob->pdwOperation());
    oDialog.vSetDestPath(poJob->psDestPath());
    QVX_FileChannel* poResult = poJob->poGetResultChannel();
    // A job that has already run shows the name its result channel bears now; a new one, or one
    // without a result, shows the name stored in the job.
    QString sBaseName = bNew || !poResult ? poJob->sGetResultName() : poResult->sGetName();
    oDialog.vSetDestChBaseName(&sBaseName);
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetDisplayList(voDisplays);
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    // Queued: the job starts once the dialog's caller has taken the
    // accepted values into it, never with the ones from before the dialog.
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, poJob, &QVX_CalcJob::slStart, Qt::QueuedConnection);
    vConnectCalcDialog(&oDialog, poJob);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    // Only a new job takes the name from here.
    if (bNew)
        poJob->vSetResultName(sBaseName);
    // Results made with the earlier settings no longer hold, neither here nor in the jobs that
    // build on them, so the done state is taken back before the queued start arrives.
    poJob->vResetDependentJobsDone();
    poJob->vSetDone(false);
    poJob->vUpdatePreJobs();
    return true;
}

// Call it before a calculation job is to open its settings, as the job reaches this dialog only
// through the function stored here.
void QVX_DlgCalcSignalCalculate::vRegister()
{
    QVX_JobCalculation::vSetSettingsDialog(&QVX_DlgCalcSignalCalculate::bRunForJob);
}
