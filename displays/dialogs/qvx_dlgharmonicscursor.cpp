// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgharmonicscursor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/spinboxes/qvx_clockcombospinbox.h"

namespace
{
// Builds a modal dialog with a checkable group for each of two cursors, holding a harmonics count,
// a mirror box and a Nyquist frequency entry. The constructor makes both groups in one loop from a
// text table, so the array index is the cursor number throughout. vSetCursorSettings fills one
// group, the getters read it back, and the widgets hold the whole state. The checks of a group and
// its mirror box together decide whether the frequency entry is enabled. The helper here looks a
// text up in the context that the QT_TRANSLATE_NOOP marks name.
QString sHarmTr(const char* pszText)
{
    return QCoreApplication::translate("QVX_DlgHarmonicsCursorClass", pszText);
}

// The Nyquist entry's range in Hz.
constexpr double kMinNyquist = 1.0;
constexpr double kMaxNyquist = 1e9;

// A cursor's group: the object names of the group, its layout, count,
// mirror box and Nyquist entry, and its texts.
struct CursorTexts
{
    const char* pszGroupName;
    const char* pszLayoutName;
    const char* pszCountName;
    const char* pszMirrorName;
    const char* pszNyquistName;
    const char* pszTitle;
    const char* pszGroupTip;
    const char* pszMirrorTip;
};
// QT_TRANSLATE_NOOP only marks a text for extraction and leaves the plain literal, so the table
// needs no translator; sHarmTr does the lookup when the dialog is built. Row 0 is cursor A and row
// 1 is cursor B, matching m_aoGroups.
const CursorTexts aoTexts[2] = {
    {"poGroupBoxA", "vboxLayout1", "poSpinBoxCurA", "poMirrorACheckBox", "poNyquistASpinBox",
     QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Cursor A"),
     QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Check to enable harmonics cursors for cursor A."),
     QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass",
                       "If checked, harmonics of cursor A will wrap around to show mirror frequencies.")},
    {"poGroupBoxB", "vboxLayout2", "poSpinBoxCurB", "poMirrorBCheckBox", "poNyquistBSpinBox",
     QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Cursor B"),
     QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Check to enable harmonics cursors for cursor B."),
     QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass",
                       "If checked, harmonics of cursor B will wrap around to show mirror frequencies.")},
};
}  // namespace

// 0.25 gives 1, 48 000 stays and 5e9 gives 1e9. The test is written so that NaN fails it;
// std::clamp would hand NaN through.
double QVX_DlgHarmonicsCursor::dHeldToRange(double dNyquist)
{
    // NaN and a rate of 0 give the lowest frequency.
    return dNyquist >= kMinNyquist ? std::min(dNyquist, kMaxNyquist) : kMinNyquist;
}

