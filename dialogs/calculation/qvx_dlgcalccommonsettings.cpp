// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalccommonsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPoint>
#include <QVBoxLayout>

// Lets the user choose the part of the signal to calculate on, the display that defines it, and
// the loop and add-to-displays options. Both choosers carry their values as item data, and the
// getters read the state straight from the widgets. A change of area or display runs through
// slCalcAreaChanged or slDisplayChanged, which report with sigSetupOK whether the choice is
// complete: area 0 needs no display, the others do. The areas must be added with vAddCalcArea, as
// the chooser starts empty.
QVX_DlgCalcCommonSettings::QVX_DlgCalcCommonSettings(QWidget* poParent) : QWidget(poParent)
{
    setObjectName(QStringLiteral("DlgCalcCommonSettings"));
    resize(259, 128);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->setSpacing(2);

    m_poAreaGroup = new QGroupBox(tr("Calculation Area"), this);
    m_poAreaGroup->setObjectName(QStringLiteral("poAreaGroupBox"));
    auto* poAreaLayout = new QVBoxLayout(m_poAreaGroup);
    poAreaLayout->setContentsMargins(2, 2, 2, 2);
    poAreaLayout->setSpacing(2);
    m_poArea = new QComboBox(m_poAreaGroup);
    m_poArea->setObjectName(QStringLiteral("poComboBoxCalcArea"));
    m_poArea->setToolTip(tr("Select the signal area used for the calculation"));
    m_poArea->setWhatsThis(
        tr("Select <b>Complete</b> to select the complete signal, <b>Current view</b> to select the currently shown "
           "part of the signal in the current display or <b>Cursor</b> to select the signal area that is defined by "
           "the cursor positions of the current display"));
    poAreaLayout->addWidget(m_poArea);
    m_poDisplayGroup = new QGroupBox(tr("Source Display"), m_poAreaGroup);
    m_poDisplayGroup->setObjectName(QStringLiteral("poDisplayGroupBox"));
    auto* poDisplayLayout = new QVBoxLayout(m_poDisplayGroup);
    poDisplayLayout->setContentsMargins(2, 2, 2, 2);
    m_poDisplay = new QComboBox(m_poDisplayGroup);
    m_poDisplay->setObjectName(QStringLiteral("poComboBoxDisplay"));
    poDisplayLayout->addWidget(m_poDisplay);
    poAreaLayout->addWidget(m_poDisplayGroup);
    // Matches area 0, which needs no display; slCalcAreaChanged and vSetCalcArea switch the group
    // later.
    m_poDisplayGroup->setEnabled(false);
    poLayout->addWidget(m_poAreaGroup);

    auto* poChecks = new QHBoxLayout();
    poChecks->setContentsMargins(0, 0, 0, 0);
    m_poLoop = new QCheckBox(tr("Keep calculation in the loop"), this);
    m_poLoop->setObjectName(QStringLiteral("poCheckBoxLoop"));
    m_poLoop->setToolTip(tr("Activate to recalculate on every change of the signal"));
    m_poLoop->setWhatsThis(tr("If activated the value is recalculated on every change of the signal or the selcted "
                              "area. if not calculated the value is only calculated once"));
    m_poAddToDisplays = new QCheckBox(tr("Add to displays"), this);
    m_poAddToDisplays->setObjectName(QStringLiteral("poCheckBoxAddToDisplays"));
    m_poAddToDisplays->setToolTip(tr("Adds calculated signals to displays"));
    m_poAddToDisplays->setWhatsThis(tr("The calculated signals will be added to all displays. If no display is "
                                       "available a display will be created."));
    m_poAddToDisplays->setChecked(true);
    // Stays hidden, though checked, until vSetAddToDisplaysHidden(false) is called.
    m_poAddToDisplays->setVisible(false);
    poChecks->addWidget(m_poLoop);
    poChecks->addWidget(m_poAddToDisplays);
    poLayout->addLayout(poChecks);

    // currentIndexChanged also has a QString overload in Qt 5; qOverload picks the one with the
    // index.
    connect(m_poArea, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgCalcCommonSettings::slCalcAreaChanged);
    connect(m_poDisplay, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgCalcCommonSettings::slDisplayChanged);
}

QVX_DlgCalcCommonSettings::~QVX_DlgCalcCommonSettings() = default;

// Appends one area. The number is stored as item data because the position can differ from it:
// with just "Complete" and "Cursor" offered, the cursor area 2 sits at index 1. The first item
// added to an empty chooser becomes current, so slCalcAreaChanged runs already then.
void QVX_DlgCalcCommonSettings::vAddCalcArea(int32_t lArea)
{
    static const char* const apszIcons[] = {":/resources/images/channelanalog.png", ":/resources/images/cutoff.png",
                                            ":/resources/images/cursanalogboth.png"};
    QString sText;
    switch (lArea) {
    case 0:
        sText = tr("Complete");
        break;
    case 1:
        sText = tr("Current view");
        break;
    case 2:
        sText = tr("Cursor");
        break;
    default:
        // Returning here also keeps the index into apszIcons within 0 to 2.
        return;
    }
    m_poArea->addItem(sText, lArea);
    m_poArea->setItemIcon(m_poArea->count() - 1, QIcon(QLatin1String(apszIcons[lArea])));
}

