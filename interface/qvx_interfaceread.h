// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <vector>

#include "interface/qvx_interfaceio.h"
#include "settings/qvx_cardmodelfwd.h"
#include "qvxe_interface.h"

class QVX_Channel;
class QVX_DeviceChannel;
class QVX_File;
class QVX_FileAIChannel;
class QVX_FileChannel;
class QVX_FileDIChannel;
class QVX_InternalSettingBase;
struct SetupRecord;

// The engine reader: turns what the engine holds into the GUI's model. It
// reads the cards' information records into devices, setting objects and
// channels, the engine settings into the internal settings, the cards'
// current setups (or a stored setup record, as stored or checked against
// the card) into the setting and channel objects, and what the engine
// stores about a data file (file and channel records, timestamps,
// comments) into file channels.
//
// GUI thread only. It holds one buffer of each engine record that serves
// one request at a time; engine calls are made directly, not under the
// data-access mutex. Reading a file may show a question, an information
// box and a progress dialog (only with a widget application), during
// which other GUI events run.
//
// Result codes: 0 success, engine codes passed on unchanged.
class QVX_InterfaceRead : public QVX_InterfaceIO
{
public:
    // "Channel does already exist": answer of the check pass.
    static constexpr uint32_t kErrChannelExists = 0x1100000C;
    // A missing setting object (here: the settings, whose channel list
    // the file channels join).
    static constexpr uint32_t kErrNoSettingObject = 0x11000006;
    // "No valid QVXEng handle".
    static constexpr uint32_t kErrNoEngine = 0x11000008;
    // Timestamp records per engine read.
    static constexpr uint32_t kStampPage = 1024;
    // Comments per engine read.
    static constexpr int32_t kCommentPage = 16;
    // Channel numbers that may set a selection bit: 0 to kMaxChannels - 1.
    static constexpr int32_t kMaxChannels = 256;
    // The progress dialog of long segment readings appears after this.
    static constexpr int kProgressDelayMs = 2000;

    explicit QVX_InterfaceRead(QVXE_HANDLE poEngine = nullptr);
    explicit QVX_InterfaceRead(QVX_Settings* poSettings, QVXE_HANDLE poEngine = nullptr);

    // An entry of the wrong class for the engine setting's type.
    static constexpr uint32_t kErrSettingClass = 0x22000006;
    // Fills an internal-settings entry from the engine setting its internal
    // id maps to: value, default and limits by type, name, description,
    // hidden flag and, for a dependent setting, the link to its parent
    // entry in the settings' engine list (only when that entry exists).
    // Returns 0, the engine's code (entry unchanged) or kErrSettingClass.
    uint32_t dwReadEngineSetting(QVX_InternalSettingBase* poEntry);

    // Reads the hardware record of the card at engine slot dwSlot (its
    // index among all cards found) and creates a device from it, handed to
    // the caller in rpoDevice (owned by the caller; left untouched on
    // failure).
    uint32_t dwReadHwInfo(uint32_t dwSlot, QVX_Device*& rpoDevice);
    // Sets the settings' driver library and kernel driver version texts
    // from the hardware record of the card at engine slot dwSlot. Nothing
    // changes on failure.
    uint32_t dwReadDriverVersions(uint32_t dwSlot);
    // The same for the first selected card of the detected-card list, at
    // its engine slot (its place in that list); slot 0 without one.
    uint32_t dwReadDriverVersions();
    // Reads the LAN instrument record of the card at engine slot dwSlot and
    // creates the settings' instrument entry (owned by the settings) or
    // extends it: the listed cards that are remote, or demo cards with
    // feature bit 0x8000, join it. 0 also for a card in no instrument.
    uint32_t dwReadLinkarInfo(uint32_t dwSlot);

