// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"

#include "dialogs/storage/qvx_dactablelayout.h"
#include "dialogs/storage/qvx_dlgadvanceddactable.h"
#include "settings/directdriveraccesslist.h"
#include "settings/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setupfilelimits.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
const QString sAtStart = QStringLiteral("AtStart");
const QString sImmediate = QStringLiteral("Immediate");

// A register id is known when it is not 0 (the register-name table offers
// no id 0).
bool bAllRegistersKnown(const QList<DirectDriverAccessEntry> &loTable, QString &rsUnknown)
{
    for (const DirectDriverAccessEntry &oEntry : loTable) {
        if (oEntry.dwRegister == 0) {
            rsUnknown = QString::number(static_cast<int32_t>(oEntry.dwRegister));
            return false;
        }
    }
    return true;
}

void vShowUnknownRegister(QWidget *poParent, const QString &sRegister)
{
    QMessageBox::critical(poParent, QObject::tr("Unknown register"),
                          QObject::tr("Unknown register for direct driver access") + QStringLiteral(": ") + sRegister);
}

// The entry's value as the list file writes it.
QString sValueText(const DirectDriverAccessEntry &oEntry)
{
    const QString sPrefix = oEntry.bHex ? QStringLiteral("0x") : QString();
    switch (oEntry.dwType) {
    case DirectDriverAccessEntry::TYPE_INT64:
        return sPrefix + (oEntry.bHex ? QString::number(static_cast<quint64>(oEntry.qwValue), 16)
                                      : QString::number(static_cast<qint64>(oEntry.qwValue)));
    case DirectDriverAccessEntry::TYPE_DOUBLE:
        return sPrefix + QString::number(oEntry.dValue, 'g', 6);
    default:
        return sPrefix + (oEntry.bHex ? QString::number(static_cast<uint32_t>(oEntry.dwValue), 16)
                                      : QString::number(oEntry.dwValue));
    }
}

// Reads a written value back into the entry: "0x" hexadecimal, otherwise
// decimal (underscores and blanks removed, unsigned when signed fails).
void vReadValue(const QString &sText, DirectDriverAccessEntry &rEntry)
{
    QString s = sText;
    s.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    rEntry.bHex = s.startsWith(QStringLiteral("0x"));
    if (rEntry.bHex)
        s = s.mid(2);
    if (rEntry.dwType == DirectDriverAccessEntry::TYPE_DOUBLE) {
        rEntry.dValue = s.toDouble();
        return;
    }
    bool bOk = false;
    qint64 llValue = 0;
    if (rEntry.bHex) {
        llValue = static_cast<qint64>(s.toULongLong(&bOk, 16));
    } else {
        llValue = s.toLongLong(&bOk, 10);
        if (!bOk)
            llValue = static_cast<qint64>(s.toULongLong(&bOk, 10));
    }
    if (rEntry.dwType == DirectDriverAccessEntry::TYPE_INT64)
        rEntry.qwValue = llValue;
    else
        rEntry.dwValue = static_cast<int32_t>(static_cast<uint32_t>(llValue));
}
}  // namespace

QVX_DlgAdvancedQVXControl::QVX_DlgAdvancedQVXControl(QVX_Control *poControl, QVX_Settings *poSettings, QVX_DlgOutputText *poOutput, QWidget *poParent)
    : QVX_SetupDialog(poParent), m_poControl(poControl), m_poSettings(poSettings)
{
    Q_UNUSED(poOutput)
    setObjectName(QStringLiteral("DlgAdvancedQVXControl"));
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(2, 2, 2, 2);
    poTabWidget = new QTabWidget(this);
    poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    poLayout->addWidget(poTabWidget);
    poTabDirectDrvAccess = new QWidget(poTabWidget);
    poTabDirectDrvAccess->setObjectName(QStringLiteral("poTabDirectDrvAccess"));
    poTabWidget->addTab(poTabDirectDrvAccess, tr("Direct Drv Access"));

    vCreateDACTables();
    // The first DAC tab, when there is one.
    if (poTabWidget->count() > 1)
        poTabWidget->setCurrentIndex(1);
}

