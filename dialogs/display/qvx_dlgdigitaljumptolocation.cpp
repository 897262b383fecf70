// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "settings/qvx_unitvalue.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplaychannels.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "widgets/spinboxes/qvx_radixspinbox.h"
#include "widgets/qvx_screenfit.h"

namespace {
// Item data of "Cursor": the active cursor decides between 2 (A) and 3 (B).
constexpr int kStartAtCursor = 1;
// These two values are used twice: as button ids in m_poCursorButtons and as start points in the
// search set that is sent out.
constexpr int kStartCursorA = 2;
constexpr int kStartCursorB = 3;
// Upper limit of the step boxes and of the pulse width box; vJumpToEdgeOrBusValue also refuses
// counts above it.
constexpr int kMaxCount = 10000;
// Item data of "High" in the level box. vJumpToPulse compares against it and takes anything else
// as low.
constexpr int kLevelHigh = 3;

// The range of a bus value box for a bus of dwLines lines: signed format
// -(2^(n-1)) ... 2^(n-1)-1, others 0 ... 2^n-1, computed in 64 bits with n
// capped at 32 and the upper limit saturated at the largest signed 32-bit
// value; a bus of no lines gives 0 ... 0.
void vBusRange(uint32_t dwLines, bool bSigned, int &rlMin, int &rlMax)
{
    const uint32_t n = std::min<uint32_t>(dwLines, 32);
    // Without this exit the signed branch would compute n - 1 on an unsigned zero and shift by a
    // huge amount.
    if (n == 0) {
        rlMin = rlMax = 0;
        return;
    }
    int64_t qMin = 0;
    int64_t qMax = 0;
    // Four lines give -8 to 7 in signed format and 0 to 15 otherwise.
    if (bSigned) {
        qMin = -(int64_t(1) << (n - 1));
        qMax = (int64_t(1) << (n - 1)) - 1;
    } else {
        qMax = (int64_t(1) << n) - 1;
    }
    // The limits take effect for wide buses: 32 unsigned lines give 4294967295, which is held to
    // 2147483647 to fit the int range of the spin box.
    rlMin = int(std::max<int64_t>(qMin, INT_MIN));
    rlMax = int(std::min<int64_t>(qMax, INT_MAX));
}

// Works on a copy of the palette, since a change shows only after setPalette. The disabled colour
// is always gray, so a cursor box without a channel looks inactive whatever colour the cursor has.
void vSetTitleColor(QGroupBox *poBox, const QColor &oColor)
{
    QPalette oPalette = poBox->palette();
    oPalette.setColor(QPalette::Active, QPalette::WindowText, oColor);
    oPalette.setColor(QPalette::Inactive, QPalette::WindowText, oColor);
    oPalette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    poBox->setPalette(oPalette);
}

// Called with white while the form is built, and again with the channel's colour each time a
// locked channel is shown. The disabled colours do not depend on oText.
void vSetNameColors(QLineEdit *poEdit, const QColor &oText)
{
    QPalette oPalette = poEdit->palette();
    for (QPalette::ColorGroup e : {QPalette::Active, QPalette::Inactive}) {
        oPalette.setColor(e, QPalette::Text, oText);
        oPalette.setColor(e, QPalette::Base, Qt::black);
    }
    oPalette.setColor(QPalette::Disabled, QPalette::Text, QColor(106, 104, 100));
    oPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    poEdit->setPalette(oPalette);
}
} // namespace

// The panel runs no search itself: its buttons end in vJumpToEdgeOrBusValue or vJumpToPulse, which
// fill an ST_DI_SEARCH_SET and emit sigJumpToLocation. Registering the type lets that signal also
// cross a queued connection. vBuildForm must run before the lines after it, because they use its
// widgets; the last call shows both cursors as having no locked channel.
QVX_DlgDigitalJumpToLocation::QVX_DlgDigitalJumpToLocation(QWidget *poParent)
    : QVX_Dialog(poParent)
{
    qRegisterMetaType<ST_DI_SEARCH_SET>("ST_DI_SEARCH_SET");
    vBuildForm();
    sHelpDocument = QStringLiteral("digitaljumptolocationdialog.html");
    m_poGroupSet->setTitle(QStringLiteral("DI-D0"));
    vUpdateCursorChannels();
}

// The "..." text shows only on buttons without an icon, which are the pulse and bus buttons, as
// they pass an empty icon path.
QToolButton *QVX_DlgDigitalJumpToLocation::poToolButton(const char *pszName, const QString &sIcon,
                                                        const QString &sToolTip)
{
    auto *poButton = new QToolButton(this);
    poButton->setObjectName(QLatin1String(pszName));
    poButton->setText(QStringLiteral("..."));
    poButton->setIcon(QIcon(sIcon));
    poButton->setIconSize(QSize(32, 32));
    poButton->setMaximumSize(32, 32);
    poButton->setToolTip(sToolTip);
    return poButton;
}

