// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class ChannelUnitScaling;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVX_Channel;
class QVX_Settings;

// The properties of existing result channels while a running calculation is
// edited: name, colour and a custom unit (two points mapping the channel's
// voltage onto a physical unit). With several channels their names are
// shown side by side and nothing can be edited. Changes stay in the widget
// until vApplySettings, which writes them only into channels that still
// exist in the settings and reports each change. GUI thread.
class QVX_DlgCalcChannelProperties : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcChannelProperties(QWidget* poParent = nullptr);
    ~QVX_DlgCalcChannelProperties() override;

    // The channels to edit (file channels of the result channels).
    std::vector<QVX_Channel*> vpoChannels;

    void vUpdateChannels();
    // Edits the file channels of the channels in pvpo (null: none) and
    // updates the widgets: the result channels of a running job.
    void vSetFileChannelsOf(const std::vector<QVX_Channel*>* pvpo);
    void vShowChannels(bool bSingle);
    void vApplySettings();
    void vShowUnitScaling();
    // 1:1, 10:1 or 100:1 probe on the channel's input range.
    void vSetProbe(int iFactor);
    // "500 mV", "1V", "2 MV": the number times its SI prefix (V and blanks
    // are ignored; "M" is mega, "m" milli); 0 for text that is no number.
    static double dParseValue(QString sText);
    bool bReadUnitFields();

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);

private Q_SLOTS:
    void slButtonColor();
    void slButtonResetName();

private:
    void vUpdateColorButton();
    // The current channel if the settings still hold it, else null.
    QVX_Channel* poLiveChannel() const;

    bool m_bSingle = false;
    double m_dAmplMax = 0;
    double m_dAmplMin = 0;
    double m_dCustomMax = 0;
    double m_dCustomMin = 0;
    QString m_sUnit;
    QColor m_oColor;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Channel* m_poChannel = nullptr;
    int32_t m_lChannelId = -1;

    QGroupBox* m_poGroupName = nullptr;
    QLineEdit* m_poName = nullptr;
    QPushButton* m_poColor = nullptr;
    QPushButton* m_poResetName = nullptr;
    QLineEdit* m_poOrigName = nullptr;
    QGroupBox* m_poGroupCustomUnit = nullptr;
    QLineEdit* m_poAmplMax = nullptr;
    QLineEdit* m_poAmplMin = nullptr;
    QLineEdit* m_poCustomMax = nullptr;
    QLineEdit* m_poCustomMin = nullptr;
    QLineEdit* m_poUnit = nullptr;
    QCheckBox* m_poAutoPrefix = nullptr;
};
