// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/qvx_calcjob.h"
#include "dialogs/calculation/qvx_customfunctionfile.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"
#include "dialogs/calculation/qvx_funcgenblockdata.h"
#include "dialogs/calculation/qvx_funcgensyntaxhighlighter.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_filechannel.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

namespace {
// Builds and runs the settings dialog of a function generator job, editing the job in place
// through pointers. The setters keep a pointer to each job value and fill the matching widget;
// vApplyOwnSettings() later writes back the values that differ. Edits in the formula restart a
// timer whose timeout runs slUpdateGui(), which decides about Ok, the error text, the manual setup
// box and the loop option. bRunForJob() calls the setters in an order that matters: sources first,
// then the manual setup flag, then the sampling values, because each stage reads widget state left
// by the one before.
constexpr int kGeneratorSlots = 4;
// Analog file channels: what a formula source may be.
constexpr uint32_t kGeneratorSourceMask = 64;
// Translation context given to the shared formula rows and to the store and load helpers, so that
// their texts are looked up under this dialog's name.
const char* const kGeneratorContext = "QVX_DlgFunctionGenerator";

// The group belongs to poParent through Qt's parent ownership, so callers keep a plain pointer.
// pszName becomes the object name and is not translated, unlike the title.
QGroupBox* poGeneratorGroup(const QString& sTitle, const char* pszName, QWidget* poParent)
{
    auto* poGroup = new QGroupBox(sTitle, poParent);
    poGroup->setObjectName(QLatin1String(pszName));
    return poGroup;
}
}  // namespace

