// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgdigitaljumptolocation.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "qvx_basedisplay.h"

QVX_DlgDigitalJumpToLocation::QVX_DlgDigitalJumpToLocation(QWidget *poParent)
    : QWidget(poParent)
{
    auto *poLayout = new QVBoxLayout(this);
    m_poGroup = new QGroupBox(this);
    m_poGroup->setObjectName(QStringLiteral("groupDisplay"));
    poLayout->addWidget(m_poGroup);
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