    // Card information into the setting objects (dwIndex 0). The mode
    // record combines all cards of the engine (device and index ignored)
    // and also sets the clock- and trigger-master flags of the cards in
    // use. 64-bit maxima are rebuilt from their halves; list entries end at
    // the first 0 (at most 5 external ranges, 20 dividers). The memory
    // limits are applied to the memory values at once.
    uint32_t dwReadModeInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMode& roSetting);
    uint32_t dwReadClkInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingClk& roSetting);
    uint32_t dwReadMemInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMem& roSetting);
    uint32_t dwReadTrigInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTrigger& roSetting);
    uint32_t dwReadTimestampInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTimestamp& roSetting);
    uint32_t dwReadPulseGenInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingPulseGenerator& roSetting);

    // Channel records into existing channels; the lists are replaced, so a
    // second read leaves one copy of every entry (at most 2 paths, 10
    // ranges per path, 5 filters, 5 digital ranges). Analog inputs fill the
    // channel and its linked copy; odd inputs never offer KRVM_AI_DIFFMUX.
    // The primary alone also gets its raw trigger-level limits (-max ADC
    // value to max - 1) and the customisation flag of path 0. Card number
    // and channel index are stored in the channel.
    uint32_t dwReadAIInfo(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAIChannel& roChannel);
    uint32_t dwReadAOInfo(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAOChannel& roChannel);
    uint32_t dwReadDIInfo(uint32_t dwDevice, uint32_t dwLine, QVX_DevDIChannel& roChannel);
    uint32_t dwReadDOInfo(uint32_t dwDevice, uint32_t dwLine, QVX_DevDOChannel& roChannel);
    // Create a channel (no parent, owned by the caller, handed out even
    // when the read fails) and read its record into it. An analog input
    // read that succeeds also gets its linked copy (marked as such, owned
    // by the caller as well; the primary does not delete it).
    uint32_t dwCreateAIChannel(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAIChannel*& rpoChannel);
    uint32_t dwCreateAOChannel(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAOChannel*& rpoChannel);
    uint32_t dwCreateDIChannel(uint32_t dwDevice, uint32_t dwLine, QVX_DevDIChannel*& rpoChannel);
    uint32_t dwCreateDOChannel(uint32_t dwDevice, uint32_t dwLine, QVX_DevDOChannel*& rpoChannel);
    // "5.20 build 21000" from a version word (major bits 24-31, minor
    // 16-23, build 0-15).
    static QString sVersionText(uint32_t dwVersion);

    // Setup readers. Each brings one setup record into its target in one
    // of three ways:
    //  - no stored record (poRecord null): the engine's current record;
    //  - a stored record and bCheckLimits false: the record's block of the
    //    card taken as it is;
    //  - a stored record and bCheckLimits true: the engine's current record
    //    and the card's information record are read, and every stored
    //    field the information allows replaces the engine's value (the
    //    stored-setup acceptance rules).
    // The block is looked up at file device index lFileDevice, or at
    // dwDevice when lFileDevice is negative; a card the record holds no
    // block for is applied with an all-zero block. A channel the record
    // holds no entry for is switched off and the call answers 0 without
    // touching anything else. On a failed engine read the target is left
    // unchanged and the code is returned. The record applied stays in its
    // buffer. poRecord is only read during the call.
    uint32_t dwReadModeSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMode& roSetting,
                           const SetupRecord* poRecord = nullptr, bool bCheckLimits = false);
    // Also sets the rate value: requested rate / divider in whole Hz, 0 for
    // divider 0.
    uint32_t dwReadClkSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingClk& roSetting,
                          const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                          int32_t lFileDevice = -1);
    // With a stored record the trigger page's part (style through the
    // style switch, kept masks, automatic trigger) is applied first.
    uint32_t dwReadTrigSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTrigger& roSetting,
                           const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                           int32_t lFileDevice = -1);
    // Through the memory setting's clamping setters (its own limits).
    uint32_t dwReadMemSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMem& roSetting,
                          const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                          int32_t lFileDevice = -1);

    // Channel setups. Analog inputs: path and range through the channel's
    // own setters, the rest on the channel and every channel linked behind
    // it. Digital lines are read from their group's record (group size
    // from the device); a line at a multiple of 16 also ORs the group's
    // pattern and edge words into the trigger setting's masks, and a
    // stored line ORs its stored words there too (its pattern bits also
    // into the edge mask). With a stored record the head (enabled state,
    // name, colour, description, custom units, assigned channel, pattern
    // state as the kind has them) is applied before the setup.
    uint32_t dwReadAISet(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAIChannel& roChannel,
                         const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                         int32_t lFileDevice = -1);
    uint32_t dwReadAOSet(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAOChannel& roChannel,
                         const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                         int32_t lFileDevice = -1);
    uint32_t dwReadDISet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                         QVX_DevDIChannel& roChannel, QVX_SettingTrigger& roTrigger,
                         const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                         int32_t lFileDevice = -1);
    uint32_t dwReadDOSet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                         QVX_DevDOChannel& roChannel, const SetupRecord* poRecord = nullptr,
                         bool bCheckLimits = false, int32_t lFileDevice = -1);

    // Channel masks to enable and the masks the engine set, from the
    // engine's current record or, when pStored is given, from that stored
    // record (copied as it is).
    uint32_t dwReadChMaskSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingChMask& roSetting,
                             const ST_QVXE_CHMASKSET* pStored = nullptr);
    // The same from the setup record's channel-mask block of the card.
    uint32_t dwReadChMaskSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingChMask& roSetting,
                             const SetupRecord& oRecord, int32_t lFileDevice = -1);
    // Timestamp setup from the engine or from pStored; with bCheckLimits a
    // stored mode word sharing no bit with the card's available modes
    // keeps the engine's mode (the other two words are taken as stored).
    uint32_t dwReadTimestampSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTimestamp& roSetting,
                                const ST_QVXE_TIMESTAMPSET* pStored = nullptr,
                                bool bCheckLimits = false);
    uint32_t dwReadTimestampSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTimestamp& roSetting,
                                const SetupRecord& oRecord, bool bCheckLimits, int32_t lFileDevice = -1);
    // One pulse generator (0 to 3; kErrNoSettingObject beyond) and the
    // enable mask: from the engine, or the stored block (the enable mask
    // always as stored); with bCheckLimits each of length, high time,
    // delay and loops only within the card's limits.
    uint32_t dwReadPulseGenSet(uint32_t dwDevice, uint32_t dwGenerator, QVX_SettingPulseGenerator& roSetting,
                               const SetupRecord* poRecord = nullptr, bool bCheckLimits = false,
                               int32_t lFileDevice = -1);
    // Reads the file's channels into file channels of the settings' channel
    // list (which takes over the new ones). Neither bReplace nor
    // bAddNew: the check pass, which creates nothing and answers
    // kErrChannelExists at the first channel whose name is taken. bReplace:
    // channels that match are reused (appended to pvoReplaced when given);
    // bAddNew: every channel is new, its name made unique. bImport marks new
    // channels imported (and bImportFolder as lying in the project's import
    // folder) and offers them in pvoDisplay when the option says so.
    // poNumberMap (may be null) gives channels of a stored name their
    // channel number. Opens the record's file when it is not open.
    uint32_t readFileChannels(QVX_File* poFile, bool bReplace, bool bAddNew, bool bImport,
                              bool bImportFolder, std::vector<QVX_Channel*>* pvoReplaced,
                              std::vector<QVX_Channel*>* pvoDisplay,
                              const QMap<QString, int32_t>* poNumberMap);
    // Fills the segment list of a file channel attached to its record from
    // the file's timestamps and corrects mode, length, start time or x
    // offset where the timestamps say so. Read failures are absorbed.
    void updateSegmentInfo(QVX_FileChannel* poChannel);
    // Loads the comments of a file channel that carries some.
    void vReadChannelComments(QVX_FileChannel* poChannel);

    // The start date and time of a channel's first segment (invalid when
    // the file has none) and its per-segment word list, as the last
    // segment reading left them.
    static QDateTime oGetStartDateTime(const QVX_FileChannel* poChannel);
    static QVector<uint32_t> adwGetSegmentWords(const QVX_FileChannel* poChannel);
    // Replaces that word list (a channel whose segments a calculation made).
    static void vStoreSegmentWords(QVX_FileChannel* poChannel, const QVector<uint32_t>& adwWords);

    // The three parts of a source text split at every blank (empty parts
    // count); empty unless there are exactly three.
    static QStringList lsSourceParts(const QString& sSource);
    // Text of a fixed wide-text field of a file record: at most iCapacity
    // characters, ending at the first zero character if there is one.
    static QString sFromWide(const wchar_t* pwszText, int iCapacity);
    // Segment repair of a channel record: in modes 1, 32, 64 and 128 a
    // length (not 0) below the segment size becomes the segment size, and
    // the post-trigger the length less the pretrigger part (segment size
    // low word less post-trigger low word); differences stop at 0. True
    // when the record was changed.
    static bool bRepairSegment(ST_QVXE_CHINFO& roInfo);