QVX_DlgFunctionGenerator::QVX_DlgFunctionGenerator(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("QVX_DlgFunctionGenerator"));
    resize(569, 628);
    QWidget* poForm = poGetFormArea();
    // The cast relies on the form area having a box layout: insertWidget() with an index, used
    // below, is not part of QLayout.
    auto* poFormLayout = static_cast<QBoxLayout*>(poForm->layout());

    m_poChannelProperties = new QVX_DlgCalcChannelProperties(poForm);
    m_poChannelProperties->setObjectName(QStringLiteral("poDlgCalcChannelProperties"));
    poFormLayout->insertWidget(0, m_poChannelProperties);

    m_poScrollArea = new QScrollArea(poForm);
    m_poScrollArea->setObjectName(QStringLiteral("poScrollArea"));
    m_poScrollArea->setWidgetResizable(true);
    // Created without a parent; setWidget() further down hands it to the scroll area, which then
    // owns it.
    auto* poContent = new QWidget();
    poContent->setObjectName(QStringLiteral("poScrollAreaWidgetContents"));
    poContent->setGeometry(0, 0, 548, 546);
    auto* poContentLayout = new QVBoxLayout(poContent);

    auto* poFirstRow = new QHBoxLayout();
    m_poSource = new QVX_DlgCalcSignalSource(poContent);
    m_poSource->setObjectName(QStringLiteral("poDlgCalcSignalSource"));
    // Four rows of 22 pixels under the header.
    m_poSource->setMinimumHeight(120);
    poFirstRow->addWidget(m_poSource, 3);
    // The destination widget comes from the base class and sits in the form layout. It is taken
    // out and given the scrolled content as its parent, so that it scrolls together with the
    // source table; the two share the row's width 3 to 2.
    poFormLayout->removeWidget(poGetDestWidget());
    poGetDestWidget()->setParent(poContent);
    poFirstRow->addWidget(poGetDestWidget(), 2);
    poContentLayout->addLayout(poFirstRow);

    auto* poFunction = poGeneratorGroup(tr("Function"), "poGroupBoxFunction", poContent);
    auto* poFunctionLayout = new QVBoxLayout(poFunction);
    m_poEditor = new QPlainTextEdit(poFunction);
    m_poEditor->setObjectName(QStringLiteral("poTextEditFunction"));
    m_poEditor->setMinimumHeight(200);
    QFont oFont(QStringLiteral("Courier"));
    oFont.setStyleHint(QFont::TypeWriter);
    m_poEditor->setFont(oFont);
    QSizePolicy oPolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    oPolicy.setVerticalStretch(1);
    m_poEditor->setSizePolicy(oPolicy);
    poFunctionLayout->addWidget(m_poEditor);
    // Adds the rows below the editor and returns their widgets. The error label and both buttons
    // are kept because slUpdateGui() writes to the label and switches the store button.
    const QVX_CustomFunctionFile::EditorRows oRows =
        QVX_CustomFunctionFile::oAddEditorRows(poFunction, poFunctionLayout, kGeneratorContext);
    m_poError = oRows.poError;
    m_poLoad = oRows.poLoad;
    m_poStore = oRows.poStore;
    poContentLayout->addWidget(poFunction, 1);

    auto* poManualRow = new QHBoxLayout();
    m_poManual = poGeneratorGroup(tr("Manual setup"), "poGroupBoxManualSetup", poContent);
    // Making a group box checkable also checks it, so the unchecked start state has to be set
    // afterwards. It matters to vSetSourceChannels(), which copies the first source's sampling
    // only while the box is unchecked.
    m_poManual->setCheckable(true);
    m_poManual->setChecked(false);
    auto* poManualLayout = new QVBoxLayout(m_poManual);
    auto* poRateGroup = poGeneratorGroup(tr("Samplerate"), "groupBox", m_poManual);
    auto* poRateLayout = new QHBoxLayout(poRateGroup);
    m_poRate = new QVX_ClockComboSpinBox(poRateGroup);
    m_poRate->setObjectName(QStringLiteral("poClkComboSpinBoxSR"));
    m_poRate->setFixedHeight(18);
    poRateLayout->addWidget(m_poRate);
    poManualLayout->addWidget(poRateGroup);
    auto* poSamplesGroup = poGeneratorGroup(tr("Samples"), "groupBox_3", m_poManual);
    auto* poSamplesLayout = new QHBoxLayout(poSamplesGroup);
    auto* poLengthLabel = new QLabel(tr("Length"), poSamplesGroup);
    poLengthLabel->setObjectName(QStringLiteral("poLabelLength"));
    poSamplesLayout->addWidget(poLengthLabel);
    m_poLength = new QVX_MemComboSpinBox(poSamplesGroup);
    m_poLength->setObjectName(QStringLiteral("poComboSpinBoxLength"));
    m_poLength->setFixedHeight(18);
    poSamplesLayout->addWidget(m_poLength, 1);
    auto* poPostLabel = new QLabel(tr("Posttrigger"), poSamplesGroup);
    poPostLabel->setObjectName(QStringLiteral("poLabelPost"));
    poSamplesLayout->addWidget(poPostLabel);
    m_poPost = new QVX_MemComboSpinBox(poSamplesGroup);
    m_poPost->setObjectName(QStringLiteral("poComboSpinBoxPost"));
    m_poPost->setFixedHeight(18);
    poSamplesLayout->addWidget(m_poPost, 1);
    poManualLayout->addWidget(poSamplesGroup);
    auto* poResolutionGroup = poGeneratorGroup(tr("Resolution"), "groupBox_2", m_poManual);
    auto* poResolutionLayout = new QHBoxLayout(poResolutionGroup);
    m_poResolution = new QComboBox(poResolutionGroup);
    m_poResolution->setObjectName(QStringLiteral("poComboBoxResolution"));
    // The bit count is stored as an int in the item data, and lookups go by that data, not by the
    // text: findData(16) gives index 3, while findData(24) gives -1, which leaves the box without
    // a selection.
    for (int iBits : {8, 12, 14, 16, 32})
        m_poResolution->addItem(tr("%1 Bit").arg(iBits), iBits);
    poResolutionLayout->addWidget(m_poResolution);
    poManualLayout->addWidget(poResolutionGroup);
    auto* poAmplitudeGroup = poGeneratorGroup(tr("Amplitude"), "groupBox_4", m_poManual);
    auto* poAmplitudeLayout = new QHBoxLayout(poAmplitudeGroup);
    m_poAmplitude = new QDoubleSpinBox(poAmplitudeGroup);
    m_poAmplitude->setObjectName(QStringLiteral("poSpinBoxAmpl"));
    m_poAmplitude->setDecimals(1);
    // The field holds millivolts, so the upper end is 10 V. The spin box clamps what lies outside:
    // a job value of 12 V is shown as 10000.0.
    m_poAmplitude->setRange(0.0, 10000.0);
    m_poAmplitude->setValue(1000.0);
    m_poAmplitude->setPrefix(QStringLiteral("±"));
    m_poAmplitude->setSuffix(QStringLiteral(" mV"));
    m_poAmplitude->setAccelerated(true);
    poAmplitudeLayout->addWidget(m_poAmplitude);
    poManualLayout->addWidget(poAmplitudeGroup);
    poManualLayout->addStretch();
    poManualRow->addWidget(m_poManual);
    poContentLayout->addLayout(poManualRow);
    m_poScrollArea->setWidget(poContent);
    poFormLayout->insertWidget(1, m_poScrollArea, 1);

    // No area entry and no display list: the formula names what it reads.
    poGetCommonSettings()->vSetAreaHidden(true);
    m_poRate->slModusChanged(0);
    m_poRate->setClockRange(1.0, 1e11);
    // A length needs at least one sample, a posttrigger may be 0. The upper limit is 2 to the
    // power of 32, one more than a 32-bit unsigned value holds, hence the 64-bit literal.
    m_poLength->setMemRange(1, 4294967296LL, 1);
    m_poPost->setMemRange(0, 4294967296LL, 1);

    new QVX_FuncGenSyntaxHighlighter(m_poEditor->document());
    // The formula is parsed once per pause in typing.
    m_poCheckTimer = new QTimer(this);
    m_poCheckTimer->setSingleShot(true);
    m_poCheckTimer->setInterval(250);
    connect(m_poCheckTimer, &QTimer::timeout, this, &QVX_DlgFunctionGenerator::slUpdateGui);
    // A change in the source table is checked at once, without the timer; it is a single step, not
    // a run of keystrokes.
    connect(m_poSource, &QVX_DlgCalcSignalSource::sigSettingsChanged, this, &QVX_DlgFunctionGenerator::slUpdateGui);
    // Starting a running timer restarts it. Keystrokes at 0, 100 and 200 ms therefore lead to one
    // check, at 450 ms.
    connect(m_poEditor, &QPlainTextEdit::textChanged, m_poCheckTimer, QOverload<>::of(&QTimer::start));
    connect(m_poEditor, &QPlainTextEdit::cursorPositionChanged, this, &QVX_DlgFunctionGenerator::slHighlightBraces);
    vRelayChannelEdits(m_poChannelProperties);
    // Only the formula check decides about Ok here.
    disconnect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, poGetOkButton(), nullptr);

    // The editor starts empty, and an empty formula cannot be accepted. slUpdateGui() enables both
    // buttons once a formula passes.
    poGetOkButton()->setEnabled(false);
    m_poStore->setEnabled(false);
    poGetCommonSettings()->vSetLoopHidden(true);
    setWindowTitle(sTitle);
    m_poEditor->setFocus(Qt::OtherFocusReason);
    sHelpDocument = QStringLiteral("setupcalcfunctiongenerator.html");
    // The filter sits on the viewport because a scroll area's mouse and context menu events arrive
    // there and not at the editor itself; eventFilter() compares against the same object.
    m_poEditor->viewport()->installEventFilter(this);
    vBuildFunctionMenu();
    connect(m_poStore, &QPushButton::clicked, this, &QVX_DlgFunctionGenerator::slStoreCustomFunction);
    connect(m_poLoad, &QPushButton::clicked, this, &QVX_DlgFunctionGenerator::slLoadCustomFunction);
}

