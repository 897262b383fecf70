// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCARDSTATUS_H
#define QVX_DLGCARDSTATUS_H

#include <QSize>

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QTableWidget;
class QVBoxLayout;

// How full each card's hardware buffer and the program's software buffer are: one
// table row per card in use (fixed when the panel is built), two progress bars per
// row with the range 0 ... 1000 (thousandths of the buffer). Non-modal; the main
// window places it and feeds it from the acquisition control. GUI thread only.
class QVX_DlgCardStatus : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgCardStatus(QWidget *poParent = nullptr);

    // Width: the layout's left and right margins + 450; height: the column header,
    // the layout's spacing, its top and bottom margins and 30 per card in use.
    QSize sizeHint() const override;

public Q_SLOTS:
    // Fill levels of card dwCardIdx in thousandths. An index without a row is
    // dropped; a value above 1000 leaves that bar as it was.
    void slUpdateStatus(uint32_t dwCardIdx, uint32_t dwHWFillsize, uint32_t dwSWFillsize);

private:
    QVBoxLayout *m_poLayout = nullptr;
    QTableWidget *m_poTable = nullptr;
};

#endif