// The range of 1 to kMaxCount is the one vJumpToEdgeOrBusValue accepts, so a value from such a box
// passes its check.
QSpinBox *QVX_DlgDigitalJumpToLocation::poStepBox(const char *pszName, const QString &sToolTip)
{
    auto *poBox = new QSpinBox(this);
    poBox->setObjectName(QLatin1String(pszName));
    poBox->setRange(1, kMaxCount);
    poBox->setValue(1);
    poBox->setSingleStep(1);
    poBox->setAlignment(Qt::AlignRight);
    poBox->setAccelerated(true);
    poBox->setToolTip(sToolTip);
    return poBox;
}

// Runs once, from the constructor. The other methods use the widget members set here without a
// null check, so each of them has to be created on this path.
void QVX_DlgDigitalJumpToLocation::vBuildForm()
{
    setObjectName(QStringLiteral("DlgDigitalJumpToLocation"));
    resize(426, 269);
    setMaximumSize(1000, 1000);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(2, 2, 2, 2);

    // The two cursor rows.
    m_poCursorButtons = new QButtonGroup(this);
    auto *poCursorRow = new QHBoxLayout();
    // Builds one cursor box and stores its name field through the reference to the member pointer.
    // The two radio buttons have different parents and would not exclude each other; the shared
    // button group does that and also carries the ids.
    const auto vCursorRow = [&](const char *pszGroup, const QString &sTitle, const char *pszRadio,
                                const char *pszName, int lId, QLineEdit *&rpoName) {
        auto *poGroup = new QGroupBox(sTitle, this);
        poGroup->setObjectName(QLatin1String(pszGroup));
        auto *poRow = new QHBoxLayout(poGroup);
        poRow->setContentsMargins(2, 6, 2, 2);
        auto *poRadio = new QRadioButton(poGroup);
        poRadio->setObjectName(QLatin1String(pszRadio));
        poRadio->setMaximumWidth(16);
        m_poCursorButtons->addButton(poRadio, lId);
        rpoName = new QLineEdit(poGroup);
        rpoName->setObjectName(QLatin1String(pszName));
        rpoName->setReadOnly(true);
        vSetNameColors(rpoName, Qt::white);
        poRow->addWidget(poRadio);
        poRow->addWidget(rpoName);
        poCursorRow->addWidget(poGroup);
        return poGroup;
    };
    m_poGroupCursorA = vCursorRow("poGroupCursorA", tr("Cursor A"), "poRadioButtonCursorA", "poLineEditChNameCurA",
                                  kStartCursorA, m_poNameA);
    m_poGroupCursorB = vCursorRow("poGroupCursorB", tr("Cursor B"), "poRadioButtonCursorB", "poLineEditChNameCurB",
                                  kStartCursorB, m_poNameB);
    // Only marks the button. No display is attached yet, so no change of the active cursor is
    // announced.
    m_poCursorButtons->button(kStartCursorA)->setChecked(true);
    // Starting colours, replaced in vSetDisplay by those of the display's screen if it has one.
    vSetTitleColor(m_poGroupCursorA, Qt::red);
    vSetTitleColor(m_poGroupCursorB, Qt::blue);
    poLayout->addLayout(poCursorRow);

    // The settings box.
    m_poGroupSet = new QGroupBox(this);
    m_poGroupSet->setObjectName(QStringLiteral("poGroupSet"));
    auto *poSetLayout = new QVBoxLayout(m_poGroupSet);
    poSetLayout->setContentsMargins(2, 6, 2, 2);
    poLayout->addWidget(m_poGroupSet);

    auto *poStartGroup = new QGroupBox(tr("Select search start point"), m_poGroupSet);
    poStartGroup->setObjectName(QStringLiteral("poGroupStartPoint"));
    auto *poStartLayout = new QVBoxLayout(poStartGroup);
    poStartLayout->setContentsMargins(2, 6, 2, 2);
    m_poStartPoint = new QComboBox(poStartGroup);
    m_poStartPoint->setObjectName(QStringLiteral("poComboBoxStartPoint"));
    // The item data is what the search set carries as start point. Only the "Cursor" value is
    // replaced before sending, by the value for cursor A or B.
    m_poStartPoint->addItem(tr("Cursor"), kStartAtCursor);
    m_poStartPoint->addItem(tr("Current view start"), 4);
    m_poStartPoint->addItem(tr("Current view end"), 5);
    m_poStartPoint->addItem(tr("Data start"), 6);
    m_poStartPoint->addItem(tr("Data end"), 7);
    poStartLayout->addWidget(m_poStartPoint);
    poSetLayout->addWidget(poStartGroup);

    auto *poSideBySide = new QHBoxLayout();
    poSetLayout->addLayout(poSideBySide);

    // Edges: rising, falling, either; previous, step, next.
    auto *poEdgeGroup = new QGroupBox(tr("Jump to edge"), m_poGroupSet);
    poEdgeGroup->setObjectName(QStringLiteral("poGroupJumpToEdge"));
    auto *poEdgeGrid = new QGridLayout(poEdgeGroup);
    poEdgeGrid->setContentsMargins(2, 6, 2, 2);
    // One table row describes a previous button, a step box and a next button. ppoStep is the
    // address of the member that receives the new box, and the two method pointers are the slots
    // to connect.
    struct EdgeRow
    {
        const char *pszPrev, *pszStep, *pszNext, *pszPrevIcon, *pszNextIcon;
        QString sPrevTip, sStepTip, sNextTip;
        QSpinBox **ppoStep;
        void (QVX_DlgDigitalJumpToLocation::*pPrev)();
        void (QVX_DlgDigitalJumpToLocation::*pNext)();
    };
    const EdgeRow aRows[3] = {
        {"poButtonJumpPrevEdgePos", "poSpinBoxEdgeCountPos", "poButtonJumpNextEdgePos", "jumppreviousposedge-small",
         "jumpnextposedge-small", tr("Jumps to previous positive edge"), tr("Jump step size for positive edge"),
         tr("Jumps to next positive edge"), &m_poCountPos, &QVX_DlgDigitalJumpToLocation::slJumpPrevEdgePosButton,
         &QVX_DlgDigitalJumpToLocation::slJumpNextEdgePosButton},
        {"poButtonJumpPrevEdgeNeg", "poSpinBoxEdgeCountNeg", "poButtonJumpNextEdgeNeg", "jumppreviousnegedge-small",
         "jumpnextnegedge-small", tr("Jumps to previous negative edge"), tr("Jump step size for negative edge"),
         tr("Jumps to next negative edge"), &m_poCountNeg, &QVX_DlgDigitalJumpToLocation::slJumpPrevEdgeNegButton,
         &QVX_DlgDigitalJumpToLocation::slJumpNextEdgeNegButton},
        {"poButtonJumpPrevEdgeAny", "poSpinBoxEdgeCountAny", "poButtonJumpNextEdgeAny", "jumppreviousanyedge-small",
         "jumpnextanyedge-small", tr("Jumps to previous positive or negative edge"),
         tr("Jump step size for positive or negative edge"), tr("Jumps to next positive or negative edge"),
         &m_poCountAny, &QVX_DlgDigitalJumpToLocation::slJumpPrevEdgeAnyButton,
         &QVX_DlgDigitalJumpToLocation::slJumpNextEdgeAnyButton},
    };
    for (int r = 0; r < 3; ++r) {
        const EdgeRow &o = aRows[r];
        const QString sPath = QStringLiteral(":/resources/images/%1.png");
        QToolButton *poPrev = poToolButton(o.pszPrev, sPath.arg(QLatin1String(o.pszPrevIcon)), o.sPrevTip);
        QToolButton *poNext = poToolButton(o.pszNext, sPath.arg(QLatin1String(o.pszNextIcon)), o.sNextTip);
        *o.ppoStep = poStepBox(o.pszStep, o.sStepTip);
        poEdgeGrid->addWidget(poPrev, r, 0);
        poEdgeGrid->addWidget(*o.ppoStep, r, 1);
        poEdgeGrid->addWidget(poNext, r, 2);
        connect(poPrev, &QToolButton::clicked, this, o.pPrev);
        connect(poNext, &QToolButton::clicked, this, o.pNext);
        // Keeps the widgets of the rising and falling rows so that vConfigureForChannel can
        // disable them for a bus. Row 1 fills slots 3, 4 and 5. The row for either edge is left
        // out and stays usable on a bus.
        if (r < 2) {
            m_apoEdgeRows[3 * r] = poPrev;
            m_apoEdgeRows[3 * r + 1] = *o.ppoStep;
            m_apoEdgeRows[3 * r + 2] = poNext;
        }
    }
    poSideBySide->addWidget(poEdgeGroup);

    auto *poColumn = new QVBoxLayout();
    poSideBySide->addLayout(poColumn);

    // Pulses: level, comparison, width, unit; previous, count, next.
    m_poGroupPulse = new QGroupBox(tr("Jump to pulse"), m_poGroupSet);
    m_poGroupPulse->setObjectName(QStringLiteral("poGroupJumpToPulse"));
    auto *poPulseLayout = new QVBoxLayout(m_poGroupPulse);
    poPulseLayout->setContentsMargins(2, 6, 2, 2);
    auto *poPulseRow = new QHBoxLayout();
    m_poLevel = new QComboBox(m_poGroupPulse);
    m_poLevel->setObjectName(QStringLiteral("poComboBoxLevel"));
    m_poLevel->setMaximumWidth(60);
    m_poLevel->addItem(tr("High"), kLevelHigh);
    m_poLevel->addItem(tr("Low"), 4);
    m_poCompOp = new QComboBox(m_poGroupPulse);
    m_poCompOp->setObjectName(QStringLiteral("poComboBoxCompOp"));
    m_poCompOp->setMaximumWidth(50);
    const char *apszOps[] = {">", ">=", "=", "<", "<="};
    // The data run from 5 for ">" to 9 for "<=" and are sent unchanged as lCompareOp, so the order
    // of the texts matters.
    for (int i = 0; i < 5; ++i)
        m_poCompOp->addItem(QLatin1String(apszOps[i]), 5 + i);
    m_poTimeVal = new QSpinBox(m_poGroupPulse);
    m_poTimeVal->setObjectName(QStringLiteral("poSpinBoxTimeVal"));
    m_poTimeVal->setRange(1, kMaxCount);
    m_poTimeUnit = new QComboBox(m_poGroupPulse);
    m_poTimeUnit->setObjectName(QStringLiteral("poComboBoxTimeUnit"));
    m_poTimeUnit->setMaximumWidth(50);
    const char *apszUnits[] = {"s", "ms", "us", "ns", "ps"};
    // The data run from 2 for "s" to 6 for "ps" and go to QVX_UnitValue as the unit, so text and
    // position belong together.
    for (int i = 0; i < 5; ++i)
        m_poTimeUnit->addItem(QLatin1String(apszUnits[i]), 2 + i);
    // Index 2 is "us", the unit first shown.
    m_poTimeUnit->setCurrentIndex(2);
    poPulseRow->addWidget(m_poLevel);
    poPulseRow->addWidget(m_poCompOp);
    poPulseRow->addWidget(m_poTimeVal);
    poPulseRow->addWidget(m_poTimeUnit);
    poPulseLayout->addLayout(poPulseRow);
    auto *poPulseButtons = new QHBoxLayout();
    QToolButton *poPulsePrev = poToolButton("poButtonJumpPulsePrev", QString(), QString());
    m_poPulseCount = poStepBox("poSpinBoxPulseCount", QString());
    m_poPulseCount->setAccelerated(false);
    QToolButton *poPulseNext = poToolButton("poButtonJumpPulseNext", QString(), QString());
    poPulseButtons->addStretch();
    poPulseButtons->addWidget(poPulsePrev);
    poPulseButtons->addWidget(m_poPulseCount);
    poPulseButtons->addWidget(poPulseNext);
    poPulseButtons->addStretch();
    poPulseLayout->addLayout(poPulseButtons);
    connect(poPulsePrev, &QToolButton::clicked, this, &QVX_DlgDigitalJumpToLocation::slJumpPrevPulseButton);
    connect(poPulseNext, &QToolButton::clicked, this, &QVX_DlgDigitalJumpToLocation::slJumpNextPulseButton);
    poColumn->addWidget(m_poGroupPulse);

    // Bus values.
    m_poGroupBus = new QGroupBox(tr("Jump to bus value"), m_poGroupSet);
    m_poGroupBus->setObjectName(QStringLiteral("poGroupJumpToBusValue"));
    auto *poBusRow = new QHBoxLayout(m_poGroupBus);
    poBusRow->setContentsMargins(2, 6, 2, 2);
    QToolButton *poBusPrev =
        poToolButton("poButtonJumpPrevBusValue", QString(), tr("Jumps to previous occurence of bus value"));
    // Range and radix are set in vConfigureForChannel, once the locked channel turns out to be a
    // bus.
    m_poBusValue = new QVX_RadixSpinBox(m_poGroupBus);
    m_poBusValue->setObjectName(QStringLiteral("poRadixSpinBoxBusValue"));
    m_poBusValue->setAlignment(Qt::AlignRight);
    m_poBusValue->setToolTip(tr("Bus value to jump to in the same radix as the bus."));
    QToolButton *poBusNext =
        poToolButton("poButtonJumpNextBusValue", QString(), tr("Jumps to next occurence of bus value"));
    poBusRow->addWidget(poBusPrev);
    poBusRow->addWidget(m_poBusValue);
    poBusRow->addWidget(poBusNext);
    connect(poBusPrev, &QToolButton::clicked, this, &QVX_DlgDigitalJumpToLocation::slJumpPrevBusValueButton);
    connect(poBusNext, &QToolButton::clicked, this, &QVX_DlgDigitalJumpToLocation::slJumpNextBusValueButton);
    // Stays off until the selected cursor is locked to a digital bus.
    m_poGroupBus->setEnabled(false);
    poColumn->addWidget(m_poGroupBus);
    poColumn->addStretch();

    poLayout->addStretch();
    // Reacts to clicks only. vSetActiveCursor checks a button by code, which does not raise this
    // signal, and therefore calls slCursorSelected itself.
    connect(m_poCursorButtons, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
            &QVX_DlgDigitalJumpToLocation::slCursorSelected);
}

