// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QString>

#include <memory>
#include <vector>

class QVX_Channel;
class QVX_DevDIChannel;
class QVX_DigitalBus;
class QVX_Settings;

namespace Ui {
class DlgCombineSignalsToBus;
}

// Makes a digital bus out of selected lines, or edits one: name, colour,
// line order (rows are dragged), which end is the least significant bit,
// the number format and, for a new bus only, three options. A new bus is
// created on OK and handed over through the caller's bus pointer (the
// caller owns it from then on); an existing bus is changed in place on OK.
// Cancel changes nothing. Modal, GUI thread only.
class QVX_DlgCombineSignalsToBus : public QVX_Dialog
{
    Q_OBJECT

public:
    // At most this many lines make one bus: a bus value is 64 bits wide.
    static constexpr size_t kMaxLines = 64;

    // New bus: *ppoBus is null and the selection comes in the two vectors
    // (card lines win over file channels; a vector may be cut to its first
    // kMaxLines entries). Existing bus: *ppoBus is the bus, both vectors
    // null.
    QVX_DlgCombineSignalsToBus(std::vector<QVX_DevDIChannel*>* pvpoDevDIChannels,
                               std::vector<QVX_Channel*>* pvpoFileChannels, bool* pbAddBusToDisplays,
                               bool* pbRemoveSignals, QVX_DigitalBus** ppoBus, QWidget* poParent = nullptr);
    ~QVX_DlgCombineSignalsToBus() override;

    // Set by OK on an existing bus when the sequence of lines or the bit
    // order changed.
    bool bBusOrderChanged = false;

public Q_SLOTS:
    void slButtonOk();
    void slBusNameChanged();
    void slButtonBusColor();
    void slUpdateMSBLSBMarkers();

private:
    void vSetColorButton(const QColor& oColor);
    QColor oColorOfButton() const;
    QVX_Channel* poRowChannel(int lRow) const;
    // Warns and cuts the vector to kMaxLines entries when it is longer.
    template <typename T>
    void vLimitLines(std::vector<T*>* pvpoLines);

    bool bNewBus;
    bool* pbAddBusToDisplays;
    bool* pbRemoveSignals;
    QString sOrigName;
    QVX_Settings* poSettings;
    QVX_DigitalBus** ppoBus;
    std::vector<QVX_DevDIChannel*>* pvpoDevDIChannels;
    std::vector<QVX_Channel*>* pvpoFileChannels;
    std::unique_ptr<Ui::DlgCombineSignalsToBus> m_poUi;
};