QVX_DlgFunctionGenerator::~QVX_DlgFunctionGenerator() = default;

// Fills one menu from the parser's own lists, so the entries offered are the ones those lists
// name. The dialog owns the menu for its whole life, and eventFilter() hangs the same object into
// the editor's context menu as a submenu; one connection to slAddFunctionByMenu() thus serves both
// places.
void QVX_DlgFunctionGenerator::vBuildFunctionMenu()
{
    m_poFunctionMenu = new QMenu(tr("Add function"), this);
    m_poFunctionMenu->setObjectName(QStringLiteral("poMenuAddFunction"));
    // A torn-off copy can stay open beside the dialog. eventFilter() then leaves the function menu
    // out of the context menu.
    m_poFunctionMenu->setTearOffEnabled(true);
    const QList<const QStringList*> lGroups = {&oGetFormulaOperatorList(), &oGetFormulaFunctionList(),
                                                &oGetFormulaValueList(), &oGetFormulaRandomList(),
                                                &oGetFormulaSpecialFunctionList()};
    for (int i = 0; i < lGroups.size(); ++i) {
        // A separator goes before each group but the first, so the menu neither starts nor ends
        // with one.
        if (i > 0)
            m_poFunctionMenu->addSeparator();
        for (const QString& sEntry : *lGroups.at(i)) {
            // A single "&" would mark an accelerator.
            QString sText = sEntry;
            // slAddFunctionByMenu() undoes this doubling; the two replacements must stay each
            // other's inverse.
            sText.replace(QLatin1Char('&'), QLatin1String("&&"));
            m_poFunctionMenu->addAction(sText);
        }
    }
    connect(m_poFunctionMenu, &QMenu::triggered, this, &QVX_DlgFunctionGenerator::slAddFunctionByMenu);
}