// Returns the panel to the state without a display. It can be called with m_poDisplay already
// null, as the destroyed handler does, and calling it again changes nothing more.
void QVX_DlgDigitalJumpToLocation::vDetach()
{
    if (m_poDisplay)
        disconnect(m_poDisplay, &QObject::destroyed, this, nullptr);
    m_poDisplay = nullptr;
    // With the id at -1, vSetActiveCursor ignores every call until a display is attached again.
    m_lDisplayId = -1;
    m_poChannelA = m_poChannelB = nullptr;
    // Both channel pointers are cleared first, so the rows are redrawn without touching a channel.
    vUpdateCursorChannels();
    m_eActiveCursor = -1;
    m_poGroupSet->setTitle(QString());
    m_poGroupSet->setEnabled(false);
}

// Attaches the panel to a display, or detaches it on null. Passing the present display again is
// allowed and rereads its locks, which bLocksValid relies on.
void QVX_DlgDigitalJumpToLocation::vSetDisplay(QVX_BaseDisplay *poDisplay)
{
    // Drops the connection to the former display, so that its later end does not detach the panel
    // from the new one.
    if (m_poDisplay && m_poDisplay != poDisplay)
        disconnect(m_poDisplay, &QObject::destroyed, this, nullptr);
    if (!poDisplay) {
        vDetach();
        return;
    }
    // One connection per attached display: the old one went above.
    if (m_poDisplay != poDisplay)
        connect(poDisplay, &QObject::destroyed, this, [this] {
            // Only the QObject is left of the display here: drop the pointer
            // before anything reads it as a display.
            m_poDisplay = nullptr;
            vDetach();
        });
    m_poDisplay = poDisplay;
    // The id is stored before vSetActiveCursor is called below, because that method drops calls
    // whose id differs from the stored one.
    m_lDisplayId = poDisplay->lDisplayId;
    // Snapshots of the locks. bLocksValid compares them with the display's present locks before
    // they are used for a jump.
    m_poChannelA = poDisplay->poChannels ? poDisplay->poChannels->getLockedChannel(CURSOR_A) : nullptr;
    m_poChannelB = poDisplay->poChannels ? poDisplay->poChannels->getLockedChannel(CURSOR_B) : nullptr;
    setWindowTitle(tr("Display") + QStringLiteral(" (") + QString::number(m_lDisplayId) + QLatin1Char(')'));
    // Without a screen the cursor titles keep the colours they had.
    if (poDisplay->poScreen) {
        vSetTitleColor(m_poGroupCursorA, poDisplay->poScreen->oGetCursorColor(CURSOR_A));
        vSetTitleColor(m_poGroupCursorB, poDisplay->poScreen->oGetCursorColor(CURSOR_B));
    }
    vUpdateCursorChannels();
    // The active cursor counts only when at least one cursor has a channel. Otherwise -1 is
    // passed, which empties and disables the settings box.
    if (m_poChannelA || m_poChannelB)
        vSetActiveCursor(m_lDisplayId, poDisplay->poControl ? poDisplay->poControl->eActiveCursor : -1);
    else
        vSetActiveCursor(m_lDisplayId, -1);
}

