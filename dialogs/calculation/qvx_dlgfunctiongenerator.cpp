// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"

#include <QTextBlock>
#include <QTimer>

#include "dialogs/calculation/qvx_funcgenblockdata.h"
#include "dialogs/calculation/qvx_funcgensyntaxhighlighter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

#include <cmath>

#include "settings/qvx_channel.h"
#include "calculation/formula/qvx_formulaparser.h"

QVX_DlgFunctionGenerator::QVX_DlgFunctionGenerator(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poFormula = new QPlainTextEdit(this);
    m_poFormula->setObjectName(QStringLiteral("poTextFormula"));
    m_poFormula->setTabChangesFocus(true);
    m_poFormula->setMinimumHeight(60);
    new QVX_FuncGenSyntaxHighlighter(m_poFormula->document());
    connect(m_poFormula, &QPlainTextEdit::cursorPositionChanged, this, &QVX_DlgFunctionGenerator::slHighlightBraces);
    poRows->addRow(tr("Formula"), m_poFormula);
    m_poError = new QLabel(this);
    m_poError->setObjectName(QStringLiteral("poLabelSyntaxError"));
    m_poError->setWordWrap(true);
    m_poError->setStyleSheet(QStringLiteral("color: red"));
    poRows->addRow(m_poError);
    m_poSources = new QLabel(this);
    m_poSources->setObjectName(QStringLiteral("poLabelSources"));
    m_poSources->setWordWrap(true);
    poRows->addRow(tr("Sources"), m_poSources);
    m_poManual = new QCheckBox(tr("Manual setup"), this);
    m_poManual->setObjectName(QStringLiteral("poCheckManualSetup"));
    poRows->addRow(m_poManual);
    m_poRate = new QDoubleSpinBox(this);
    m_poRate->setObjectName(QStringLiteral("poSpinSampleRate"));
    m_poRate->setRange(1.0, 1e11);
    m_poRate->setDecimals(0);
    m_poRate->setSuffix(QStringLiteral(" S/s"));
    poRows->addRow(tr("Sample rate"), m_poRate);
    m_poResolution = new QComboBox(this);
    m_poResolution->setObjectName(QStringLiteral("poComboResolution"));
    for (int iBits : {8, 12, 14, 16, 32})
        m_poResolution->addItem(tr("%1 bit").arg(iBits), iBits);
    poRows->addRow(tr("Resolution"), m_poResolution);
    m_poSamples = new QDoubleSpinBox(this);
    m_poSamples->setObjectName(QStringLiteral("poSpinNumSamples"));
    m_poSamples->setRange(1.0, 1e12);
    m_poSamples->setDecimals(0);
    poRows->addRow(tr("Number of samples"), m_poSamples);
    m_poPost = new QDoubleSpinBox(this);
    m_poPost->setObjectName(QStringLiteral("poSpinPosttrigger"));
    m_poPost->setRange(0.0, 1e12);
    m_poPost->setDecimals(0);
    poRows->addRow(tr("Post-trigger"), m_poPost);
    m_poRange = new QDoubleSpinBox(this);
    m_poRange->setObjectName(QStringLiteral("poSpinRange"));
    m_poRange->setRange(1.0, 1e7);
    m_poRange->setDecimals(0);
    m_poRange->setSuffix(QStringLiteral(" mV"));
    poRows->addRow(tr("Range"), m_poRange);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
    connect(m_poManual, &QCheckBox::toggled, this, [this](bool) { vUpdateManualRows(); });
    // The formula is parsed once per pause in typing.
    m_poCheckTimer = new QTimer(this);
    m_poCheckTimer->setSingleShot(true);
    m_poCheckTimer->setInterval(250);
    connect(m_poCheckTimer, &QTimer::timeout, this, &QVX_DlgFunctionGenerator::slUpdateGui);
    connect(m_poFormula, &QPlainTextEdit::textChanged, m_poCheckTimer, QOverload<>::of(&QTimer::start));
    // A new job's settings until the job's own are handed in.
    m_poRate->setValue(1e6);
    m_poResolution->setCurrentIndex(m_poResolution->findData(16));
    m_poSamples->setValue(16384);
    m_poPost->setValue(8192);
    m_poRange->setValue(1000);
    vSetSourceChannels({});
    vUpdateManualRows();
    poGetOkButton()->setEnabled(false);
}

QVX_DlgFunctionGenerator::~QVX_DlgFunctionGenerator() = default;

void QVX_DlgFunctionGenerator::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoSources)
{
    QStringList lsNames;
    for (size_t i = 0; i < vpoSources.size(); ++i)
        if (vpoSources[i])
            lsNames << QStringLiteral("sig%1: %2").arg(i).arg(vpoSources[i]->sGetName());
    m_poSources->setText(lsNames.isEmpty() ? tr("none") : lsNames.join(QStringLiteral(", ")));
    m_vpoSlots = vpoSources;
    slUpdateGui();
}

bool QVX_DlgFunctionGenerator::bCheckFormula(const QString& sFormula, const std::vector<QVX_Channel*>& vpoSlots,
                                             bool bSingleValue, const QList<QVX_BaseDisplay*>& lpoDisplays,
                                             QString* psError)
{
    // The raw text is looked at: brackets and names in comments count.
    if (sFormula.count(QLatin1Char('(')) != sFormula.count(QLatin1Char(')'))) {
        *psError = tr("Numbers of parentheses do not match");
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const QString sName = QStringLiteral("sig%1").arg(i);
        const bool bEmpty = size_t(i) >= vpoSlots.size() || !vpoSlots[size_t(i)];
        if (bEmpty && sFormula.contains(sName)) {
            *psError = tr("No signal selected for ") + sName;
            return false;
        }
    }
    psError->clear();
    return !sFormulaToPostfix(sFormula, true, bSingleValue, lpoDisplays, psError).isNull();
}