void QVX_DlgAdvancedQVXControl::vCreateDACTables()
{
    DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
    for (uint32_t i = 0; i < dwCards; ++i) {
        QVX_Device *poDevice = m_poSettings->poGetDevice(i);
        if (!poDevice)
            continue;
        for (const QVX_DACTableLayout::Tab &oTab : QVX_DACTableLayout::voTabs(*poDevice)) {
            auto *poTable = new QVX_DlgAdvancedDACTable(poDevice, m_poControl, poList, oTab.lsColumns, this);
            for (const DACTableRow &oRow : oTab.voRows)
                poTable->vAddRow(oRow);
            poTabWidget->addTab(poTable, oTab.sTitle);
        }
    }
    Q_EMIT sigReloadValues();
}

void QVX_DlgAdvancedQVXControl::slRequestReload()
{
    Q_EMIT sigReloadValues();
}

void QVX_DlgAdvancedQVXControl::slSettingsChanged()
{
}

void QVX_DlgAdvancedQVXControl::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}

void QVX_DlgAdvancedQVXControl::vArmList(uint32_t dwMode)
{
    DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    if (!poList)
        return;
    if (dwMode != DirectDriverAccessList::MODE_NONE) {
        poList->vClear();
        for (const DirectDriverAccessEntry &oEntry : qAsConst(m_loTable))
            poList->vAddEntry(new DirectDriverAccessEntry(oEntry));
        poList->dwFirstWord = 0;
    }
    poList->dwAccessMode = dwMode;
}

bool QVX_DlgAdvancedQVXControl::bSetAccessAtStart(bool bOn)
{
    if (bOn) {
        QString sUnknown;
        if (!bAllRegistersKnown(m_loTable, sUnknown)) {
            vShowUnknownRegister(this, sUnknown);
            return false;
        }
        m_bImmediately = false;
        vArmList(DirectDriverAccessList::MODE_AT_START);
    } else if (!m_bImmediately) {
        vArmList(DirectDriverAccessList::MODE_NONE);
    }
    m_bAtStart = bOn;
    return true;
}

bool QVX_DlgAdvancedQVXControl::bSetAccessImmediately(bool bOn)
{
    if (bOn) {
        QString sUnknown;
        if (!bAllRegistersKnown(m_loTable, sUnknown)) {
            vShowUnknownRegister(this, sUnknown);
            return false;
        }
        m_bAtStart = false;
        vArmList(DirectDriverAccessList::MODE_AT_ONCE);
        m_bImmediately = true;
        Q_EMIT sigSettingsDone();  // the control performs the list now
        return true;
    }
    if (!m_bAtStart)
        vArmList(DirectDriverAccessList::MODE_NONE);
    m_bImmediately = false;
    return true;
}

QString QVX_DlgAdvancedQVXControl::sEntryLine(const DirectDriverAccessEntry &oEntry)
{
    QString s = QLatin1Char('[') + QString::number(oEntry.dwDevice) + QStringLiteral("][")
                + QString::number(static_cast<int32_t>(oEntry.dwRegister)) + QLatin1Char(']');
    s += oEntry.dwType == DirectDriverAccessEntry::TYPE_INT64    ? QStringLiteral("[64]")
         : oEntry.dwType == DirectDriverAccessEntry::TYPE_DOUBLE ? QStringLiteral("[D64]")
                                                                  : QStringLiteral("[32]");
    if (oEntry.dwWrite)
        s += QStringLiteral("[WRITE][") + sValueText(oEntry) + QLatin1Char(']');
    else
        s += QStringLiteral("[READ]");
    s += oEntry.bActive ? QStringLiteral("[TRUE]") : QStringLiteral("[FALSE]");
    return s + QLatin1Char('[') + oEntry.sText + QLatin1Char(']');
}