// Called before the stored channels are used for a jump or an update. It compares addresses only
// and does not read through the stored pointers, so a channel that is gone does no harm in this
// check. On false the panel has already been refreshed or detached, and the caller just returns.
bool QVX_DlgDigitalJumpToLocation::bLocksValid()
{
    if (!m_poDisplay) {
        // The id tells whether the panel still shows a display that has gone. After vDetach it is
        // -1, so later calls go straight to the return.
        if (m_lDisplayId != -1)
            vDetach();
        return false;
    }
    QVX_BaseDisplayChannels *poChannels = m_poDisplay->poChannels;
    QVX_Channel *poA = poChannels ? poChannels->getLockedChannel(CURSOR_A) : nullptr;
    QVX_Channel *poB = poChannels ? poChannels->getLockedChannel(CURSOR_B) : nullptr;
    if (poA == m_poChannelA && poB == m_poChannelB)
        return true;
    // A lock went (a channel removed) without the panel hearing of it:
    // attach again to the locks as they are now and send nothing.
    vSetDisplay(m_poDisplay);
    return false;
}

// Brings both cursor boxes in line with the stored channel pointers, which have to be current when
// this is called. A cursor without a channel gets a placeholder text and a disabled box, so its
// radio button cannot be clicked.
void QVX_DlgDigitalJumpToLocation::vUpdateCursorChannels()
{
    const auto vRow = [this](QGroupBox *poGroup, QLineEdit *poName, QVX_Channel *poChannel) {
        if (poChannel) {
            poGroup->setEnabled(true);
            vSetNameColors(poName, poChannel->oGetColor());
            poName->setText(poChannel->sGetName());
        } else {
            poName->setText(tr("No channel locked"));
            poGroup->setEnabled(false);
        }
    };
    vRow(m_poGroupCursorA, m_poNameA, m_poChannelA);
    vRow(m_poGroupCursorB, m_poNameB, m_poChannelB);
}

