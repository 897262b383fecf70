// SPDX-License-Identifier: GPL-3.0-or-later
// The support e-mail: a mail link whose body lists the program, engine and
// driver versions, the operating system and the cards in use, handed to the
// desktop's mail program. The program itself sends nothing.
#include "interface/qvx_control.h"

#include <QDesktopServices>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

void QVX_Control::slCreateSupportEmail()
{
    const QString sRule = QString(65, QLatin1Char('-')) + QLatin1Char('\n');
    QString sBody = QStringLiteral("\n") + sRule;
    sBody += QStringLiteral("Quvex6 Version        : ") + QVX_Settings::sGetVersion() + QLatin1Char('\n');
    sBody += QStringLiteral("Quvex6 Engine Version : ") + m_poSettings->sGetEngineVersion() + QLatin1Char('\n');
    sBody += QStringLiteral("Driver Kernel Version  : ") + m_poSettings->sGetDriverKernelVersion() + QLatin1Char('\n');
    sBody += QStringLiteral("Driver Library Version : ") + m_poSettings->sGetDriverLibVersion() + QLatin1Char('\n');
    sBody += sRule;
    sBody += QStringLiteral("OS: ") + QSysInfo::prettyProductName() + QStringLiteral(" (") +
             QSysInfo::currentCpuArchitecture() + QStringLiteral(")\n");
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        if (const QVX_Device* poDevice = m_poSettings->poGetDevice(i))
            sBody += QStringLiteral("Dev") + QString::number(i) + QStringLiteral(": ") + poDevice->sGetName() +
                     QLatin1Char('\n');
    }
    sBody += sRule;

    // Built as an encoded query, so that an "&", "#" or "+" in a title,
    // version or card name stays text instead of starting a new field.
    QUrlQuery oQuery;
    oQuery.addQueryItem(QStringLiteral("subject"),
                        QString(QUrl::toPercentEncoding(QStringLiteral("Support : ") + m_poSettings->sGetProgramTitle())));
    oQuery.addQueryItem(QStringLiteral("body"), QString(QUrl::toPercentEncoding(sBody)));
    QUrl oUrl(QStringLiteral("mailto:") + m_poSettings->m_sSupportEmail);
    oUrl.setQuery(oQuery);
    QDesktopServices::openUrl(oUrl);
}
