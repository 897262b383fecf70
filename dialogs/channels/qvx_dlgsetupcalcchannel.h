// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QColor>

#include <memory>
#include <vector>

class ChannelUnitScaling;
class QVX_Channel;
class QVX_FileChannel;
class QVX_Settings;

namespace Ui {
class DlgSetupCalcChannel;
}

// Modal setup of a channel held in a data file, calculated or imported:
// name, colour and custom unit (a two-point conversion of its millivolt
// values into a unit of the user's choice). Several channels are only
// shown; their OK writes nothing. Digital channels and FFT or histogram
// results have no custom unit. GUI thread only; the caller keeps the vector
// (file channels) alive while the dialog lives.
class QVX_DlgSetupCalcChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgSetupCalcChannel(QVX_Settings* poSettings, std::vector<QVX_Channel*>* pvpoChannels,
                            QWidget* poParent = nullptr);
    ~QVX_DlgSetupCalcChannel() override;

    // A field's text as a number: "V" and blanks are dropped, one trailing
    // prefix letter (P T G M k m u n p) scales it; 0 when no number remains.
    static double dParseValue(const QString& sText);

    // Set when a custom-unit field was edited (typed or filled by a probe
    // button) after construction; read by the caller after exec.
    bool bCustomUnitChanged = false;

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);

private Q_SLOTS:
    void slButtonOk();
    void slButtonColor();
    void slButtonSetProbe1();
    void slButtonSetProbe10();
    void slButtonSetProbe100();
    void slCustomUnitChanged();

private:
    void vInitControls();
    void vFillFromScaling();
    void vSetProbe(int lFactor);
    void vShowColor();
    // Reads the five fields; false when they make no conversion (an
    // amplitude of 0, equal amplitudes, an empty unit).
    bool bReadUnitEntries();

    std::unique_ptr<Ui::DlgSetupCalcChannel> m_poUi;
    bool m_bSingleChannel = false;
    double m_dAmplMax = 0;
    double m_dAmplMin = 0;
    double m_dCustomMax = 0;
    double m_dCustomMin = 0;
    QString m_sCustomUnit;
    QColor m_oColor;
    QVX_Settings* m_poSettings;
    QVX_FileChannel* m_poChannel = nullptr;
    ChannelUnitScaling* m_poUnitScaling = nullptr;
    std::vector<QVX_Channel*>* m_pvpoChannels;
};
