// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxsetuppagefixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "qvxe_structs.h"

// Builds the settings a setup page reads, without a driver, and drives the page's widgets. Every
// helper goes through the QVX_Settings singleton, so state is shared by whatever code asks for
// that instance, and only one fixture can usefully exist at a time. A card has to be added first,
// because the clock, mask and channel helpers address it by its index in the device list. Pages
// are then shown and typed into with the static helpers.
QVX_SetupPageFixture::QVX_SetupPageFixture()
{
    QVX_Settings::vDeleteInstance();
}

QVX_SetupPageFixture::~QVX_SetupPageFixture()
{
    QVX_Settings::vDeleteInstance();
}

QVX_Settings *QVX_SetupPageFixture::poSettings() const
{
    return QVX_Settings::poGetInstance();
}

QVX_Device *QVX_SetupPageFixture::poAddCard(uint32_t dwTypeCode, bool bClkMasterCapable)
{
    QVX_Settings *po = poSettings();
    // Read before the card is added, so it equals the new card's own index: the third card gets
    // index 2, serial 100002 and sync position 2.
    const uint32_t dwIndex = po->dwGetDeviceCount();
    auto *poDevice = new QVX_Device;
    poDevice->vSetType(dwTypeCode);
    poDevice->vSetSerialNumber(100000 + dwIndex);
    poDevice->m_wAIChannels = 4;
    poDevice->m_bSyncMaskBit = bClkMasterCapable;
    poDevice->m_dwGroupPos = dwIndex;
    po->vAddDetectedDevice(poDevice);
    po->vAddDevice(poDevice);
    return poDevice;
}

QVX_SettingClk *QVX_SetupPageFixture::poPllClock(uint32_t dwDevIdx, uint64_t qwRate)
{
    QVX_SettingClk *poClk = poSettings()->poGetClkSetting(dwDevIdx);
    // An index without a clock setting gives null, which the caller has to check before using the
    // result.
    if (!poClk)
        return nullptr;
    poClk->dwAvailClockModes = 0x1;
    poClk->dwClockMode = 0x1;
    poClk->adwClkFlags = {QVXE_CLKFLAG_DIVCONT, 0};
    poClk->dwMinIntClock = 1000;
    poClk->qwMaxIntClock = 100000000;
    poClk->qwAbsMaxClock = 100000000;
    // Emptied first, so that a second call for the same card does not append its dividers to the
    // earlier ones.
    poClk->vClearLists();
    // The order matters: smallest divider, largest, then step, to go with the continuous flag set
    // above.
    for (uint32_t dw : {1u, 8192u, 1u})
        poClk->vAddDivider(dw);
    poClk->qwSampleRate = qwRate;
    poClk->qwSetSampleRate = qwRate;
    poClk->dwDivider = 1;
    poClk->dEffSampleRate = static_cast<double>(qwRate);
    return poClk;
}

void QVX_SetupPageFixture::vEnableInput(uint32_t dwDevIdx)
{
    // A card without a channel mask is passed over silently.
    if (QVX_SettingChMask *poMask = poSettings()->poGetChMaskSetting(dwDevIdx))
        poMask->vSetAIMask(0, 0x1);
}

QVX_DevAIChannel *QVX_SetupPageFixture::poAddAIChannel(uint32_t dwDevIdx, bool bTDA)
{
    // Ids lie 16 apart per card: card 0 gets 1000, card 2 gets 1032. A second channel on the same
    // card would get the same id.
    auto *poChannel = new QVX_DevAIChannel(static_cast<int32_t>(1000 + dwDevIdx * 16));
    poChannel->vSetTDAAvailable(bTDA);
    poChannel->vSetTDALimits(-100, 100, -50, 50);
    poSettings()->vAddDevAIChannel(dwDevIdx, poChannel);
    return poChannel;
}

void QVX_SetupPageFixture::vAddInterpolationFactor(int32_t lValue, int32_t lMin, int32_t lMax, int32_t lStep)
{
    auto *poEntry = new QVX_InternalSettingInt(QVX_Settings::kIdInterpolationFactor, lValue);
    poEntry->vSetMin(lMin);
    poEntry->vSetMax(lMax);
    poEntry->vSetStep(lStep);
    poSettings()->vAddInternalSetting(poEntry);
}

bool QVX_SetupPageFixture::bShow(QWidget *poPage, int lWidth, int lHeight)
{
    poPage->resize(lWidth, lHeight);
    poPage->show();
    // Runs the event loop while waiting; false means the wait timed out.
    return QTest::qWaitForWindowExposed(poPage);
}

void QVX_SetupPageFixture::vTypeClock(QVX_ClockComboSpinBox *poBox, const QString &sText)
{
    QComboBox *poCombo = poBox->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QLineEdit *poLine = poBox->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // Keys go to the combo box itself in combo mode, which forwards them to its line edit;
    // otherwise they go straight to the plain edit.
    QWidget *poTarget = poBox->bIsComboMode() ? static_cast<QWidget *>(poCombo) : poLine;
    QLineEdit *poEdit = poBox->bIsComboMode() ? poCombo->lineEdit() : poLine;
    poTarget->setFocus();
    poEdit->clear();
    QTest::keyClicks(poTarget, sText);
    QTest::keyClick(poTarget, Qt::Key_Return);
}