private:
    uint32_t dwReadAnalogChannel(QVX_File* poFile, uint32_t i, bool bReplace, bool bAddNew, bool bImport,
                                 bool bImportFolder, std::vector<QVX_Channel*>* pvoReplaced,
                                 std::vector<QVX_Channel*>* pvoDisplay,
                                 const QMap<QString, int32_t>* poNumberMap);
    uint32_t dwReadDigitalChannel(QVX_File* poFile, uint32_t i, bool bReplace, bool bAddNew,
                                  bool bImport, std::vector<QVX_Channel*>* pvoReplaced,
                                  std::vector<QVX_Channel*>* pvoDisplay,
                                  const QMap<QString, int32_t>* poNumberMap);
    // Reads channel record i of the kind (0 analog, 1 digital) into the
    // buffer and finds the existing channel it names (null when none).
    uint32_t dwOpenChannelRecord(QVX_File* poFile, uint32_t i, uint32_t dwKind, bool bReplace, bool bImport,
                                 QString& rsName, QVX_Channel*& rpoFound);
    // Finds the existing channel of the buffer's record (by source or name).
    static bool bImportedBefore(const QVX_FileChannel* poChannel);
    QVX_Channel* poFindChannel(bool bReplace, bool bImport, const QString& sName,
                               const QString& sSource) const;
    // Name rule, number map and the fields every file channel takes.
    void vSetNameAndNumber(QVX_FileChannel* poChannel, QString sName, bool bUnique,
                           const QMap<QString, int32_t>* poNumberMap);
    void vCopyCommon(QVX_FileChannel* poChannel, uint32_t i) const;
    void vScaleMain(QVX_FileAIChannel* poChannel) const;
    uint32_t dwAttachABA(QVX_File* poFile, QVX_FileAIChannel* poMain, QVX_Channel* poFound,
                         uint32_t i, bool bImport, std::vector<QVX_Channel*>* pvoDisplay);
    // Record, channel list, segments, comments, data valid.
    void vAttach(QVX_File* poFile, QVX_FileChannel* poChannel, bool bComments);
    void vAnswerSplitFile(QVX_File* poFile, bool bAsk, uint32_t* pdwResult);
    // The linked copy (slow part) of the card analog input behind a found
    // channel: the card input itself, or the card input a file channel is
    // linked to; null for any other channel.
    static QVX_DevAIChannel* poABACompanion(QVX_Channel* poFound);

    // Segment readings by mode.
    struct SegmentReading;
    void vReadSegmentList(SegmentReading& roRead, uint32_t dwStart);
    void vReadGates(SegmentReading& roRead);
    void vReadOneSegmentPerStamp(SegmentReading& roRead);
    void vReadXOffset(SegmentReading& roRead, uint32_t dwRecord);
    bool bCopySibling(SegmentReading& roRead, uint32_t dwMode);

    // The stored record's index of a card: lFileDevice, or dwDevice when
    // it is negative.
    static uint16_t wFileDevice(uint32_t dwDevice, int32_t lFileDevice);

    QStringList m_lsAdjusted;
    // Channels whose segments were read in the current file reading: only
    // they can lend their lists to a sibling of the same card.
    QSet<const QVX_FileChannel*> m_oSegmentsDone;
};
