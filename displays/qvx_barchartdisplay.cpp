// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_barchartdisplay.h"

// Appends each channel it is handed to a list, duplicates and null included; the settings, start
// and channel-info arguments are left unused.
QVX_BarChartDisplay::QVX_BarChartDisplay(QVX_Settings *poSettings, QWidget *poParent)
    : QWidget(poParent)
{
    Q_UNUSED(poSettings)
}

void QVX_BarChartDisplay::slStart(bool bStart)
{
    Q_UNUSED(bStart)
}

void QVX_BarChartDisplay::slAddChannel(QVX_Channel *poChannel)
{
    m_loChannels.append(poChannel);
}

void QVX_BarChartDisplay::slUpdateChannelInfo(QVX_DevAIChannel *poChannel)
{
    Q_UNUSED(poChannel)
}