// Takes over the active cursor as the display reports it. Reports for another display, or while
// none is attached, are ignored.
void QVX_DlgDigitalJumpToLocation::vSetActiveCursor(int lDisplayId, int eActiveCursor)
{
    if (lDisplayId != m_lDisplayId || m_lDisplayId == -1)
        return;
    // Stored before slCursorSelected runs. That method then finds no difference and does not send
    // sigChangeActiveCursor back to where the change came from.
    m_eActiveCursor = eActiveCursor;
    if (m_eActiveCursor == CURSOR_A) {
        m_poCursorButtons->button(kStartCursorA)->setChecked(true);
        slCursorSelected(m_poCursorButtons->button(kStartCursorA));
    }
    if (m_eActiveCursor == CURSOR_B) {
        m_poCursorButtons->button(kStartCursorB)->setChecked(true);
        slCursorSelected(m_poCursorButtons->button(kStartCursorB));
    }
    // No active cursor means there is nothing to search from, so the whole settings box goes off.
    if (m_eActiveCursor == -1) {
        m_poGroupSet->setTitle(QString());
        m_poGroupSet->setEnabled(false);
    }
}

// Rereads names and colours of the locked channels. If the locks changed, bLocksValid has already
// attached again and there is nothing left to do.
void QVX_DlgDigitalJumpToLocation::slUpdate()
{
    if (!bLocksValid())
        return;
    vUpdateCursorChannels();
    // Keeps the present active cursor as long as one lock remains, and runs the selection again so
    // that title and enabled boxes fit the channel.
    vSetActiveCursor(m_lDisplayId, (m_poChannelA || m_poChannelB) ? m_eActiveCursor : -1);
}