QVX_DlgHarmonicsCursor::QVX_DlgHarmonicsCursor(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgHarmonicsCursor"));
    setModal(true);
    setWindowTitle(sHarmTr(QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Setup harmonics cursors")));
    sHelpDocument = QStringLiteral("setupharmonicscursor.html");
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("vboxLayout"));
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);
    auto* poInfo = new QLabel(sHarmTr(QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Set number of harmonics cursors.")), this);
    poInfo->setObjectName(QStringLiteral("poLabelInfo"));
    poInfo->setWordWrap(true);
    poInfo->setMinimumWidth(220);
    poLayout->addWidget(poInfo);
    for (int k = 0; k < 2; ++k) {
        CursorGroup& o = m_aoGroups[k];
        o.poGroup = new QGroupBox(sHarmTr(aoTexts[k].pszTitle), this);
        o.poGroup->setObjectName(QLatin1String(aoTexts[k].pszGroupName));
        o.poGroup->setCheckable(true);
        // A group box made checkable starts out checked, so it is switched off explicitly.
        o.poGroup->setChecked(false);
        o.poGroup->setMinimumWidth(220);
        o.poGroup->setToolTip(sHarmTr(aoTexts[k].pszGroupTip));
        auto* poInner = new QVBoxLayout(o.poGroup);
        poInner->setObjectName(QLatin1String(aoTexts[k].pszLayoutName));
        poInner->setSpacing(6);
        poInner->setContentsMargins(11, 11, 11, 11);
        o.poCount = new QSpinBox(o.poGroup);
        o.poCount->setObjectName(QLatin1String(aoTexts[k].pszCountName));
        // The count cannot be 0 here; "no harmonics" is expressed by the unchecked group.
        o.poCount->setRange(1, 99);
        o.poCount->setMinimumHeight(20);
        o.poCount->setToolTip(sHarmTr(QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Set number of harmonics to display.")));
        o.poMirror = new QCheckBox(sHarmTr(QT_TRANSLATE_NOOP("QVX_DlgHarmonicsCursorClass", "Mirror frequencies")), o.poGroup);
        o.poMirror->setObjectName(QLatin1String(aoTexts[k].pszMirrorName));
        o.poMirror->setMinimumHeight(21);
        o.poMirror->setToolTip(sHarmTr(aoTexts[k].pszMirrorTip));
        o.poNyquist = new QVX_ClockComboSpinBox(o.poGroup);
        o.poNyquist->setObjectName(QLatin1String(aoTexts[k].pszNyquistName));
        o.poNyquist->setMinimumHeight(18);
        poInner->addWidget(o.poCount);
        poInner->addWidget(o.poMirror);
        poInner->addWidget(o.poNyquist);
        poLayout->addWidget(o.poGroup);
    }
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("poButtonBox"));
    poLayout->addWidget(poButtons);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // QGroupBox enables or disables its children when its check changes, so the entry's state has
    // to be worked out again after each toggle. The slots take no argument and read both boxes
    // themselves.
    connect(m_aoGroups[0].poGroup, &QGroupBox::toggled, this, &QVX_DlgHarmonicsCursor::slEnableNyquistA);
    connect(m_aoGroups[0].poMirror, &QCheckBox::toggled, this, &QVX_DlgHarmonicsCursor::slEnableNyquistA);
    connect(m_aoGroups[1].poGroup, &QGroupBox::toggled, this, &QVX_DlgHarmonicsCursor::slEnableNyquistB);
    connect(m_aoGroups[1].poMirror, &QCheckBox::toggled, this, &QVX_DlgHarmonicsCursor::slEnableNyquistB);
    resize(238, 280);
    // No toggle has happened since the connections were made. With both boxes unchecked, this
    // disables the entry.
    slEnableNyquistA();
    slEnableNyquistB();
}

void QVX_DlgHarmonicsCursor::vSetCursorSettings(int lCursor, int32_t lNumHarmonics, bool bMirror, bool bLocked,
                                                double dNyquist)
{
    if (lCursor != 0 && lCursor != 1)
        return;
    CursorGroup& o = m_aoGroups[lCursor];
    // A negative count leaves the group unchecked, just as 0 does.
    o.poGroup->setChecked(lNumHarmonics > 0);
    // 0 shows as 1, and 150 is cut to 99 by the spin box, so 99 is what lGetNumHarmonics then
    // returns.
    o.poCount->setValue(std::max(1, lNumHarmonics));
    o.poMirror->setChecked(bMirror);
    o.poNyquist->slModusChanged(0);
    o.poNyquist->setClockRange(kMinNyquist, kMaxNyquist);
    o.poNyquist->slSetClockValue(dHeldToRange(dNyquist));
    // A locked cursor folds at its channel's own Nyquist frequency.
    o.poNyquist->setVisible(!bLocked);
    // Setting a box to the state it already has emits no signal, so the slots cannot be relied on
    // to run during this call.
    vEnableNyquist(o);
}

// Gives the getters one index check. The pointer leads into this dialog and must not be kept
// beyond its life.
const QVX_DlgHarmonicsCursor::CursorGroup* QVX_DlgHarmonicsCursor::poGroup(int lCursor) const
{
    return (lCursor == 0 || lCursor == 1) ? &m_aoGroups[lCursor] : nullptr;
}

// Undoes the mapping of vSetCursorSettings: 5 comes back as 5, while 0 comes back as 0 from the
// unchecked group although the spin box shows 1.
int32_t QVX_DlgHarmonicsCursor::lGetNumHarmonics(int lCursor) const
{
    const CursorGroup* po = poGroup(lCursor);
    return (po && po->poGroup->isChecked()) ? po->poCount->value() : 0;
}

// Reads the mirror box alone, so true can come together with a harmonics count of 0.
bool QVX_DlgHarmonicsCursor::bGetMirror(int lCursor) const
{
    const CursorGroup* po = poGroup(lCursor);
    return po && po->poMirror->isChecked();
}

// The entry is read whether or not it is enabled or visible, so a locked cursor still gives the
// frequency last put into its hidden entry.
double QVX_DlgHarmonicsCursor::dGetNyquistFrequency(int lCursor) const
{
    const CursorGroup* po = poGroup(lCursor);
    return po ? po->poNyquist->dGetValue() : 0.0;
}

// Works from the current checks and not from a signal's argument, so it can be called at any time,
// whichever box changed.
void QVX_DlgHarmonicsCursor::vEnableNyquist(CursorGroup& o)
{
    o.poNyquist->setEnabled(o.poGroup->isChecked() && o.poMirror->isChecked());
}

void QVX_DlgHarmonicsCursor::slEnableNyquistA() { vEnableNyquist(m_aoGroups[0]); }
void QVX_DlgHarmonicsCursor::slEnableNyquistB() { vEnableNyquist(m_aoGroups[1]); }
