// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QVX_Channel;
class QVX_Settings;

namespace Ui {
class DlgSelectedChannelList;
}

// A list of chosen channels with "Add..." (the channel chooser on the
// caller's vector) and "Remove" (or Delete). Edits the caller's vector in
// place (not owned). Options, set before vSetChannelList: the source file
// of each channel in its row, and the digital channels of an analog card
// added and removed only together. Rows map back to channels by name;
// rows that no longer resolve are skipped. GUI thread only.
class QVX_DlgSelectedChannelList : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgSelectedChannelList(QWidget* poParent = nullptr);
    ~QVX_DlgSelectedChannelList() override;

    // dwChannelTypes: the kinds "Add..." offers (see QVX_DlgSelectChannel).
    void vSetChannelList(std::vector<QVX_Channel*>* pvpoChannels, uint32_t dwChannelTypes);

    bool bShowSourceFile = false;
    bool bGroupCardDigitalChannels = false;

Q_SIGNALS:
    // Emitted after every refresh of the list.
    void sigSelectedChannelsChanged();

public Q_SLOTS:
    void slAddChannel();
    void slRemoveChannel();
    void slUpdateRemoveButtonEnableState();

protected:
    void keyPressEvent(QKeyEvent* poEvent) override;

private:
    void vUpdateList();
    void vAddCardDigitalChannels();
    // The serial number of the analog card whose digital line the entry
    // holds; -1 for anything else.
    static int32_t lAnalogCardSerial(QVX_Channel* poChannel);

    std::unique_ptr<Ui::DlgSelectedChannelList> m_poUi;
    int32_t m_lSelectRow = 0;
    uint32_t m_dwChannelTypes = 0;
    QVX_Settings* m_poSettings;
    std::vector<QVX_Channel*>* m_pvpoSelectedChannels = nullptr;
};