// Turns the menu text back into formula text and inserts it. An entry "&&" is held in the menu as
// "&&&&" and comes back as "&&"; "rand" becomes "rand()". Entries that match none of the three
// tests go in unchanged. The insertion replaces a selection if there is one and emits textChanged,
// so the check timer starts as it does for typing.
void QVX_DlgFunctionGenerator::slAddFunctionByMenu(QAction* poAction)
{
    if (!poAction)
        return;
    QString sText = poAction->text();
    sText.replace(QLatin1String("&&"), QLatin1String("&"));
    // The closing bracket is left to the user, since the arguments still have to be typed. Until
    // it is there, the bracket count in bCheckFormula() keeps Ok disabled.
    if (bIsUnaryFunction(sText) || bIsBinaryFunction(sText))
        sText += QLatin1Char('(');
    else if (bIsRandomFunction(sText))
        sText += QLatin1String("()");
    m_poEditor->insertPlainText(sText);
}

bool QVX_DlgFunctionGenerator::eventFilter(QObject* poWatched, QEvent* poEvent)
{
    // The order of the tests matters: the function menu is looked at only for a context menu event
    // on the viewport, so events that arrive while the constructor is still building the menu do
    // not touch its null pointer.
    if (poWatched != m_poEditor->viewport() || poEvent->type() != QEvent::ContextMenu ||
        m_poFunctionMenu->isTearOffMenuVisible())
        return QVX_DlgSignalCalcBase::eventFilter(poWatched, poEvent);
    auto* poMenuEvent = static_cast<QContextMenuEvent*>(poEvent);
    // Kept to put the cursor back when the menu is closed without a choice.
    const QTextCursor oBefore = m_poEditor->textCursor();
    // A chosen entry goes where the user clicked.
    m_poEditor->setTextCursor(m_poEditor->cursorForPosition(poMenuEvent->pos()));
    QMenu* poMenu = m_poEditor->createStandardContextMenu(poMenuEvent->pos());
    poMenu->setObjectName(QStringLiteral("poMenuFormulaContext"));
    poMenu->addSeparator();
    poMenu->addMenu(m_poFunctionMenu);
    // exec() returns the chosen action, or null when the menu was dismissed. By the time it
    // returns, slAddFunctionByMenu() has already inserted at the moved cursor, so the old position
    // is restored only in the null case.
    if (!poMenu->exec(poMenuEvent->globalPos()))
        m_poEditor->setTextCursor(oBefore);
    // The caller owns a menu from createStandardContextMenu(). Deleting it spares the function
    // menu, because addMenu() does not take ownership and the dialog remains its parent.
    delete poMenu;
    // Consumes the event; otherwise the editor would open its standard menu as a second one.
    return true;
}

// Runs from the cheap text tests to the full parse, and the first failure decides the message. The
// bracket test compares counts only, so ")(" gets past it and is left to the parser. psError must
// not be null, as it is written on every path.
bool QVX_DlgFunctionGenerator::bCheckFormula(const QString& sFormula, const std::vector<QVX_Channel*>& vpoSlots,
                                             bool bSingleValue, const QList<QVX_BaseDisplay*>& lpoDisplays,
                                             QString* psError, const char* pszContext)
{
    // The raw text is looked at: brackets and names in comments count.
    if (sFormula.count(QLatin1Char('(')) != sFormula.count(QLatin1Char(')'))) {
        *psError = QCoreApplication::translate(pszContext, "Numbers of parentheses do not match");
        return false;
    }
    // Slots are tested from 0 upwards, so with "sig2+sig1" and both slots empty the message names
    // sig1. The search is for a substring: "sig12" also counts as a use of sig1.
    for (int i = 0; i < kGeneratorSlots; ++i) {
        const QString sName = QStringLiteral("sig%1").arg(i);
        // The size is compared first, so a list shorter than four is never read past its end; a
        // missing slot counts like a null one.
        const bool bEmpty = size_t(i) >= vpoSlots.size() || !vpoSlots[size_t(i)];
        if (bEmpty && sFormula.contains(sName)) {
            *psError = QCoreApplication::translate(pszContext, "No signal selected for ") + sName;
            return false;
        }
    }
    // Removes a reason left in the caller's string by an earlier check before the parser gets to
    // write its own.
    psError->clear();
    // The parser reports failure by a null string, so the test is isNull(); isEmpty() would also
    // reject a string that is empty but not null.
    return !sFormulaToPostfix(sFormula, true, bSingleValue, lpoDisplays, psError).isNull();
}