bool QVX_DlgAdvancedQVXControl::bInsertRow(int lIndex, const QString &sLine)
{
    DirectDriverAccessEntry oEntry;
    oEntry.dwRow = static_cast<uint32_t>(lIndex);
    int lField = 0;
    QString sField;
    for (const QChar c : sLine) {
        if (c == QLatin1Char('['))
            continue;
        if (c != QLatin1Char(']')) {
            sField += c;
            continue;
        }
        switch (lField) {
        case 0: {
            bool bOk = false;
            const uint32_t dwCard = sField.toUInt(&bOk, 10);
            const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
            if (!bOk || dwCard >= dwCards)
                return false;
            oEntry.dwDevice = dwCard;
            break;
        }
        case 1:
            // A name the register-name table would know stays unknown here.
            oEntry.dwRegister = static_cast<uint32_t>(sField.toInt(nullptr, 10));
            break;
        case 2:
            oEntry.dwType = sField == QLatin1String("64")    ? DirectDriverAccessEntry::TYPE_INT64
                            : sField == QLatin1String("D64") ? DirectDriverAccessEntry::TYPE_DOUBLE
                                                             : DirectDriverAccessEntry::TYPE_INT32;
            break;
        case 3:
            oEntry.dwWrite = sField == QLatin1String("READ") ? 0 : 1;
            if (!oEntry.dwWrite)
                ++lField;  // a read has no value
            break;
        case 4:
            vReadValue(sField, oEntry);
            break;
        case 5:
            oEntry.bActive = sField == QLatin1String("TRUE");
            break;
        case 6:
            oEntry.sText = sField;
            break;
        default:
            break;
        }
        sField.clear();
        ++lField;
    }
    if (lField == 0)
        return false;  // no card field
    m_loTable.insert(qBound(0, lIndex, m_loTable.size()), oEntry);
    return true;
}

void QVX_DlgAdvancedQVXControl::slSaveDrvAccessFile(const QString &sPath)
{
    if (sPath.isEmpty())
        return;
    QString sUnknown;
    if (!bAllRegistersKnown(m_loTable, sUnknown)) {
        vShowUnknownRegister(this, sUnknown);
        return;
    }
    if (m_loTable.isEmpty())
        return;
    // Written beside the old list and renamed over it when complete.
    QSaveFile oFile(sPath);
    if (!oFile.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream oOut(&oFile);
    for (const DirectDriverAccessEntry &oEntry : qAsConst(m_loTable))
        oOut << sEntryLine(oEntry) << '\n';
    if (m_bAtStart)
        oOut << sAtStart;
    else if (m_bImmediately)
        oOut << sImmediate;
    oOut.flush();
    if (!oFile.commit())
        qWarning().noquote() << "Direct driver access list" << sPath << "could not be written";
}

void QVX_DlgAdvancedQVXControl::slLoadDrvAccessFile(const QString &sPath)
{
    if (sPath.isEmpty())
        return;
    QFile oFile(sPath);
    if (oFile.size() > QVX_SetupFileLimits::kMaxFileBytes || !oFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "Direct driver access list" << sPath << "is not read";
        return;
    }
    // The loaded table is not performed until the user agrees below.
    bSetAccessAtStart(false);
    bSetAccessImmediately(false);
    m_loTable.clear();
    QTextStream oIn(&oFile);
    QString sMode;
    int lAccepted = 0;
    while (!oIn.atEnd() && lAccepted < static_cast<int>(QVX_SetupFileLimits::kMaxListEntries)) {
        const QString sLine = oIn.readLine();
        if (sLine.isEmpty())
            break;
        if (sLine.startsWith(QLatin1Char('['))) {
            if (bInsertRow(lAccepted, sLine))
                ++lAccepted;
        } else if (sLine == sAtStart || sLine == sImmediate) {
            sMode = sLine;
        }
    }
    if (sMode.isEmpty())
        return;

    // Its write entries change card registers: ask before a toggle goes on.
    QStringList lsCards;
    for (const DirectDriverAccessEntry &oEntry : qAsConst(m_loTable)) {
        const QVX_Device *poDevice = oEntry.dwWrite ? m_poSettings->poGetDevice(oEntry.dwDevice) : nullptr;
        if (poDevice && !lsCards.contains(poDevice->sGetName()))
            lsCards.append(poDevice->sGetName());
    }
    const QString sToggle = sMode == sAtStart ? tr("Access driver before start") : tr("Access driver immediately");
    const QString sQuestion = tr("The register list \"%1\" asks for \"%2\". Its write entries go to: %3.\nSwitch it on?")
                                  .arg(QFileInfo(sPath).fileName(), sToggle, lsCards.join(QStringLiteral(", ")));
    if (QMessageBox::question(this, tr("Direct driver access"), sQuestion, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (sMode == sAtStart)
        bSetAccessAtStart(true);
    else
        bSetAccessImmediately(true);
}
