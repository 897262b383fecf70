// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_outputsetupcommon.h"

#include "settings/qvx_channel.h"
#include "widgets/qvx_dlgselectchannel.h"
#include "settings/qvx_settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <memory>

namespace QvxOutputSetup {

// Holds the plain functions that the dialog templates in the header call to fill, read and style
// the widgets. List entries carry their value as item data, so filling, selecting and reading back
// agree on numbers, and reading a list without a current entry gives 0. kMaxNameLength is defined
// here, which lets the header do with a forward declaration of QVX_Channel.
const int kMaxNameLength = QVX_Channel::kMaxNameLength;

// The range is set first because the spin box clamps against it. With step 100, 1234 becomes 1200
// and -1234 becomes -1200; clamping comes last, so a minimum of 1250 gives 1250, which is no
// multiple of the step.
void vSetSpin(QSpinBox* poSpin, int32_t lMin, int32_t lMax, int32_t lStep, int32_t lValue, bool bTruncate)
{
    poSpin->setMinimum(lMin);
    poSpin->setMaximum(lMax);
    poSpin->setSingleStep(lStep > 0 ? lStep : 1);
    if (bTruncate) {
        if (lStep != 0)
            lValue -= lValue % lStep;
        lValue = std::min(std::max(lValue, lMin), lMax);
    }
    poSpin->setValue(lValue);
}

void vSelectByValue(QComboBox* poCombo, uint32_t dwValue)
{
    poCombo->setCurrentIndex(poCombo->findData(dwValue));
}

void vSelectByText(QComboBox* poCombo, const QString& sText)
{
    poCombo->setCurrentIndex(poCombo->findText(sText, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

uint32_t dwCurrentValue(const QComboBox* poCombo)
{
    return poCombo->currentIndex() < 0 ? 0u : poCombo->currentData().toUInt();
}

void vAddStopLevels(QComboBox* poCombo, uint32_t dwMask, const std::function<QString(uint32_t)>& fnName)
{
    // Mask 0x0B adds levels 1, 2 and 8; bits above 16 are ignored.
    for (uint32_t v = 1; v <= 16; v <<= 1)
        if (dwMask & v)
            poCombo->addItem(fnName(v), v);
}

void vStyleAssignedName(QLineEdit* poLine)
{
    QPalette oPalette = poLine->palette();
    oPalette.setColor(QPalette::Active, QPalette::Base, QColor(212, 208, 201));
    oPalette.setColor(QPalette::Inactive, QPalette::Base, QColor(212, 208, 201));
    oPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    poLine->setPalette(oPalette);
}

void vShowAssigned(QLabel* poColor, QLineEdit* poName, QVX_Channel* poChannel)
{
    if (poChannel == nullptr) {
        poName->setText(QStringLiteral(" ---"));
        poColor->hide();
        return;
    }
    poColor->setPixmap(poChannel->oGetColorPixmap(0));
    poName->setText(poChannel->sGetName());
    poColor->show();
}

QVX_Channel* poChooseSignal(uint32_t dwKinds, QWidget* poParent)
{
    std::vector<QVX_Channel*> vpoChosen;
    {
        // The chooser is destroyed at the end of this block, while the vector it was given
        // outlives it. The result of exec is not used; only the vector tells whether a channel was
        // chosen.
        QVX_DlgSelectChannel oChooser(&vpoChosen, dwKinds, true,
                                      QCoreApplication::translate("QvxOutputSetup", "Select Channel"), true,
                                      nullptr, nullptr, poParent);
        oChooser.exec();
    }
    return vpoChosen.empty() ? nullptr : vpoChosen.front();
}

} // namespace QvxOutputSetup