void QVX_DlgFunctionGenerator::slUpdateGui()
{
    QString sError;
    const bool bOk = bCheckFormula(m_poFormula->toPlainText(), m_vpoSlots, false, m_lpoDisplays, &sError);
    if (m_poError->text() != sError)
        m_poError->setText(sError);
    poGetOkButton()->setEnabled(bOk);
}

void QVX_DlgFunctionGenerator::vSetEditExisting(bool bExisting)
{
    vSetJobRunning(bExisting);
}

void QVX_DlgFunctionGenerator::vSetFormula(QString* psFormula)
{
    m_psFormula = psFormula;
    m_poFormula->setPlainText(psFormula ? *psFormula : QString());
}

void QVX_DlgFunctionGenerator::vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays)
{
    m_lpoDisplays = lpoDisplays;
}

void QVX_DlgFunctionGenerator::vSetManualSetup(bool* pbManualSetup)
{
    m_pbManual = pbManualSetup;
    m_poManual->setChecked(pbManualSetup && *pbManualSetup);
    vUpdateManualRows();
}

void QVX_DlgFunctionGenerator::vSetSampleRate(double* pdRate)
{
    m_pdRate = pdRate;
    if (pdRate)
        m_poRate->setValue(*pdRate);
}

void QVX_DlgFunctionGenerator::vSetResolution(int32_t* plBits)
{
    m_plResolution = plBits;
    const int iIndex = plBits ? m_poResolution->findData(*plBits) : -1;
    m_poResolution->setCurrentIndex(iIndex >= 0 ? iIndex : m_poResolution->findData(16));
}

void QVX_DlgFunctionGenerator::vSetNumSamples(int64_t* pllSamples)
{
    m_pllSamples = pllSamples;
    if (pllSamples)
        m_poSamples->setValue(double(*pllSamples));
}

void QVX_DlgFunctionGenerator::vSetPosttrigger(int64_t* pllPost)
{
    m_pllPost = pllPost;
    if (pllPost)
        m_poPost->setValue(double(*pllPost));
}

void QVX_DlgFunctionGenerator::vSetRange(double* pdRange)
{
    m_pdRange = pdRange;
    if (pdRange)
        m_poRange->setValue(*pdRange * 1000.0);
}

void QVX_DlgFunctionGenerator::vUpdateManualRows()
{
    for (QWidget* po : {static_cast<QWidget*>(m_poRate), static_cast<QWidget*>(m_poResolution),
                        static_cast<QWidget*>(m_poSamples), static_cast<QWidget*>(m_poPost),
                        static_cast<QWidget*>(m_poRange)})
        po->setEnabled(m_poManual->isChecked());
}

void QVX_DlgFunctionGenerator::slStartButton()
{
    // Only a formula the job can build is taken, also one typed within the
    // last 250 ms that the timer has not checked yet.
    m_poCheckTimer->stop();
    QString sError;
    if (!bCheckFormula(m_poFormula->toPlainText(), m_vpoSlots, false, m_lpoDisplays, &sError))
    {
        m_poError->setText(sError.isEmpty() ? tr("The formula is empty.") : sError);
        poGetOkButton()->setEnabled(false);
        return;
    }
    QVX_DlgSignalCalcBase::slStartButton();
}

void QVX_DlgFunctionGenerator::vApplyOwnSettings(bool* pbChanged)
{
    auto fnWrite = [pbChanged](auto* p, auto value) {
        if (p && *p != value)
        {
            *p = value;
            *pbChanged = true;
        }
    };
    fnWrite(m_psFormula, m_poFormula->toPlainText());
    fnWrite(m_pbManual, m_poManual->isChecked());
    fnWrite(m_pdRate, m_poRate->value());
    fnWrite(m_plResolution, int32_t(m_poResolution->currentData().toInt()));
    fnWrite(m_pllSamples, int64_t(std::llround(m_poSamples->value())));
    fnWrite(m_pllPost, int64_t(std::llround(m_poPost->value())));
    fnWrite(m_pdRange, m_poRange->value() / 1000.0);
}

void QVX_DlgFunctionGenerator::slHighlightBraces()
{
    const QTextCursor oCursor = m_poFormula->textCursor();
    const QTextBlock oBlock = oCursor.block();
    auto* poData = dynamic_cast<BlockData*>(oBlock.userData());
    if (!poData)
        return;
    const QTextCharFormat oMark = QVX_FuncGenSyntaxHighlighter::oBracketMarkFormat();
    QTextEdit::ExtraSelection oSelection;
    oSelection.cursor = oCursor;
    oSelection.format = oMark;
    m_poFormula->setExtraSelections({oSelection});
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
    for (int j = bOpen ? i + 1 : i - 1; j >= 0 && j < voBraces.size() && iPartner < 0; j += bOpen ? 1 : -1) {
        const bool bSame = voBraces[j].cCharacter == voBraces[i].cCharacter;
        iDepth += bSame ? 1 : -1;
        if (iDepth == 0)
            iPartner = j;
    }
    if (iPartner < 0) {
        m_poFormula->setExtraSelections({});
        return;
    }
    QTextCursor oPartner(m_poFormula->document());
    oPartner.setPosition(oBlock.position() + voBraces[iPartner].lPosition);
    oPartner.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    oSelection.cursor = oPartner;
    m_poFormula->setExtraSelections({oSelection});
}
