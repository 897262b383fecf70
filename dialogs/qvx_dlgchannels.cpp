// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgchannels.h"

#include <QKeyEvent>

QVX_DlgChannels::QVX_DlgChannels(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    Q_UNUSED(poSettings)
    Q_UNUSED(poCalcControl)
}

void QVX_DlgChannels::retranslate()
{
}

void QVX_DlgChannels::vAddCalculationType(const QString &sName, const QString &sShortName,
                                          const QString &sGroupName, const QIcon &oIcon, int lJobTypeId)
{
    Q_UNUSED(sName)
    Q_UNUSED(sGroupName)
    Q_UNUSED(oIcon)
    Q_UNUSED(lJobTypeId)
    m_lsCalculationTypes.append(sShortName);
}

void QVX_DlgChannels::slUpdate()
{
}

void QVX_DlgChannels::slUpdateDIChEnableStates()
{
}

void QVX_DlgChannels::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}

void QVX_DlgChannels::slSetChCalcProgress(const QString &, unsigned int) {}
