// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QVX_ClockComboSpinBox;
class QVX_DevAIChannel;
class QVX_Device;
class QVX_SettingClk;
class QVX_Settings;

/// Cards put into a fresh settings object's in-use list by hand, for the
/// tests of the setup pages (clock, mode, trigger): each card gets its six
/// setting objects as the program's own vAddDevice makes them, and the test
/// fills in what the card would report. The settings object is deleted when
/// the fixture is constructed and again when it goes, so every case starts
/// from nothing. GUI thread only.
class QVX_SetupPageFixture
{
public:
    QVX_SetupPageFixture();
    ~QVX_SetupPageFixture();
    QVX_SetupPageFixture(const QVX_SetupPageFixture &) = delete;
    QVX_SetupPageFixture &operator=(const QVX_SetupPageFixture &) = delete;

    QVX_Settings *poSettings() const;

    /// An analog input card (four channels) of type dwTypeCode, serial
    /// 100000 + its index, master-capable at sync position = its index
    /// unless bClkMasterCapable is false.
    QVX_Device *poAddCard(uint32_t dwTypeCode = 0x074440, bool bClkMasterCapable = true);
    /// The card's clock setting with a PLL clock between 1 kHz and 100 MHz,
    /// set to and running at qwRate, continuous dividers 1 to 8192 step 1.
    QVX_SettingClk *poPllClock(uint32_t dwDevIdx, uint64_t qwRate = 1000000);
    /// Switches the card's first analog input on in its channel mask.
    void vEnableInput(uint32_t dwDevIdx);
    /// Gives card dwDevIdx an analog input channel (TDA offered or not).
    QVX_DevAIChannel *poAddAIChannel(uint32_t dwDevIdx, bool bTDA = false);
    /// The internal setting "InterpolationFactor" (value, range, step).
    void vAddInterpolationFactor(int32_t lValue, int32_t lMin, int32_t lMax, int32_t lStep);

    /// Shows a page as a top-level window of a fixed size and waits until it
    /// is exposed.
    static bool bShow(QWidget *poPage, int lWidth = 600, int lHeight = 420);
    /// Clears a clock box's visible edit, types sText key by key and
    /// confirms with Return, as a user does.
    static void vTypeClock(QVX_ClockComboSpinBox *poBox, const QString &sText);

    /// The child named sName of the page, of type T; null when missing.
    template <typename T>
    static T *poChild(const QWidget *poPage, const char *pszName)
    {
        return poPage->findChild<T *>(QString::fromLatin1(pszName));
    }
};
