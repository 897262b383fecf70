// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DACSPINBOX_H
#define DACSPINBOX_H

#include <QSpinBox>

// Spin box for raw converter values, hexadecimal (lower case, no prefix) by
// default, without up/down buttons. Keys: arrows 1 step, Shift+arrows 16 (10),
// PageUp/Down 256 (100), Shift+PageUp/Down 4096 (1000) single steps in hexadecimal
// (decimal) mode, Home the minimum, End the maximum; the tool tip names them.
class DACSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit DACSpinBox(QWidget *poParent = nullptr);

    // Recomputes the step counts from the current single step (set it first when it is
    // not 1) and the tool tip.
    void setHexMode(bool bHex);
    void updateToolTip();

protected:
    QValidator::State validate(QString &sText, int &lPos) const override;
    int valueFromText(const QString &sText) const override;
    QString textFromValue(int lValue) const override;
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;

private:
    bool bHexMode = true;
    bool bShiftDown = false;
    int lShiftArrowSteps = 16;
    int lPageSteps = 256;
    int lShiftPageSteps = 4096;
};

#endif
