// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QColor>
#include <QVector>

#include <cstdint>
#include <memory>

class ChannelUnitScaling;
class QVX_Channel;
class QVX_DevAIChannel;
class QVX_Settings;

namespace Ui {
class DlgSetupAIChannel;
}

// Modal setup of one analog input channel of a card, or of several at once
// (only the settings they share; names locked; OK writes to all): name,
// description, colour, path, range, offset, digital bits, the five input
// flags, the enabled flag and a custom unit. Writes straight into the
// channels on OK, and also when the path changes (the channels keep their
// flags per path). The description is written the moment it is edited.
// GUI thread only; the caller keeps the vector alive while the dialog lives.
class QVX_DlgSetupAIChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgSetupAIChannel(QVX_Settings* poSettings, QVector<QVX_DevAIChannel*>* pvpoChannels,
                          QWidget* poParent = nullptr);
    ~QVX_DlgSetupAIChannel() override;

    // The maximum in mV of a range text ("± 500 mV" 500, "± 2.50 V" 2500,
    // "± 10.0 V" 10000); 0 for a text without a number.
    static int32_t lGetRangeMax(const QString& sRange);
    // A typed value in base units: a number, an optional blank, an optional
    // prefix letter (P T G M k m u n p, s for none) and an optional unit
    // text; a prefix letter right after the number is always a prefix. The
    // lowest double when the text holds no number.
    static double dParseValue(const QString& sText, const QString& sUnit);

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);
    void sigChEnableStatesChanged();

private Q_SLOTS:
    void slButtonOk();
    void slButtonColor();
    void slButtonResetName();
    void slButtonEditDescription();
    void slButtonSetRange();
    void slButtonSetProbe10();
    void slButtonSetProbe100();
    void slButtonSetAmp20dB();
    void slButtonSetAmp40dB();
    void slButtonSetAmp60dB();
    void slButtonSetAmp80dB();
    void slButtonSetAmp100dB();
    void slPathChanged(int lPath);
    void slIRangeChanged(int lIndex);
    void slOffsetChanged(double dValue);
    void slCheckBoxACClicked(bool bState);
    void slCustomUnitChanged();

private:
    void vInitChannels(bool bSingleMode);
    void vUpdatePathSettings(bool bSingleMode);
    void vApplySettings();
    void vApplyCustomUnit(QVX_DevAIChannel* poDevChannel);
    void vUpdateColorButton();
    void vFillDigitalBits(QVX_DevAIChannel* poDevChannel);
    void vSetFlagBoxes(bool bSingleMode);
    void vStoreOffset(QVX_DevAIChannel* poDevChannel, int32_t lOffset);
    void vStoreDigitalBits(QVX_DevAIChannel* poDevChannel, uint32_t dwBits);
    bool bHasLinkedCopy() const;
    bool bReadCustomUnit();
    void vShowCustomUnit(const ChannelUnitScaling* poScaling);
    void vSetProbe(int lFactor);
    void vSetAmplifier(int lFactor);
    void vShowPresetValues(double dRangeMax, double dCustomMax);

    std::unique_ptr<Ui::DlgSetupAIChannel> m_poUi;
    bool m_bSingle = true;
    bool m_bColorChanged = false;
    QColor m_oColor;
    QVX_Settings* m_poSettings;
    QVX_DevAIChannel* m_poChannel = nullptr;
    QVector<QVX_DevAIChannel*>* m_pvpoChannels;
    double m_dAmplMax = 0;
    double m_dAmplMin = 0;
    double m_dCustomMax = 0;
    double m_dCustomMin = 0;
    QString m_sCustomUnit;
    ChannelUnitScaling* m_poUnitScaling = nullptr;
};
