// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QGroupBox;
class QLineEdit;

// Edits one crossing level of a value job: relative, in percent of the
// signal span (max - min), or absolute, in mV. The two groups exclude each
// other; the inactive one shows the level's default, so switching offers a
// sensible value. The opener reads bIsRelative and lGetValue after an
// accepted run. GUI thread.
class QVX_DlgCalcSetupCrossLevel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgCalcSetupCrossLevel(const QString& sTitle, bool bRelative, int32_t lValue, int32_t lDefaultPercent,
                               int32_t lDefaultMv);
    ~QVX_DlgCalcSetupCrossLevel() override;

    bool bIsRelative() const { return m_bRelative; }
    int32_t lGetValue() const { return m_lValue; }

    // Text that is no decimal integer reads 0.
    static int32_t lParseLevel(const QString& sText);

public Q_SLOTS:
    void slOk();
    void slRelative();
    void slAbsolute();

private:
    bool m_bRelative;
    int32_t m_lValue;
    QGroupBox* m_poGroupRelative = nullptr;
    QGroupBox* m_poGroupAbsolute = nullptr;
    QLineEdit* m_poLineRelative = nullptr;
    QLineEdit* m_poLineAbsolute = nullptr;
};