// Handles a click as well as a change made through vSetActiveCursor. It points the settings box at
// the channel of the chosen cursor.
void QVX_DlgDigitalJumpToLocation::slCursorSelected(QAbstractButton *poButton)
{
    const int lId = m_poCursorButtons->id(poButton);
    if (lId != kStartCursorA && lId != kStartCursorB)
        return;
    const DISPLAY_CURSOR eCursor = lId == kStartCursorA ? CURSOR_A : CURSOR_B;
    QVX_Channel *poChannel = eCursor == CURSOR_A ? m_poChannelA : m_poChannelB;
    QVX_Channel *poOther = eCursor == CURSOR_A ? m_poChannelB : m_poChannelA;
    // A cursor without a channel changes nothing: the settings box keeps its state and no signal
    // goes out.
    if (!poChannel)
        return;
    m_poGroupSet->setEnabled(true);
    (eCursor == CURSOR_A ? m_poNameA : m_poNameB)->setEnabled(true);
    m_poGroupSet->setTitle(poChannel->sGetName());
    // The name field of the cursor not chosen is greyed only if it has a channel; without one its
    // whole box is already disabled.
    if (poOther)
        (eCursor == CURSOR_A ? m_poNameB : m_poNameA)->setEnabled(false);
    vConfigureForChannel(poChannel);
    // Sends the signal only for a real change, so a click on the cursor that is already active
    // stays silent.
    if (m_eActiveCursor != eCursor) {
        m_eActiveCursor = eCursor;
        Q_EMIT sigChangeActiveCursor(m_lDisplayId, eCursor);
    }
}

