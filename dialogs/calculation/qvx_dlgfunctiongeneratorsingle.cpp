// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgfunctiongeneratorsingle.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "dialogs/calculation/qvx_customfunctionfile.h"
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"
#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"
#include "settings/qvx_settings.h"

namespace {
// Builds and runs the dialog for a formula with a single value as its result, described by a name
// and a unit. It shares the formula check with the function generator dialog but asks for the
// single value language, and it has its own loop check box. The setters keep pointers to the
// caller's values and fill the widgets; slStartButton() writes all of them back and then emits the
// loop choice before the start. Between the two, slUpdateGui() enables Ok for a formula that
// passes, after a pause in typing or straight after a source change.
constexpr int kSingleSlots = 4;
constexpr uint32_t kSingleSourceMask = 64;
const char* const kSingleContext = "QVX_DlgFunctionGeneratorSingle";
}  // namespace

QVX_DlgFunctionGeneratorSingle::QVX_DlgFunctionGeneratorSingle(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcBase(sTitle, poParent)
{
    m_poSettings = QVX_Settings::poGetInstance();
    setObjectName(QStringLiteral("QVX_DlgFunctionGeneratorSingle"));
    resize(396, 499);
    QWidget* poForm = poGetFormArea();
    auto* poLayout = static_cast<QBoxLayout*>(poForm->layout());

    m_poSource = new QVX_DlgCalcSignalSource(poForm);
    m_poSource->setObjectName(QStringLiteral("poDlgCalcSignalSource"));
    m_poSource->setMinimumHeight(120);
    poLayout->addWidget(m_poSource);

    auto* poFunction = new QGroupBox(tr("Function"), poForm);
    poFunction->setObjectName(QStringLiteral("poGroupBoxFunction"));
    auto* poFunctionLayout = new QVBoxLayout(poFunction);
    m_poEditor = new QPlainTextEdit(poFunction);
    m_poEditor->setObjectName(QStringLiteral("poTextEditFunction"));
    m_poEditor->setMinimumHeight(200);
    QFont oFont(QStringLiteral("Courier"));
    oFont.setStyleHint(QFont::TypeWriter);
    m_poEditor->setFont(oFont);
    poFunctionLayout->addWidget(m_poEditor);
    // Same rows as in the function generator dialog, with the texts looked up in this dialog's
    // context.
    const QVX_CustomFunctionFile::EditorRows oRows =
        QVX_CustomFunctionFile::oAddEditorRows(poFunction, poFunctionLayout, kSingleContext);
    m_poError = oRows.poError;
    m_poLoad = oRows.poLoad;
    m_poStore = oRows.poStore;
    poLayout->addWidget(poFunction, 1);

    auto* poResult = new QGroupBox(tr("Result description"), poForm);
    poResult->setObjectName(QStringLiteral("poGroupBoxResult"));
    auto* poGrid = new QGridLayout(poResult);
    auto* poNameLabel = new QLabel(tr("Name"), poResult);
    poNameLabel->setObjectName(QStringLiteral("poLabelPre"));
    // The default name lasts until vSetResultName() is called, which replaces it even when given
    // null.
    m_poName = new QLineEdit(tr("Result"), poResult);
    m_poName->setObjectName(QStringLiteral("poLineEditPre"));
    auto* poUnitLabel = new QLabel(tr("Unit"), poResult);
    poUnitLabel->setObjectName(QStringLiteral("poLabelPost"));
    m_poUnit = new QLineEdit(poResult);
    m_poUnit->setObjectName(QStringLiteral("poLineEditPost"));
    poGrid->addWidget(poNameLabel, 0, 0);
    poGrid->addWidget(m_poName, 0, 1);
    poGrid->addWidget(poUnitLabel, 1, 0);
    poGrid->addWidget(m_poUnit, 1, 1);
    poLayout->addWidget(poResult);

    m_poKeepInLoop = new QCheckBox(tr("Keep in loop"), poForm);
    m_poKeepInLoop->setObjectName(QStringLiteral("poCheckBoxKeepInLoop"));
    poLayout->addWidget(m_poKeepInLoop);

    // The loop choice is this dialog's own check box; area, display and the
    // common loop row do not apply to a formula.
    poGetCommonSettings()->hide();
    // The hidden common settings still exist and could go on switching Ok. With this connection
    // cut, slUpdateGui() alone decides after the constructor.
    disconnect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, poGetOkButton(), nullptr);
    // Its Ok button keeps the standard text.
    poGetOkButton()->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    // Each call places the second widget right after the first, so the calls must follow the chain
    // from editor to check box.
    setTabOrder(m_poEditor, m_poLoad);
    setTabOrder(m_poLoad, m_poStore);
    setTabOrder(m_poStore, m_poName);
    setTabOrder(m_poName, m_poUnit);
    setTabOrder(m_poUnit, m_poKeepInLoop);
    // Without this the Tab key would insert a tab into the formula, and the order set above could
    // not be followed from the editor.
    m_poEditor->setTabChangesFocus(true);

    m_poCheckTimer = new QTimer(this);
    m_poCheckTimer->setSingleShot(true);
    m_poCheckTimer->setInterval(250);
    connect(m_poCheckTimer, &QTimer::timeout, this, &QVX_DlgFunctionGeneratorSingle::slUpdateGui);
    connect(m_poSource, &QVX_DlgCalcSignalSource::sigSettingsChanged, this,
            &QVX_DlgFunctionGeneratorSingle::slUpdateGui);
    // Each edit restarts the single-shot timer, so the parser runs 250 ms after the last one and
    // not for each character.
    connect(m_poEditor, &QPlainTextEdit::textChanged, m_poCheckTimer, QOverload<>::of(&QTimer::start));
    // Nothing has been checked yet; the first good formula enables both buttons.
    poGetOkButton()->setEnabled(false);
    m_poStore->setEnabled(false);
    setWindowTitle(sTitle);
    m_poEditor->setFocus(Qt::OtherFocusReason);
    sHelpDocument = QStringLiteral("setupcalcformula.html");
    connect(m_poStore, &QPushButton::clicked, this, &QVX_DlgFunctionGeneratorSingle::slStoreCustomFunction);
    connect(m_poLoad, &QPushButton::clicked, this, &QVX_DlgFunctionGeneratorSingle::slLoadCustomFunction);
}