// A recorded card input is live at once. Otherwise the channel must have a file channel whose
// producing job is in loop mode; a file channel without a producing job is not live. Null is
// allowed and gives false, since slUpdateGui() passes empty slots too.
bool QVX_DlgFunctionGenerator::bIsLiveSource(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    if (poChannel->poToDevAIChannel())
        return true;
    QVX_FileChannel* poFile = poChannel->poGetFileChannel();
    QVX_CalcJob* poJob = poFile ? poFile->poGetProducingJob() : nullptr;
    return poJob && poJob->bIsLoopMode();
}

void QVX_DlgFunctionGenerator::slUpdateGui()
{
    // Empty slots are null entries, so the size of the list says nothing about whether there is a
    // source. The box below is changed only when that answer changes: making it checkable again on
    // each check would tick it again after the user cleared it.
    const std::vector<QVX_Channel*>& vpoSlots = m_poSource->vpoGetSources();
    bool bAnyFilled = false;
    for (QVX_Channel* poSlot : vpoSlots)
        bAnyFilled = bAnyFilled || poSlot;
    // Without a source the manual values are the only ones: not checkable,
    // always enabled. The first source makes the box checkable (and checked).
    if (m_poManual->isCheckable() != bAnyFilled)
        m_poManual->setCheckable(bAnyFilled);

    const QString sFormula = m_poEditor->toPlainText();
    // An empty formula is not reported as an error: the label is cleared, both buttons go off, and
    // the loop option keeps its present state.
    if (sFormula.isEmpty()) {
        if (!m_poError->text().isEmpty())
            m_poError->clear();
        poGetOkButton()->setEnabled(false);
        m_poStore->setEnabled(false);
        return;
    }
    QString sError;
    // The false asks for the language of a whole signal; the single result dialog passes true to
    // the same check.
    const bool bOk = bCheckFormula(sFormula, vpoSlots, false, m_lpoDisplays, &sError);
    if (m_poError->text() != sError)
        m_poError->setText(sError);
    poGetOkButton()->setEnabled(bOk);
    m_poStore->setEnabled(bOk);

    // Decides whether another acquisition can change the result. These two kinds of reference
    // count as live by their text alone, without asking which object they name.
    bool bLive = sFormula.contains(QLatin1String("Calculation.")) || sFormula.contains(QLatin1String("Display."));
    // Stops at the first live slot. A filled slot counts only when the formula names it, so an
    // unused card input in the table does not bring up the loop option.
    for (int i = 0; i < kGeneratorSlots && !bLive; ++i)
        bLive = size_t(i) < vpoSlots.size() && sFormula.contains(QStringLiteral("sig%1").arg(i)) &&
                bIsLiveSource(vpoSlots[size_t(i)]);
    // "sig0*2" on a channel that is not live hides the option, while "rand()*2" shows it even
    // without a source.
    poGetCommonSettings()->vSetLoopHidden(!(bLive || sFormula.contains(QLatin1String("rand"))));
}

// Must run before vSetManualSetup() and the value setters: its closing slUpdateGui() settles
// whether the manual box is checkable, and they depend on that. The pointer is kept for
// vApplyOwnSettings(), while the table gets a list of its own, so cancelling leaves the job's
// sources as they were.
void QVX_DlgFunctionGenerator::vSetSourceChannels(std::vector<QVX_Channel*>* pvpoSources)
{
    if (!pvpoSources)
        return;
    m_pvpoSources = pvpoSources;
    const size_t nShown = std::min<size_t>(kGeneratorSlots, pvpoSources->size());
    const std::vector<QVX_Channel*> vpoShown(pvpoSources->begin(), pvpoSources->begin() + nShown);
    m_poSource->vSetSources(vpoShown, kGeneratorSlots, kGeneratorSourceMask);
    QVX_FileChannel* poFirst = pvpoSources->empty() || !pvpoSources->front()
                                   ? nullptr
                                   : pvpoSources->front()->poGetFileChannel();
    // Shows what the result will take over from the first source while manual setup is off. A
    // first source without a file channel leaves the fields at their defaults.
    if (!m_poManual->isChecked() && poFirst) {
        m_poRate->slSetClockValue(poFirst->dGetSampleRate(true));
        m_poLength->slSetSampleValue(poFirst->qwGetLen(true));
        m_poPost->slSetSampleValue(poFirst->qwGetPostTrigger(true));
        // A resolution missing from the list deselects the box, and vApplyOwnSettings() turns that
        // into 0 if the manual values apply.
        m_poResolution->setCurrentIndex(m_poResolution->findData(int(poFirst->wGetResolution())));
        m_poAmplitude->setValue(poFirst->lGetRangeMax());
    }
    // Called directly and not through the timer, because the setters that follow need the box's
    // new state now.
    slUpdateGui();
}

