// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_RADIXSPINBOX_H
#define QVX_RADIXSPINBOX_H

#include <QSpinBox>

class QRegularExpressionValidator;

// Integer spin box shown and typed in one notation: lRadixMode 0 binary "0b",
// 1 hexadecimal "0x" (lower-case digits shown), 2 octal "0o", 3 signed decimal
// ("+5", "0", "-5"), 4 decimal. Negative values in modes 0 to 2 are shown with a
// minus after the prefix ("0x-5"); that text reads back to the same value.
class QVX_RadixSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit QVX_RadixSpinBox(QWidget *poParent = nullptr);

    // Applies lRadixMode: prefix and input pattern; another mode changes nothing.
    void updateRadix();

    // Set directly by the owner, who then calls updateRadix().
    int lRadixMode = 3;

protected:
    QValidator::State validate(QString &sText, int &lPos) const override;
    int valueFromText(const QString &sText) const override;
    QString textFromValue(int lValue) const override;

private:
    QRegularExpressionValidator *poValidator;
};

#endif