// Chooses the searches that suit the channel. A single line gets the edge and pulse searches, a
// bus gets the value search and keeps only the either-edge row of the edges.
void QVX_DlgDigitalJumpToLocation::vConfigureForChannel(QVX_Channel *poChannel)
{
    QVX_DigitalBus *poBus = poChannel->poToDigitalBus();
    for (QWidget *po : m_apoEdgeRows)
        po->setEnabled(!poBus);
    m_poGroupPulse->setEnabled(!poBus);
    m_poGroupBus->setEnabled(poBus != nullptr);
    // For a single line the bus value box keeps its old range and radix, which does not show
    // because its group is disabled.
    if (!poBus)
        return;
    m_poBusValue->lRadixMode = poBus->m_iDisplayFormat;
    m_poBusValue->updateRadix();
    int lMin = 0;
    int lMax = 0;
    // The limits follow the number of lines and the format: an 8-line bus gives -128 to 127 if
    // signed and 0 to 255 otherwise.
    vBusRange(poBus->dwGetNumLines(), poBus->m_iDisplayFormat == QVX_DigitalBus::FORMAT_SIGNED, lMin, lMax);
    m_poBusValue->setRange(lMin, lMax);
}

// Null when no display is attached.
QVX_BaseDisplay *QVX_DlgDigitalJumpToLocation::poGetDisplay() const
{
    return m_poDisplay.data();
}

// Describes the window around the panel, not the panel itself. Without a parent it reports a
// visible window with an all-zero rectangle, which vApplySetup would not use as long as there is
// still no parent.
DigJumpToLocSetup QVX_DlgDigitalJumpToLocation::oGetSetup() const
{
    DigJumpToLocSetup o;
    const QWidget *poWindow = parentWidget();
    if (!poWindow) {
        o.bIsHidden = false;
        o.lX = o.lY = o.lWidth = o.lHeight = 0;
        return o;
    }
    const QRect oGeometry = poWindow->geometry();
    o.bIsHidden = poWindow->isHidden();
    o.lX = oGeometry.x();
    o.lY = oGeometry.y();
    o.lWidth = oGeometry.width();
    o.lHeight = oGeometry.height();
    return o;
}

void QVX_DlgDigitalJumpToLocation::vApplySetup(const DigJumpToLocSetup &oSetup)
{
    QWidget *poWindow = parentWidget();
    if (!poWindow)
        return;
    // The stored rectangle goes through QVX_ScreenFit together with the window's current size
    // instead of being set directly, since the screens may differ from those at the time it was
    // saved.
    poWindow->setGeometry(
        QVX_ScreenFit::oFitIntoScreen(oSetup.lX, oSetup.lY, oSetup.lWidth, oSetup.lHeight, poWindow->size()));
    // The geometry is set first, so a window that becomes visible here appears at its final place.
    poWindow->setHidden(oSetup.bIsHidden);
}

// Sends one search for an edge or a bus value. Codes 0 and 1 mean next and previous rising edge, 2
// and 3 falling, 4 and 5 either one, 10 and 11 next and previous bus value. Codes 6 to 9 belong to
// vJumpToPulse and are refused here, like all others.
void QVX_DlgDigitalJumpToLocation::vJumpToEdgeOrBusValue(int lSearchType, int lCount, uint32_t dwBusValue)
{
    const bool bBusValue = lSearchType == 10 || lSearchType == 11;
    if (!(bBusValue || (lSearchType >= 0 && lSearchType <= 5)))
        return;
    // lCount matters only for edges; a bus value search ignores it and is sent with a count of 1.
    if (!bBusValue && (lCount < 1 || lCount > kMaxCount))
        return;
    // Has to stand before the channel pointers are picked up below, because they are passed on
    // with the signal.
    if (!bLocksValid())
        return;
    // "Cursor" is turned into the active cursor: with cursor B active, 1 becomes 3. Other choices
    // pass unchanged, so "Data end" stays 7.
    int lStartPoint = m_poStartPoint->currentData().toInt();
    QVX_Channel *poChannel = nullptr;
    if (m_eActiveCursor == CURSOR_A) {
        poChannel = m_poChannelA;
        if (lStartPoint == kStartAtCursor)
            lStartPoint = kStartCursorA;
    } else if (m_eActiveCursor == CURSOR_B) {
        poChannel = m_poChannelB;
        if (lStartPoint == kStartAtCursor)
            lStartPoint = kStartCursorB;
    } else {
        return;
    }
    // The active cursor may have no lock while the other one has; nothing is sent then.
    if (!poChannel)
        return;
    ST_DI_SEARCH_SET stSet;
    stSet.lSearchType = lSearchType;
    stSet.lStartPoint = lStartPoint;
    // dwBusValue is filled only for a bus value search; for edges the member keeps its default.
    stSet.lCount = bBusValue ? 1 : lCount;
    if (bBusValue)
        stSet.dwBusValue = dwBusValue;
    Q_EMIT sigJumpToLocation(m_lDisplayId, poChannel, stSet);
}