// Setting the text emits textChanged, so the formula is checked 250 ms later and Ok stays disabled
// until then. Null empties the editor, and nothing is written back on Ok.
void QVX_DlgFunctionGenerator::vSetFunction(QString* psFormula)
{
    m_psFormula = psFormula;
    m_poEditor->setPlainText(psFormula ? *psFormula : QString());
}

// Keeps a copy of the list but does not own the displays, which must outlive the dialog's checks.
// It starts no check itself, so it belongs before the formula is set.
void QVX_DlgFunctionGenerator::vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays)
{
    m_lpoDisplays = lpoDisplays;
}

// A box that is not checkable means there is no source to follow, so the manual values count;
// otherwise its tick decides. The setters use this to choose whether to show the job's value,
// vApplyOwnSettings() to choose which values to write.
bool QVX_DlgFunctionGenerator::bManualValuesApply() const
{
    return !m_poManual->isCheckable() || m_poManual->isChecked();
}

// Without a source the box has no tick to set, and the job's flag is only remembered. Called after
// vSetSourceChannels() and before the value setters, which read the tick set here.
void QVX_DlgFunctionGenerator::vSetManualSetup(bool* pbManualSetup)
{
    m_pbManual = pbManualSetup;
    if (pbManualSetup && m_poManual->isCheckable())
        m_poManual->setChecked(*pbManualSetup);
}

// The pointer is kept in either case, since Ok may write a rate taken from the source. The field
// is filled only when the manual values apply; otherwise it goes on showing the first source's
// rate. The next setters work the same way.
void QVX_DlgFunctionGenerator::vSetSamplerate(double* pdRate)
{
    m_pdRate = pdRate;
    if (pdRate && bManualValuesApply())
        m_poRate->slSetClockValue(*pdRate);
}

void QVX_DlgFunctionGenerator::vSetResolution(int32_t* plBits)
{
    m_plResolution = plBits;
    if (plBits && bManualValuesApply())
        m_poResolution->setCurrentIndex(m_poResolution->findData(int(*plBits)));
}

void QVX_DlgFunctionGenerator::vSetLength(int64_t* pllSamples)
{
    m_pllLength = pllSamples;
    if (pllSamples && bManualValuesApply())
        m_poLength->slSetSampleValue(*pllSamples);
}

void QVX_DlgFunctionGenerator::vSetPosttrigger(int64_t* pllPost)
{
    m_pllPost = pllPost;
    if (pllPost && bManualValuesApply())
        m_poPost->slSetSampleValue(*pllPost);
}

// The job holds volts, the field millivolts: 0.5 is shown as 500.0, and vApplyOwnSettings()
// divides by 1000 again.
void QVX_DlgFunctionGenerator::vSetAmplitude(double* pdVolts)
{
    m_pdAmplitude = pdVolts;
    if (pdVolts && bManualValuesApply())
        m_poAmplitude->setValue(*pdVolts * 1000.0);
}

// For an existing job the result channel's own rows take the place of the destination's channel
// name. They are filled here from m_poResultChannel, so a channel set later would not show up.
void QVX_DlgFunctionGenerator::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    if (!bRunning) {
        m_poChannelProperties->hide();
        return;
    }
    m_poChannelProperties->show();
    poGetDestWidget()->vShowDestChName(false);
    // A result channel the settings no longer know leaves the list empty.
    m_poChannelProperties->vpoChannels.clear();
    if (QVX_FileChannel* poFile = m_poResultChannel ? m_poResultChannel->poGetFileChannel() : nullptr)
        m_poChannelProperties->vpoChannels.push_back(poFile);
    m_poChannelProperties->vUpdateChannels();
}

// Drops the null entries and keeps the order: slots A, empty, B give A, B. The job's list holds no
// null entries, so this is the form that is compared and written.
std::vector<QVX_Channel*> QVX_DlgFunctionGenerator::vpoFilledSlots() const
{
    std::vector<QVX_Channel*> vpoFilled;
    for (QVX_Channel* poSlot : m_poSource->vpoGetSources())
        if (poSlot)
            vpoFilled.push_back(poSlot);
    return vpoFilled;
}

