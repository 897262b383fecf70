// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/qvx_basedisplay.h"
#include "widgets/qvx_screenfit.h"

namespace {
// Item data of "Cursor": the active cursor decides between 2 (A) and 3 (B).
constexpr int kStartAtCursor = 1;
constexpr int kMaxCount = 10000;
} // namespace

QVX_DlgDigitalJumpToLocation::QVX_DlgDigitalJumpToLocation(QWidget *poParent)
    : QWidget(poParent)
{
    qRegisterMetaType<ST_DI_SEARCH_SET>("ST_DI_SEARCH_SET");
    auto *poLayout = new QVBoxLayout(this);
    m_poGroup = new QGroupBox(this);
    m_poGroup->setObjectName(QStringLiteral("groupDisplay"));
    poLayout->addWidget(m_poGroup);
    auto *poStartGroup = new QGroupBox(tr("Select search start point"), m_poGroup);
    poStartGroup->setObjectName(QStringLiteral("poGroupStartPoint"));
    auto *poGroupLayout = new QVBoxLayout(m_poGroup);
    poGroupLayout->addWidget(poStartGroup);
    m_poStartPoint = new QComboBox(poStartGroup);
    m_poStartPoint->setObjectName(QStringLiteral("poComboBoxStartPoint"));
    m_poStartPoint->addItem(tr("Cursor"), kStartAtCursor);
    m_poStartPoint->addItem(tr("Current view start"), 4);
    m_poStartPoint->addItem(tr("Current view end"), 5);
    m_poStartPoint->addItem(tr("Data start"), 6);
    m_poStartPoint->addItem(tr("Data end"), 7);
    auto *poStartLayout = new QVBoxLayout(poStartGroup);
    poStartLayout->addWidget(m_poStartPoint);
    slUpdate();
}

void QVX_DlgDigitalJumpToLocation::vSetDisplay(QVX_BaseDisplay *poDisplay)
{
    m_poDisplay = poDisplay;
    slUpdate();
}

void QVX_DlgDigitalJumpToLocation::vSetActiveCursor(int lDisplayId, DISPLAY_CURSOR eActiveCursor)
{
    if (!m_poDisplay || m_poDisplay->lDisplayId != lDisplayId)
        return;
    m_eActiveCursor = eActiveCursor;
}

void QVX_DlgDigitalJumpToLocation::slUpdate()
{
    m_poGroup->setTitle(m_poDisplay ? tr("Display (") + QString::number(m_poDisplay->lDisplayId) + QLatin1Char(')')
                                    : QString());
}

QVX_BaseDisplay *QVX_DlgDigitalJumpToLocation::poGetDisplay() const
{
    return m_poDisplay.data();
}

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
    poWindow->setGeometry(
        QVX_ScreenFit::oFitIntoScreen(oSetup.lX, oSetup.lY, oSetup.lWidth, oSetup.lHeight, poWindow->size()));
    poWindow->setHidden(oSetup.bIsHidden);
}

void QVX_DlgDigitalJumpToLocation::vJumpToEdgeOrBusValue(int lSearchType, int lCount, uint32_t dwBusValue)
{
    const bool bBusValue = lSearchType == 10 || lSearchType == 11;
    if (!m_poDisplay || !(bBusValue || (lSearchType >= 0 && lSearchType <= 5)))
        return;
    if (!bBusValue && (lCount < 1 || lCount > kMaxCount))
        return;
    // The request always travels with the channel of the cursor it moves.
    QVX_Channel *poChannel =
        m_poDisplay->poChannels ? m_poDisplay->poChannels->getLockedChannel(m_eActiveCursor) : nullptr;
    if (!poChannel)
        return;
    ST_DI_SEARCH_SET stSet;
    stSet.lSearchType = lSearchType;
    stSet.lStartPoint = m_poStartPoint->currentData().toInt();
    if (stSet.lStartPoint == kStartAtCursor)
        stSet.lStartPoint = m_eActiveCursor == CURSOR_A ? 2 : 3;
    stSet.lCount = bBusValue ? 1 : lCount;
    if (bBusValue)
        stSet.dwBusValue = dwBusValue;
    Q_EMIT sigJumpToLocation(m_poDisplay->lDisplayId, poChannel, stSet);
}