QVX_DlgFunctionGeneratorSingle::~QVX_DlgFunctionGeneratorSingle() = default;

void QVX_DlgFunctionGeneratorSingle::vSetKeepInLoop(bool bKeep)
{
    m_poKeepInLoop->setChecked(bKeep);
}

// The table gets a list of its own with at most four channels, so the caller's list stays as it is
// until slStartButton() rewrites it. Null leaves the table and a pointer set earlier alone.
void QVX_DlgFunctionGeneratorSingle::vSetSourceChannels(std::vector<QVX_Channel*>* pvpoSources)
{
    if (!pvpoSources)
        return;
    m_pvpoSources = pvpoSources;
    const size_t nShown = std::min<size_t>(kSingleSlots, pvpoSources->size());
    const std::vector<QVX_Channel*> vpoShown(pvpoSources->begin(), pvpoSources->begin() + nShown);
    m_poSource->vSetSources(vpoShown, kSingleSlots, kSingleSourceMask);
    // The slots decide whether "sig0" to "sig3" may be used, so a formula already in the editor is
    // judged anew at once.
    slUpdateGui();
}

// Filling the editor starts the check timer through textChanged; Ok follows 250 ms later. With
// null the editor is emptied and Ok writes no formula.
void QVX_DlgFunctionGeneratorSingle::vSetFunction(QString* psFormula)
{
    m_psFormula = psFormula;
    m_poEditor->setPlainText(psFormula ? *psFormula : QString());
}

// Null clears the field and also means that the unit is not written back.
void QVX_DlgFunctionGeneratorSingle::vSetResultUnit(QString* psUnit)
{
    m_psUnit = psUnit;
    m_poUnit->setText(psUnit ? *psUnit : QString());
}

void QVX_DlgFunctionGeneratorSingle::vSetResultName(QString* psName)
{
    m_psName = psName;
    m_poName->setText(psName ? *psName : QString());
}

// The list is copied, the displays in it are not owned. The next check uses it; none is started
// here.
void QVX_DlgFunctionGeneratorSingle::vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays)
{
    m_lpoDisplays = lpoDisplays;
}