void QVX_DlgFunctionGenerator::vApplyOwnSettings(bool* pbChanged)
{
    // Writes only where a pointer was set and the value differs. The flag is raised and never
    // lowered here, so changes found earlier by the caller stay counted.
    auto fnWrite = [pbChanged](auto* p, auto value) {
        if (p && *p != value) {
            *p = value;
            *pbChanged = true;
        }
    };
    // Not checked again here: a formula typed within the last pause is
    // written as it stands.
    fnWrite(m_psFormula, m_poEditor->toPlainText());
    // Without a source this stores true, matching bManualValuesApply(): the manual values are then
    // the ones in use.
    fnWrite(m_pbManual, !m_poManual->isCheckable() || m_poManual->isChecked());
    const std::vector<QVX_Channel*> vpoFilled = vpoFilledSlots();
    if (bManualValuesApply()) {
        fnWrite(m_pdRate, m_poRate->dGetValue());
        // No entry (a source of another resolution) writes 0.
        const int iBits = m_poResolution->currentIndex() < 0 ? 0 : m_poResolution->currentData().toInt();
        fnWrite(m_plResolution, int32_t(iBits));
        fnWrite(m_pllLength, m_poLength->llGetValue());
        fnWrite(m_pllPost, m_poPost->llGetValue());
        fnWrite(m_pdAmplitude, m_poAmplitude->value() / 1000.0);
    } else if (QVX_FileChannel* poFirst = vpoFilled.empty() ? nullptr : vpoFilled.front()->poGetFileChannel()) {
        // The result follows the first source; its posttrigger stays the job's.
        fnWrite(m_pdRate, poFirst->dGetSampleRate(true));
        fnWrite(m_pllLength, poFirst->qwGetLen(true));
        fnWrite(m_plResolution, int32_t(poFirst->wGetResolution()));
        // The range maximum is in millivolts, as in the amplitude field, and the job wants volts:
        // 1000 becomes 1.0.
        fnWrite(m_pdAmplitude, poFirst->lGetRangeMax() / 1000.0);
    }
    // Compares whole lists, so another order of the same channels counts as a change too.
    if (m_pvpoSources && *m_pvpoSources != vpoFilled) {
        *m_pvpoSources = vpoFilled;
        *pbChanged = true;
    }
}

// Runs on each cursor move and works on the current line alone, using the bracket list stored with
// its text block. Positions in that list count from the start of the line, as positionInBlock()
// does.
void QVX_DlgFunctionGenerator::slHighlightBraces()
{
    const QTextCursor oCursor = m_poEditor->textCursor();
    const QTextBlock oBlock = oCursor.block();
    // Null when the block carries no data or data of another type; there is then no bracket list
    // to search.
    auto* poData = dynamic_cast<BlockData*>(oBlock.userData());
    if (!poData)
        return;
    QTextEdit::ExtraSelection oSelection;
    oSelection.cursor = oCursor;
    oSelection.format = QVX_FuncGenSyntaxHighlighter::oBracketMarkFormat();
    // Replaces the whole list of extra selections, which also removes the partner mark left by the
    // previous cursor position.
    m_poEditor->setExtraSelections({oSelection});
    const QVector<BraceInfo>& voBraces = poData->voBraces;
    const int p = oCursor.positionInBlock();
    int i = 0;
    while (i < voBraces.size() && voBraces[i].lPosition != p)
        ++i;
    if (i >= voBraces.size())
        return;
    int iPartner = -1;
    const bool bOpen = voBraces[i].cCharacter == QLatin1Char('(');
    int iDepth = 1;
    // Walks forwards from "(" and backwards from ")", counting like brackets up and the others
    // down. In "((a)b)" with the cursor at 0 the depth goes 1, 2, 1, 0 and stops at the bracket at
    // position 5; from the ")" at position 3 the first step back reaches 0 at position 1.
    for (int j = bOpen ? i + 1 : i - 1; j >= 0 && j < voBraces.size() && iPartner < 0; j += bOpen ? 1 : -1) {
        const bool bSame = voBraces[j].cCharacter == voBraces[i].cCharacter;
        iDepth += bSame ? 1 : -1;
        if (iDepth == 0)
            iPartner = j;
    }
    // The partner is not in this line, for example because the formula goes on in the next one; no
    // mark is shown.
    if (iPartner < 0) {
        m_poEditor->setExtraSelections({});
        return;
    }
    // A cursor of its own, so the user's cursor stays put. Document positions are absolute, hence
    // the block's start is added; the selection spans the one bracket character.
    QTextCursor oPartner(m_poEditor->document());
    oPartner.setPosition(oBlock.position() + voBraces[iPartner].lPosition);
    oPartner.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    oSelection.cursor = oPartner;
    m_poEditor->setExtraSelections({oSelection});
}