// Sends a pulse search. It needs both cursors locked to the same channel and tells the user so
// otherwise, while the edge and bus searches need only the active cursor's channel.
void QVX_DlgDigitalJumpToLocation::vJumpToPulse(bool bNext)
{
    if (!bLocksValid())
        return;
    // The null test comes first because two unlocked cursors also compare equal.
    if (!m_poChannelA || m_poChannelA != m_poChannelB) {
        QMessageBox oBox(QMessageBox::Information, tr("Jump to pulse not available"),
                         tr("Cursor A and Cursor B have to been locked on the same channel."), QMessageBox::Ok, this);
        oBox.exec();
        return;
    }
    // Number and unit are combined here and read back in microseconds below, so the receiver of
    // the search set does not need to know the chosen unit.
    const QVX_UnitValue oWidth(uint32_t(m_poTimeUnit->currentData().toInt()), 3, double(m_poTimeVal->value()));
    const bool bHigh = m_poLevel->currentData().toInt() == kLevelHigh;
    ST_DI_SEARCH_SET stSet;
    // High pulses use 6 for next and 7 for previous, low pulses 8 and 9: a low pulse searched
    // backwards gives 8 + 1 = 9.
    stSet.lSearchType = (bHigh ? 6 : 8) + (bNext ? 0 : 1);
    stSet.lStartPoint = m_poStartPoint->currentData().toInt();
    if (stSet.lStartPoint == kStartAtCursor)
        stSet.lStartPoint = kStartCursorA;
    // Needs no check of its own, as the spin box allows only 1 to kMaxCount.
    stSet.lCount = m_poPulseCount->value();
    stSet.lCompareOp = m_poCompOp->currentData().toInt();
    stSet.dPulseWidth_us = oWidth.dGetValue(QVX_UnitValue::UNIT_US);
    Q_EMIT sigJumpToLocation(m_lDisplayId, m_poChannelA, stSet);
}

// In these six slots an even code searches forwards and the following odd code backwards. Both
// buttons of a row read the same step box.
void QVX_DlgDigitalJumpToLocation::slJumpNextEdgePosButton() { vJumpToEdgeOrBusValue(0, m_poCountPos->value()); }
void QVX_DlgDigitalJumpToLocation::slJumpPrevEdgePosButton() { vJumpToEdgeOrBusValue(1, m_poCountPos->value()); }
void QVX_DlgDigitalJumpToLocation::slJumpNextEdgeNegButton() { vJumpToEdgeOrBusValue(2, m_poCountNeg->value()); }
void QVX_DlgDigitalJumpToLocation::slJumpPrevEdgeNegButton() { vJumpToEdgeOrBusValue(3, m_poCountNeg->value()); }
void QVX_DlgDigitalJumpToLocation::slJumpNextEdgeAnyButton() { vJumpToEdgeOrBusValue(4, m_poCountAny->value()); }
void QVX_DlgDigitalJumpToLocation::slJumpPrevEdgeAnyButton() { vJumpToEdgeOrBusValue(5, m_poCountAny->value()); }
// Both pulse slots differ only in the direction; level, comparison, width and count are read from
// the form in vJumpToPulse.
void QVX_DlgDigitalJumpToLocation::slJumpNextPulseButton() { vJumpToPulse(true); }
void QVX_DlgDigitalJumpToLocation::slJumpPrevPulseButton() { vJumpToPulse(false); }

void QVX_DlgDigitalJumpToLocation::slJumpNextBusValueButton()
{
    // A negative value of a signed bus is sent as its 32-bit pattern: -1 becomes 4294967295 and -2
    // becomes 4294967294, whatever the number of lines.
    vJumpToEdgeOrBusValue(10, 1, uint32_t(m_poBusValue->value()));
}

void QVX_DlgDigitalJumpToLocation::slJumpPrevBusValueButton()
{
    // Same conversion as in the forward search; only the code 11 makes it run backwards.
    vJumpToEdgeOrBusValue(11, 1, uint32_t(m_poBusValue->value()));
}