// An empty formula skips the check, so sError stays empty and an old message disappears while both
// buttons go off. The true passed to bCheckFormula() selects the single value language.
void QVX_DlgFunctionGeneratorSingle::slUpdateGui()
{
    const QString sFormula = m_poEditor->toPlainText();
    QString sError;
    const bool bOk = !sFormula.isEmpty() && QVX_DlgFunctionGenerator::bCheckFormula(
                                                sFormula, m_poSource->vpoGetSources(), true, m_lpoDisplays, &sError,
                                                kSingleContext);
    if (m_poError->text() != sError)
        m_poError->setText(sError);
    poGetOkButton()->setEnabled(bOk);
    m_poStore->setEnabled(bOk);
}

// Writes all values without comparing them, so there is no "unchanged" outcome: reaching the end
// means accepted. The values go out before the signals, so that a slot called directly already
// finds the new ones.
void QVX_DlgFunctionGeneratorSingle::slStartButton()
{
    // Not checked again: a formula typed within the last pause is written as
    // it stands.
    if (m_psFormula)
        *m_psFormula = m_poEditor->toPlainText();
    if (m_psUnit)
        *m_psUnit = m_poUnit->text();
    if (m_psName)
        *m_psName = m_poName->text();
    // The list is rebuilt in place from the filled slots, in slot order. Clearing it first is
    // possible because the table works on its own list and not on this one.
    if (m_pvpoSources) {
        m_pvpoSources->clear();
        for (QVX_Channel* poSlot : m_poSource->vpoGetSources())
            if (poSlot)
                m_pvpoSources->push_back(poSlot);
    }
    // The loop choice comes before the start, so the job knows its mode when it begins.
    Q_EMIT sigSetLoop(m_poKeepInLoop->isChecked());
    Q_EMIT sigStart();
    done(QDialog::Accepted);
}

void QVX_DlgFunctionGeneratorSingle::slStoreCustomFunction()
{
    QVX_CustomFunctionFile::vStore(this, m_poEditor, kSingleContext);
}

void QVX_DlgFunctionGeneratorSingle::slLoadCustomFunction()
{
    QVX_CustomFunctionFile::vLoad(this, m_poEditor, kSingleContext);
}

// Fills a dialog on the stack from the job and runs it. The sources come as a separate list from
// the caller, not from the job, and accepted changes go into that list; it must stay valid until
// the function returns.
bool QVX_DlgFunctionGeneratorSingle::bRunForJob(QVX_JobFunctionGeneratorSingle* poJob,
                                                std::vector<QVX_Channel*>* pvpoSources)
{
    QVX_DlgFunctionGeneratorSingle oDialog(QVX_JobFunctionGeneratorSingle::tr("Formula"));
    // A formula never feeds on its own result.
    oDialog.poGetSourceTable()->vSetJob(poJob);
    // Comes before the formula is set, so the check that vSetFunction() triggers already knows
    // which displays may be named.
    oDialog.vSetFormulaDisplays(poJob->lpoGetFormulaDisplayList());
    oDialog.vSetKeepInLoop(poJob->bIsLoopMode());
    oDialog.vSetSourceChannels(pvpoSources);
    oDialog.vSetFunction(poJob->psFormula());
    oDialog.vSetResultUnit(poJob->psUnit());
    oDialog.vSetResultName(poJob->psResultName());
    // Queued: the job starts once the dialog's caller has taken the
    // accepted values into it, never with the ones from before the dialog.
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, poJob, &QVX_CalcJob::slStart, Qt::QueuedConnection);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    // The modal loop runs as a callback inside the job's bRunDialogUnlocked(), whose result is
    // returned. The lambda refers to oDialog by reference, so it must not be kept beyond this
    // call.
    return poJob->bRunDialogUnlocked([&] { return oDialog.exec() == QDialog::Accepted; });
}

// Hands over bRunForJob() as a function; its signature, with the separate source list, has to
// match what the job class expects.
void QVX_DlgFunctionGeneratorSingle::vRegister()
{
    QVX_JobFunctionGeneratorSingle::vSetSettingsDialog(&QVX_DlgFunctionGeneratorSingle::bRunForJob);
}