void QVX_DlgFunctionGenerator::slStoreCustomFunction()
{
    QVX_CustomFunctionFile::vStore(this, m_poEditor, kGeneratorContext);
}

void QVX_DlgFunctionGenerator::slLoadCustomFunction()
{
    QVX_CustomFunctionFile::vLoad(this, m_poEditor, kGeneratorContext);
}

// The dialog's height minus the bar's height is what surrounds the visible part; adding the
// content gives the full height. With a dialog of 628, content 700, bar 400, margins 18 and 1040
// available from 0, the sum is 946, which is cut to 936 and placed at 52. With content 600 it is
// 846, placed at 97.
QRect QVX_DlgFunctionGenerator::oShownGeometry(const QRect& roDialog, int lContentHeight, int lScrollBarHeight,
                                               int lMargins, const QRect& roAvailable)
{
    int lHeight = lContentHeight + roDialog.height() - lScrollBarHeight + lMargins;
    if (lHeight >= 0.9 * roAvailable.height())
        lHeight = int(0.9 * roAvailable.height());
    return QRect(roDialog.x(), roAvailable.top() + (roAvailable.height() - lHeight) / 2, roDialog.width(), lHeight);
}

// Calls the base class first and then looks at the scroll bar: if it is not visible, the content
// already fits and size and position stay as they are.
void QVX_DlgFunctionGenerator::showEvent(QShowEvent* poEvent)
{
    QVX_DlgSignalCalcBase::showEvent(poEvent);
    if (!m_poScrollArea->verticalScrollBar()->isVisible())
        return;
    QWidget* poContent = m_poScrollArea->widget();
    const QMargins oMargins = poContent->layout()->contentsMargins();
    // A widget without a native window handle has no screen of its own, so the primary screen
    // stands in.
    QScreen* poScreen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen()
                                                                   : QGuiApplication::primaryScreen();
    // The larger of actual and preferred height is used, since the content may be laid out at less
    // than it would like to have.
    const QRect oTarget = oShownGeometry(geometry(), qMax(poContent->height(), poContent->sizeHint().height()),
                                         m_poScrollArea->verticalScrollBar()->height(),
                                         oMargins.top() + oMargins.bottom(), poScreen->availableGeometry());
    resize(width(), oTarget.height());
    move(x(), oTarget.y());
}

// Sets up the dialog on the stack, runs it modally and returns whether it was accepted. The
// pointers handed over lead into the job, so the job must outlive the call.
bool QVX_DlgFunctionGenerator::bRunForJob(QVX_JobFunctionGenerator* poJob)
{
    QVX_DlgFunctionGenerator oDialog(QVX_JobFunctionGenerator::tr("Function Generator"));
    // A formula never feeds on its own result.
    oDialog.poGetSourceTable()->vSetJob(poJob);
    // Either the option to add the result to displays is offered, or the existing result channel
    // is looked up by its id for the properties rows. A failed lookup may pass null, which
    // vSetJobRunning() turns into an empty list.
    const bool bAddToDisplaysShown = poJob->bGetAddToDisplaysShown();
    oDialog.vSetAddToDisplays(bAddToDisplaysShown ? poJob->pbAddToDisplays() : nullptr);
    if (!bAddToDisplaysShown)
        oDialog.vSetResultChannel(poJob->poChannelById(poJob->lGetResultChannelId()));
    oDialog.vSetFormulaDisplays(poJob->lpoGetFormulaDisplayList());
    oDialog.vSetSourceChannels(&poJob->m_vpoSources);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(!poJob->bIsNewJob());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetFunction(poJob->psFormula());
    // Has to stay between the sources and the five value setters: they fill their fields only if
    // the manual values apply, which the sources and this flag decide together.
    oDialog.vSetManualSetup(poJob->pbManualSetup());
    oDialog.vSetSamplerate(poJob->pdSampleRate());
    oDialog.vSetResolution(poJob->plResolution());
    oDialog.vSetLength(poJob->pllNumSamples());
    oDialog.vSetPosttrigger(poJob->pllPosttrigger());
    oDialog.vSetAmplitude(poJob->pdRange());
    // Queued: the job starts once the dialog's caller has taken the
    // accepted values into it, never with the ones from before the dialog.
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, poJob, &QVX_CalcJob::slStart, Qt::QueuedConnection);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

// Hands over bRunForJob() as a function, so the job class can open the dialog without knowing its
// type. It has to run before a job first asks for its settings.
void QVX_DlgFunctionGenerator::vRegister()
{
    QVX_JobFunctionGenerator::vSetSettingsDialog(&QVX_DlgFunctionGenerator::bRunForJob);
}