void QVX_DlgCalcCommonSettings::vSetDisplays(const QVector<DisplayEntry>& voDisplays)
{
    // Id and type are packed into one QPoint, x the id and y the type, so that findData can match
    // both at once. The entries are appended to those already in the chooser.
    for (const DisplayEntry& roEntry : voDisplays)
        m_poDisplay->addItem(roEntry.sName, QPoint(roEntry.lId, roEntry.lType));
    // Qt selects the first item added to an empty chooser. With several displays that is undone,
    // so the user has to choose; a single display is selected at once.
    m_poDisplay->setCurrentIndex(voDisplays.size() == 1 ? 0 : -1);
}

void QVX_DlgCalcCommonSettings::vSetCalcArea(int32_t lArea)
{
    int iIndex = m_poArea->findData(lArea);
    if (iIndex < 0) {
        // A stored cursor area stays visible even when no open display
        // shows its cursors now.
        vAddCalcArea(2);
        iIndex = m_poArea->findData(lArea);
    }
    m_poArea->setCurrentIndex(iIndex);
    // Set here as well, because setCurrentIndex sends no signal when the index is already current.
    m_poDisplayGroup->setEnabled(lArea != 0);
}

// Both id and type must match; an unknown display leaves the selection as it was and emits
// nothing.
void QVX_DlgCalcCommonSettings::vSetDisplay(int32_t lId, int32_t lType)
{
    const int iIndex = m_poDisplay->findData(QPoint(lId, lType));
    if (iIndex < 0)
        return;
    m_poDisplay->setCurrentIndex(iIndex);
    // Emitted directly, since slDisplayChanged does not run when the display was already selected
    // and is silent for area 0.
    Q_EMIT sigSetupOK(true);
}

void QVX_DlgCalcCommonSettings::vSetLoop(bool bLoop)
{
    m_poLoop->setChecked(bLoop);
}

void QVX_DlgCalcCommonSettings::vSetAddToDisplays(bool bAdd)
{
    m_poAddToDisplays->setChecked(bAdd);
}

// Hiding does not touch the check state, so bGetLoop still returns it.
void QVX_DlgCalcCommonSettings::vSetLoopHidden(bool bHidden)
{
    m_poLoop->setHidden(bHidden);
}

void QVX_DlgCalcCommonSettings::vSetAddToDisplaysHidden(bool bHidden)
{
    m_poAddToDisplays->setHidden(bHidden);
}

void QVX_DlgCalcCommonSettings::vSetAreaHidden(bool bHidden)
{
    m_poAreaGroup->setHidden(bHidden);
}

// Without a selection the result is 0, the complete signal.
int32_t QVX_DlgCalcCommonSettings::lGetCalcArea() const
{
    return m_poArea->currentIndex() < 0 ? 0 : m_poArea->currentData().toInt();
}

// 0 when no display is selected; callers that need to tell this apart can rely on sigSetupOK.
int32_t QVX_DlgCalcCommonSettings::lGetDisplayId() const
{
    return m_poDisplay->currentIndex() < 0 ? 0 : m_poDisplay->currentData().toPoint().x();
}

int32_t QVX_DlgCalcCommonSettings::lGetDisplayType() const
{
    return m_poDisplay->currentIndex() < 0 ? 0 : m_poDisplay->currentData().toPoint().y();
}

bool QVX_DlgCalcCommonSettings::bGetLoop() const
{
    return m_poLoop->checkState() == Qt::Checked;
}

bool QVX_DlgCalcCommonSettings::bGetAddToDisplays() const
{
    return m_poAddToDisplays->checkState() == Qt::Checked;
}

// Announces the area first and then whether it can be used. Choosing area 2 with no display
// selected enables the display chooser and emits sigSetupOK(false); selecting a display then gives
// true through slDisplayChanged. An index of -1 has no data and is treated as area 0.
void QVX_DlgCalcCommonSettings::slCalcAreaChanged(int lIdx)
{
    const int32_t lArea = m_poArea->itemData(lIdx).toInt();
    Q_EMIT sigCalcAreaChanged(lArea);
    if (lArea != 0) {
        m_poDisplayGroup->setEnabled(true);
        if (m_poDisplay->currentIndex() == -1) {
            Q_EMIT sigSetupOK(false);
            return;
        }
    } else {
        m_poDisplayGroup->setEnabled(false);
    }
    Q_EMIT sigSetupOK(true);
}

void QVX_DlgCalcCommonSettings::slDisplayChanged(int lIdx)
{
    // The complete signal does not depend on a display, so changes there must not alter the state
    // reported for it.
    if (lGetCalcArea() == 0)
        return;
    Q_EMIT sigSetupOK(lIdx != -1);
}
