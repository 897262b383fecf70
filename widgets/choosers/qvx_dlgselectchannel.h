// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class QVX_Channel;
class QVX_Settings;

namespace Ui {
class DlgSelectChannel;
}

// Modal chooser of channels of given kinds from the channel list. The
// caller's vector holds the channels already chosen (not offered) and
// receives the chosen ones on OK; in list mode the dialog lists the
// vector itself and OK erases the chosen entries. OK and Cancel both end by
// closing, so the caller reads the vector, not the result. GUI thread only.
class QVX_DlgSelectChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    // Kind bits, tested in this order.
    static constexpr uint32_t kDevAI = 0x001;
    static constexpr uint32_t kDevDI = 0x002;
    static constexpr uint32_t kFileTime = 0x010;
    static constexpr uint32_t kFileFFT = 0x020;
    static constexpr uint32_t kFileHistogram = 0x040;
    static constexpr uint32_t kFileDigital = 0x080;
    // Lets linked twins of analog inputs through kDevAI.
    static constexpr uint32_t kLinkedTwins = 0x100;

    // pvpoExcluded: further channels not to offer, by channel number (may be
    // null); poCurrent: the caller's current channel, marked "(Current)".
    QVX_DlgSelectChannel(std::vector<QVX_Channel*>* pvpoChannels, uint32_t dwChannelTypes, bool bAllChannels,
                         const QString& sTitle, bool bSingleSelection,
                         std::vector<QVX_Channel*>* pvpoExcluded = nullptr, QVX_Channel* poCurrent = nullptr,
                         QWidget* poParent = nullptr);
    ~QVX_DlgSelectChannel() override;

private Q_SLOTS:
    void slItemSelected();
    void slButtonOk();

private:
    void vFillList();
    void vAddRow(QVX_Channel* poChannel, bool bCurrent);
    bool bIsChannelChosen(const QVX_Channel* poChannel) const;
    bool bIsExcluded(const QVX_Channel* poChannel) const;
    // The first kind whose test passes for the entry; 0 when none.
    uint32_t dwAcceptingKind(QVX_Channel* poChannel) const;

    std::unique_ptr<Ui::DlgSelectChannel> m_poUi;
    bool m_bAllChannels;
    uint32_t m_dwChannelTypes;
    QVX_Settings* m_poSettings;
    std::vector<QVX_Channel*>* m_pvpoChannels;
    std::vector<QVX_Channel*>* m_pvpoExcludedChannels;
    QVX_Channel* m_poCurrentChannel;
};
