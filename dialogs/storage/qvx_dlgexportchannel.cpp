// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgexportchannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "calculation/qvx_calculationdata.h"
#include "dialogs/channels/qvx_dlgselectedchannellist.h"
#include "dialogs/storage/qvx_exportformatstack.h"
#include "displays/qvx_basedisplay.h"
#include "qvxe_structs.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_lineeditnativepath.h"
#include "widgets/qvx_memcombospinbox.h"
#include "widgets/splitbutton.h"

namespace {

// Looks a text up in the translation context of the form, "QVX_DlgExportChannelClass", while tr()
// uses the context of the dialog class. A text moved from one call to the other is therefore
// looked up in a different context and loses its existing translation.
QString sForm(const char* pszText)
{
    return QCoreApplication::translate("QVX_DlgExportChannelClass", pszText);
}

// These numbers serve as item data of poLengthComboBox and are stored as lMode in the export
// settings, so renumbering would change what a stored setting selects. vSetupDisplays also relies
// on them running from 0 to 3 in the order in which poBuildLengthGroup adds the texts.
constexpr int32_t kModeComplete = 0;
constexpr int32_t kModeCursor = 1;
constexpr int32_t kModeView = 2;
constexpr int32_t kModeUser = 3;

// Kinds of channels the "Add..." chooser offers (QVX_DlgSelectChannel).
constexpr uint32_t kKindsAll = 0xF0;      // time signals, FFT, histograms, digital
// A union of bits: 0x10 from kKindsAnalog plus 0x80 for digital. The constructor also falls back
// to this mask for a format number that kFormats doesn't list.
constexpr uint32_t kKindsSignals = 0x90;  // time signals, digital
constexpr uint32_t kKindsAnalog = 0x10;   // time signals

// A MAT entry holds at most this many bytes with its name and metadata.
constexpr int64_t kMatlabEntryLimit = 2147483600;

// What depends on the format number besides its option page.
struct FormatSpec {
    // The key that poFormatSpec searches for; one of the QVX_File format constants.
    int32_t lFormat;
    const char* pszName;    // appended untranslated to the title
    // Qt resource path of the window icon, resolved at run time, so a renamed resource isn't
    // noticed when compiling.
    const char* pszIcon;
    // Help page that vSetupFormat assigns to sHelpDocument. Several formats share
    // exportchannel.html.
    const char* pszHelp;
    // Bit mask made of the kKinds values, handed to the channel list as the kinds that may be
    // added for this format.
    uint32_t dwKinds;
};

// Searched by number, so the order of the rows is free. A new format needs more than a row here:
// vSetupFormat chooses its option page and slShowFileNameDialog its file filter, both in switches
// of their own.
const FormatSpec kFormats[] = {
    {QVX_File::kFormatNative, "Quvex6", ":/resources/images/exportqvx.png", "exportchannel.html", kKindsAll},
    {QVX_File::kFormatQzb, "Quvex5", ":/resources/images/exportqzb.png", "exportchannel.html", kKindsSignals},
    {QVX_File::kFormatAscii, "ASCII", ":/resources/images/exportascii.png", "exportascii.html", kKindsAll},
    {QVX_File::kFormatMat, "Matlab", ":/resources/images/exportmatlab.png", "exportmatlab.html", kKindsAnalog},
    {QVX_File::kFormatBinary, "Pure Binary", ":/resources/images/exportbin.png", "exportchannel.html", kKindsAll},
    {QVX_File::kFormatWave, "WAVE", ":/resources/images/exportwav.png", "exportchannel.html", kKindsSignals},
    {QVX_File::kFormatVcd, "VCD", ":/resources/images/exportvcd.png", "exportvcd.html", kKindsAll},
};

// Returns a pointer into the constant table, which stays valid for the whole program run, or null
// for a number without a row. Both callers test for null.
const FormatSpec* poFormatSpec(int32_t lFormat)
{
    for (const FormatSpec& ro : kFormats)
        if (ro.lFormat == lFormat)
            return &ro;
    return nullptr;
}

// True for digital lines of a file or a device. This is not the opposite of bIsAnalog: a channel
// of some other type, such as an FFT signal, fails both tests, so a selection containing one
// counts neither as all digital nor as all analog.
bool bIsDigital(const QVX_Channel* poChannel)
{
    const uint32_t dwType = poChannel->dwGetType();
    return dwType == QVX_Channel::kTypeFileDI || dwType == QVX_Channel::kTypeDevDI;
}

// Accepts three types, kTypeAvFileAI among them. slSelectedChannelsChanged offers the choice
// between original and interpolated data when this holds for the whole selection.
bool bIsAnalog(const QVX_Channel* poChannel)
{
    const uint32_t dwType = poChannel->dwGetType();
    return dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeAvFileAI ||
           dwType == QVX_Channel::kTypeDevAI;
}

// A letter, then at least one letter, digit, underscore, hyphen or blank.
bool bIsMatlabName(const QString& sName)
{
    // Static, so the expression is compiled once and not on every call. "CH1" matches; "1CH" fails
    // at the first character, and "A" fails because at least one more character has to follow.
    static const QRegularExpression oName(QStringLiteral("^[A-Za-z][A-Za-z0-9_\\- ]+$"));
    return oName.match(sName).hasMatch();
}

// A display entry's value: the id in the low, the type in the high 32 bits.
qint64 llDisplayValue(int lId, int lType)
{
    // Both parts pass through quint32 first: a negative id widened directly would fill the upper
    // half with ones and destroy the type. Id 5 with type 2 gives 0x0000000200000005.
    // slLengthSettingModeChanged and vStoreSettings split the value the same way and must follow
    // any change of the layout.
    return static_cast<qint64>((static_cast<quint64>(static_cast<quint32>(lType)) << 32) |
                               static_cast<quint32>(lId));
}

// Leaves the label alone when it already shows the text, as the warning is recomputed on many
// range and selection changes that don't alter it.
void vSetLabelText(QLabel* poLabel, const QString& sText)
{
    if (poLabel->text() != sText)
        poLabel->setText(sText);
}

// Writes a box only when its value really differs. The coupling slots are entered again by the
// boxes' signals, so leaving an agreeing box untouched is what brings the chain of updates to
// rest.
void vUpdateIfDifferent(QVX_MemComboSpinBox* poBox, int64_t llValue)
{
    if (poBox->llGetValue() != llValue)
        poBox->slSetSampleValue(llValue);
}

}  // namespace

// Runs in numbered steps whose order matters: the form first, then channels, name and format
// options, then the stored range, and the range signals last. The file name and channel vector are
// the caller's own objects and are used in place until the dialog closes, so they must outlive it.
// Null pointers for name, channels, displays or calculation data are tolerated; without a name
// object OK stays disabled.
QVX_DlgExportChannel::QVX_DlgExportChannel(int32_t lFormat, QString* psFileName,
                                           std::vector<QVX_Channel*>* pvpoChannels,
                                           QList<QVX_BaseDisplay*>* ploDisplays,
                                           QVX_CalculationData* poCalcData, QWidget* poParent)
    : QVX_Dialog(poParent),
      m_lFormat(lFormat),
      m_poSettings(QVX_Settings::poGetInstance()),
      m_psFileName(psFileName),
      m_pvpoChannels(pvpoChannels),
      m_ploDisplays(ploDisplays),
      m_poCalcData(poCalcData)
{
    // 1. The working copies of the option words, then the form.
    const QVX_Settings::ExportSettings& roStored = m_poSettings->m_oExport;
    // The option slots change these copies, and vStoreSettings writes them back after OK, so
    // cancelling leaves the stored words as they were. The MAT options have no copy here:
    // bMatlabChecksPass composes their word directly from the widgets.
    m_dwASCIIFlags = roStored.dwASCIIFormat;
    m_dwVCDFlags = roStored.dwVCDFormat;
    m_dwBinarySorting = roStored.dwBinaryFormat;
    m_dwWaveSorting = roStored.dwWaveFormat;
    m_dwQVXSorting = roStored.dwQVXFormat;
    vBuildForm();
    // OK stores the box's value for every format: a MAT export must not
    // replace the ASCII precision by the box's minimum.
    poFileSettingsStack->poPrecisionSpinBox->setValue(roStored.byASCIIPrecision);

    // 2. The channel list, with the source files and whole cards' digital
    // lines; timestamps are offered by what the first channel handed in has.
    poChannelList->bShowSourceFile = true;
    // Set before vSetChannelList below, so that the list already has both display options when it
    // receives its channels.
    poChannelList->bGroupCardDigitalChannels = true;
    if (m_pvpoChannels && !m_pvpoChannels->empty() && m_pvpoChannels->front()) {
        QVX_FileChannel* poFirst = m_pvpoChannels->front()->poGetFileChannel();
        // Must be known before vSetupFormat runs, because the MAT page adds its timestamp entries
        // or hides them depending on this flag. It is not updated when the selection changes
        // later.
        m_bHasSegmentRecords = poFirst && !poFirst->voGetSegments().isEmpty();
    }
    const FormatSpec* poSpec = poFormatSpec(m_lFormat);
    poChannelList->vSetChannelList(m_pvpoChannels, poSpec ? poSpec->dwKinds : kKindsSignals);

    // 3.
    const QString sName = m_psFileName ? *m_psFileName : QString();
    // The line edit isn't connected yet, so setting the path doesn't reach slStoreNewFileName by
    // itself; the call after it stores the name and gives OK its first state.
    poFileNameLineEdit->setPath(sName);
    slStoreNewFileName(sName);

    // 4.
    poLabelInfo->setText(tr("! The export of channels from different source files to one export file is not "
                            "possible. Please adjust channel selection."));
    poLabelInfo->hide();

    // 5.
    vSetupFormat();

    // 6.
    vSetupDisplays();

    // 7. Inactive boxes show nothing.
    for (QVX_MemComboSpinBox* poBox : {poComboSpinBoxFrom, poComboSpinBoxTo, poComboSpinBoxLength})
        poBox->vSetInactiveText(QString());
    poButtonSampleToTime->setTexts(tr("Samples"), tr("Time"));
    poButtonSampleToTime->slSetState(0);

    // 8. Interpolated data only where every channel can be interpolated;
    // decided once.
    bool bInterpolable = m_poSettings->lGetInterpolationFactor() > 1;
    // One channel without a file channel, or one that doesn't use interpolation, is enough to
    // disable the interpolated choice. With an interpolation factor of 1 the result is false from
    // the start, whatever the channels are.
    for (QVX_Channel* poChannel : voSelected()) {
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        bInterpolable = bInterpolable && poFile && poFile->bUsesInterpolation();
    }
    poRadioButtonInterpolatedData->setEnabled(bInterpolable);
    if (bInterpolable)
        poRadioButtonInterpolatedData->setChecked(true);
    else
        poRadioButtonOriginalData->setChecked(true);

    // 9. The stored length mode and display.
    const int lStoredMode = poLengthComboBox->findData(roStored.lMode);
    // The stored mode may be absent: vSetupDisplays removes the cursor and view entries when there
    // is no display. findData then returns -1 and the current entry stays selected.
    if (lStoredMode >= 0)
        poLengthComboBox->setCurrentIndex(lStoredMode);
    if (roStored.lDisplayID != -1)
        poComboBoxDisplay->setCurrentIndex(
            poComboBoxDisplay->findData(llDisplayValue(roStored.lDisplayID, roStored.lDisplayType)));

    // 10.
    slSelectedChannelsChanged();
    // Set after slSelectedChannelsChanged, which gives the boxes their limits and clock and may
    // itself write a range into them. The mode slot then runs once more: in user mode it takes
    // over the stored values, in the other modes it replaces them by the range it computes.
    poComboSpinBoxFrom->slSetSampleValue(roStored.llFrom);
    poComboSpinBoxTo->slSetSampleValue(roStored.llTo);
    slLengthSettingModeChanged(poLengthComboBox->currentIndex());

    // 11. Nothing is connected before this, so the steps above coupled
    // nothing.
    connect(poChangeFileNameButton, &QPushButton::clicked, this, &QVX_DlgExportChannel::slShowFileNameDialog);
    connect(poFileNameLineEdit, &QLineEdit::textChanged, this, &QVX_DlgExportChannel::slStoreNewFileName);
    connect(poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgExportChannel::slAccept);
    connect(poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(poChannelList, &QVX_DlgSelectedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgExportChannel::slSelectedChannelsChanged);
    connect(poLengthComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgExportChannel::slLengthSettingModeChanged);
    connect(poComboBoxDisplay, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgExportChannel::slDisplayChanged);
    // Table of box and slot pairs, so that the loop below can connect the three signals of each
    // box in the same way. Typing and stepping up or down thus lead to the same coupling slot.
    const struct {
        QVX_MemComboSpinBox* poBox;
        void (QVX_DlgExportChannel::*pfnSlot)(int64_t);
    } aoCoupling[] = {{poComboSpinBoxFrom, &QVX_DlgExportChannel::slFromChanged},
                      {poComboSpinBoxTo, &QVX_DlgExportChannel::slToChanged},
                      {poComboSpinBoxLength, &QVX_DlgExportChannel::slLengthChanged}};
    for (const auto& ro : aoCoupling) {
        // Copied out of the table because the lambda outlives it: aoCoupling is a local array that
        // is gone when the constructor returns. The lambda also drops the second signal argument,
        // which the slots don't take.
        auto pfnSlot = ro.pfnSlot;
        auto fnCall = [this, pfnSlot](int64_t llValue, int) { (this->*pfnSlot)(llValue); };
        connect(ro.poBox, &QVX_MemComboSpinBox::sigMemsizeChanged, this, fnCall);
        connect(ro.poBox, &QVX_MemComboSpinBox::sigMemsizeIncreased, this, fnCall);
        connect(ro.poBox, &QVX_MemComboSpinBox::sigMemsizeDecreased, this, fnCall);
    }
    // One button switches the three boxes together, so start, end and length are always shown in
    // the same notation, samples or time.
    for (QVX_MemComboSpinBox* poBox : {poComboSpinBoxTo, poComboSpinBoxFrom, poComboSpinBoxLength})
        connect(poButtonSampleToTime, &SplitButton::sigStateChanged, poBox, &QVX_MemComboSpinBox::slModusChanged);
}

QVX_DlgExportChannel::~QVX_DlgExportChannel()
{
    // Drops the map's pointers; the file channels they point to are not deleted here.
    m_oSourceMap.clear();
}

// ---- form ----

void QVX_DlgExportChannel::vBuildForm()
{
    setObjectName(QStringLiteral("QVX_DlgExportChannelClass"));
    setWindowTitle(sForm("Export channels"));
    setSizeGripEnabled(true);
    auto* poLayout = new QVBoxLayout(this);

    poScrollArea = new QScrollArea(this);
    poScrollArea->setObjectName(QStringLiteral("poScrollArea"));
    poScrollArea->setWidgetResizable(true);
    poScrollArea->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget further down hands it to the scroll area, which
    // then owns and deletes it.
    poScrollAreaWidgetContents = new QWidget();
    poScrollAreaWidgetContents->setObjectName(QStringLiteral("poScrollAreaWidgetContents"));
    auto* poContent = new QVBoxLayout(poScrollAreaWidgetContents);

    poChannelList = new QVX_DlgSelectedChannelList(poScrollAreaWidgetContents);
    poChannelList->setObjectName(QStringLiteral("poChannelList"));
    poContent->addWidget(poChannelList);

    poFileSettingsStack = new QVX_ExportFormatStack(poScrollAreaWidgetContents);
    poContent->addWidget(poFileSettingsStack);

    poGroupBoxDataMode = new QGroupBox(sForm("Data mode"), poScrollAreaWidgetContents);
    poGroupBoxDataMode->setObjectName(QStringLiteral("poGroupBoxDataMode"));
    auto* poModeLayout = new QHBoxLayout(poGroupBoxDataMode);
    poRadioButtonOriginalData = new QRadioButton(sForm("Original data"), poGroupBoxDataMode);
    poRadioButtonOriginalData->setObjectName(QStringLiteral("poRadioButtonOriginalData"));
    poRadioButtonOriginalData->setToolTip(
        sForm("Ignore current interpolation settings and export original (not interpolated) data."));
    poRadioButtonInterpolatedData = new QRadioButton(sForm("Interpolated data"), poGroupBoxDataMode);
    poRadioButtonInterpolatedData->setObjectName(QStringLiteral("poRadioButtonInterpolatedData"));
    poRadioButtonInterpolatedData->setToolTip(sForm("Export interpolated data using current interpolation settings."));
    poModeLayout->addWidget(poRadioButtonOriginalData);
    poModeLayout->addWidget(poRadioButtonInterpolatedData);
    poModeLayout->addStretch(1);
    poContent->addWidget(poGroupBoxDataMode);

    poContent->addWidget(poBuildLengthGroup(poScrollAreaWidgetContents));

    poFileNameGroupBox = new QGroupBox(sForm("File name"), poScrollAreaWidgetContents);
    poFileNameGroupBox->setObjectName(QStringLiteral("poFileNameGroupBox"));
    auto* poNameLayout = new QHBoxLayout(poFileNameGroupBox);
    poFileNameLineEdit = new QVX_LineEditNativePath(poFileNameGroupBox);
    poFileNameLineEdit->setObjectName(QStringLiteral("poFileNameLineEdit"));
    poFileNameLineEdit->setToolTip(sForm("Select the file name where the data should be exported to"));
    poFileNameLineEdit->setMinimumWidth(300);
    poChangeFileNameButton = new QPushButton(QStringLiteral("..."), poFileNameGroupBox);
    poChangeFileNameButton->setObjectName(QStringLiteral("poChangeFileNameButton"));
    poChangeFileNameButton->setToolTip(sForm("browse for folders and file names"));
    poChangeFileNameButton->setFixedWidth(24);
    poNameLayout->addWidget(poFileNameLineEdit);
    poNameLayout->addWidget(poChangeFileNameButton);
    poContent->addWidget(poFileNameGroupBox);

    poLabelInfo = new QLabel(poScrollAreaWidgetContents);
    poLabelInfo->setObjectName(QStringLiteral("poLabelInfo"));
    poLabelInfo->setWordWrap(true);
    QPalette oInfo = poLabelInfo->palette();
    // Set for the disabled group as well, so this message stays red even when the label is
    // disabled. The length warning turns grey in that case.
    for (QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        oInfo.setColor(eGroup, QPalette::WindowText, QColor(Qt::red));
    poLabelInfo->setPalette(oInfo);
    poContent->addWidget(poLabelInfo);
    poContent->addStretch(1);

    poScrollArea->setWidget(poScrollAreaWidgetContents);
    poLayout->addWidget(poScrollArea);
    poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poLayout->addWidget(poButtonBox);
}

QWidget* QVX_DlgExportChannel::poBuildLengthGroup(QWidget* poParent)
{
    poLengthGroupBox = new QGroupBox(sForm("Length"), poParent);
    poLengthGroupBox->setObjectName(QStringLiteral("poLengthGroupBox"));
    auto* poGrid = new QGridLayout(poLengthGroupBox);

    poLengthComboBox = new QComboBox(poLengthGroupBox);
    poLengthComboBox->setObjectName(QStringLiteral("poLengthComboBox"));
    // The order must match the kMode constants, because vSetupDisplays attaches the mode numbers
    // by position.
    poLengthComboBox->addItems(
        {sForm("Complete signal"), sForm("Cursor"), sForm("Current view"), sForm("User defined")});
    poComboBoxDisplay = new QComboBox(poLengthGroupBox);
    poComboBoxDisplay->setObjectName(QStringLiteral("poComboBoxDisplay"));
    poComboBoxDisplay->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // Creates a label under a fixed object name and translates its text in the form's context.
    auto fnLabel = [this](const char* pszName, const char* pszText) {
        auto* poLabel = new QLabel(sForm(pszText), poLengthGroupBox);
        poLabel->setObjectName(QString::fromLatin1(pszName));
        return poLabel;
    };
    auto fnBox = [this](const char* pszName) {
        auto* poBox = new QVX_MemComboSpinBox(poLengthGroupBox);
        poBox->setObjectName(QString::fromLatin1(pszName));
        poBox->setMinimumWidth(130);
        return poBox;
    };
    poFromLabel = fnLabel("poFromLabel", "From");
    poToLabel = fnLabel("poToLabel", "To");
    poLengthLabel = fnLabel("poLengthLabel", "Length");
    poComboSpinBoxFrom = fnBox("poComboSpinBoxFrom");
    poComboSpinBoxTo = fnBox("poComboSpinBoxTo");
    poComboSpinBoxLength = fnBox("poComboSpinBoxLength");

    poLengthWarningLabel = new QLabel(poLengthGroupBox);
    poLengthWarningLabel->setObjectName(QStringLiteral("poLengthWarningLabel"));
    poLengthWarningLabel->setWordWrap(true);
    QPalette oWarning = poLengthWarningLabel->palette();
    oWarning.setColor(QPalette::Active, QPalette::WindowText, QColor(Qt::red));
    oWarning.setColor(QPalette::Inactive, QPalette::WindowText, QColor(Qt::red));
    oWarning.setColor(QPalette::Disabled, QPalette::WindowText, QColor(106, 104, 100));
    poLengthWarningLabel->setPalette(oWarning);

    poButtonSampleToTime = new SplitButton(poLengthGroupBox);
    poButtonSampleToTime->setObjectName(QStringLiteral("poButtonSampleToTime"));
    poButtonSampleToTime->setCheckable(false);
    // As the storage dialog's split button draws its two parts.
    poButtonSampleToTime->setFixedSize(80, 20);
    poButtonSampleToTime->setLeftSize(38, 15);
    poButtonSampleToTime->setRightSize(22, 15);
    poButtonSampleToTime->setLeftTextGeometry(QPoint(5, 14), QPoint(42, 15));
    poButtonSampleToTime->setRightTextGeometry(QPoint(5, 14), QPoint(57, 15));

    poGrid->addWidget(poLengthComboBox, 0, 0, 1, 2);
    poGrid->addWidget(poComboBoxDisplay, 0, 2, 1, 3);
    poGrid->addWidget(poFromLabel, 1, 0);
    poGrid->addWidget(poComboSpinBoxFrom, 1, 1);
    poGrid->addWidget(poToLabel, 1, 2);
    poGrid->addWidget(poComboSpinBoxTo, 1, 3);
    poGrid->addWidget(poLengthLabel, 2, 0);
    poGrid->addWidget(poComboSpinBoxLength, 2, 1);
    poGrid->addWidget(poButtonSampleToTime, 2, 3, Qt::AlignLeft);
    poGrid->addWidget(poLengthWarningLabel, 3, 0, 1, 5);
    // Column 4 holds no box of its own and takes the spare width, so the boxes stay together at
    // the left when the dialog is widened.
    poGrid->setColumnStretch(4, 1);
    return poLengthGroupBox;
}

// ---- format setup ----

void QVX_DlgExportChannel::vSetupFormat()
{
    // Prepares title, icon, help page and the option page of one format, and connects the slots of
    // that page. It is called once, after the working copies are loaded and m_bHasSegmentRecords
    // is known. A format without options hides the whole stack.
    QVX_ExportFormatStack* poStack = poFileSettingsStack;
    if (const FormatSpec* poSpec = poFormatSpec(m_lFormat)) {
        setWindowTitle(tr("Export channels to ") + QLatin1String(poSpec->pszName));
        setWindowIcon(QIcon(QLatin1String(poSpec->pszIcon)));
        sHelpDocument = QLatin1String(poSpec->pszHelp);
    }
    switch (m_lFormat) {
    case QVX_File::kFormatNative:
    case QVX_File::kFormatBinary:
    case QVX_File::kFormatWave: {
        // The three formats differ in combo box, page, slot and stored word but are set up alike.
        // The native format supplies the starting values, and the branches below replace the four
        // of them together; mixing them would write one format's choice into another format's
        // word.
        QComboBox* poCombo = poStack->poQVXDataOrgComboBox;
        QWidget* poPage = poStack->poPageQVX;
        void (QVX_DlgExportChannel::*pfnSlot)(int) = &QVX_DlgExportChannel::slSetQVXSorting;
        uint32_t dwStored = m_dwQVXSorting;
        if (m_lFormat == QVX_File::kFormatBinary) {
            poCombo = poStack->poBinaryDataOrgComboBox;
            poPage = poStack->poPageBinary;
            pfnSlot = &QVX_DlgExportChannel::slSetBinarySorting;
            dwStored = m_dwBinarySorting;
        } else if (m_lFormat == QVX_File::kFormatWave) {
            poCombo = poStack->poWaveDataOrgComboBox;
            poPage = poStack->poPageWave;
            pfnSlot = &QVX_DlgExportChannel::slSetWaveSorting;
            dwStored = m_dwWaveSorting;
        }
        // Connected here, ahead of the range signals, so that the word follows when
        // vApplyOptionLimits has to change the selection while the constructor is still running.
        // Otherwise OK would store an arrangement that the combo box no longer shows.
        connect(poCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, pfnSlot);
        QVX_ExportFormatStack::vSelectByValue(poCombo, dwStored & QVXE_SORTING_MASK);
        poStack->vShowPage(poPage);
        break;
    }
    case QVX_File::kFormatQzb:
        poStack->hide();
        break;
    case QVX_File::kFormatAscii: {
        // The slots are connected before the stored choices are selected. That is harmless, as
        // each slot replaces just its own field of m_dwASCIIFlags.
        connect(poStack->poValueComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgExportChannel::slSetASCIIValue);
        connect(poStack->poColumnComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgExportChannel::slSetASCIIColumn);
        connect(poStack->poDataFormatComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgExportChannel::slSetASCIIDataFormat);
        connect(poStack->poNewlineComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgExportChannel::slSetASCIINewline);
        // Set before connecting, since the flag in m_dwASCIIFlags already has this state and needs
        // no writing back.
        poStack->poPrintChannelHeaderCheckBox->setChecked((m_dwASCIIFlags & QVXE_ASCII_HEADER) != 0);
        connect(poStack->poPrintChannelHeaderCheckBox, &QCheckBox::toggled, this,
                &QVX_DlgExportChannel::slSetASCIIDataType);
        // Hidden but still present: slAccept reads its state before it asks about overwriting.
        poStack->poCheckBoxClipboard->hide();
        // A fixed copy, because each selection below can fire a slot that rewrites m_dwASCIIFlags.
        // The later selections thus still see the stored word and not one that is partly
        // rewritten.
        const uint32_t dwFlags = m_dwASCIIFlags;
        QVX_ExportFormatStack::vSelectByValue(poStack->poValueComboBox, dwFlags & QVXE_ASCII_VALUES_MASK);
        QVX_ExportFormatStack::vSelectByValue(poStack->poColumnComboBox, dwFlags & QVXE_ASCII_COL_MASK);
        QVX_ExportFormatStack::vSelectByValue(poStack->poDataFormatComboBox, dwFlags & QVXE_ASCII_FORMAT_MASK);
        QVX_ExportFormatStack::vSelectByValue(poStack->poNewlineComboBox, dwFlags & QVXE_ASCII_WRAP_MASK);
        // A selection that did not move emitted nothing; the slots write
        // the same bits back and set the precision group.
        slSetASCIIValue(poStack->poValueComboBox->currentIndex());
        slSetASCIIColumn(poStack->poColumnComboBox->currentIndex());
        // Besides writing the format bits, this call enables or disables the precision group,
        // which would otherwise keep its built-in state when the stored format is the entry
        // already selected.
        slSetASCIIDataFormat(poStack->poDataFormatComboBox->currentIndex());
        slSetASCIINewline(poStack->poNewlineComboBox->currentIndex());
        poStack->vShowPage(poStack->poPageASCII);
        break;
    }
    case QVX_File::kFormatMat: {
        // Fixed technical texts: not translated.
        poStack->poComboBoxMatlabDataFormat->addItem(QStringLiteral("RAW"), QVXE_MAT_Y_RAW);
        poStack->poComboBoxMatlabDataFormat->addItem(QStringLiteral("Amplitude"), QVXE_MAT_Y_VOLTAGE);
        poStack->poComboMatlabUnitScaleY->addItem(QStringLiteral("mV"), QVXE_MAT_UNIT_MILLIVOLT);
        poStack->poComboMatlabUnitScaleY->addItem(QStringLiteral("V"), QVXE_MAT_UNIT_VOLT);
        poStack->poComboMatlabUnitScaleY->addItem(QStringLiteral("Custom Unit"), QVXE_MAT_UNIT_OWN);
        poStack->poComboMatlabUnitScaleX->addItem(QStringLiteral("ns"), QVXE_MAT_TIME_NS);
        poStack->poComboMatlabUnitScaleX->addItem(QStringLiteral("us"), QVXE_MAT_TIME_US);
        poStack->poComboMatlabUnitScaleX->addItem(QStringLiteral("ms"), QVXE_MAT_TIME_MS);
        poStack->poComboMatlabUnitScaleX->addItem(QStringLiteral("s"), QVXE_MAT_TIME_S);
        // Has to follow the addItem calls, because it selects entries by their value and they must
        // exist by then.
        vApplyMatlabFlags(m_poSettings->m_oExport.dwMatlabSetMask);
        if (m_bHasSegmentRecords) {
            poStack->poComboBoxMatlabTimestamps->addItem(QStringLiteral("Samples"), QVXE_MAT_STAMPS_COUNTS);
            poStack->poComboBoxMatlabTimestamps->addItem(QStringLiteral("Time (us)"), QVXE_MAT_STAMPS_TIME);
            poStack->poCheckBoxMatlabTimestamps->setChecked(true);
            // The clicked signal comes from the user alone and not from setChecked, so the combo
            // box isn't touched by the preset above; it just follows later clicks.
            connect(poStack->poCheckBoxMatlabTimestamps, &QCheckBox::clicked, poStack->poComboBoxMatlabTimestamps,
                    &QWidget::setEnabled);
        } else {
            poStack->poCheckBoxMatlabTimestamps->hide();
            poStack->poComboBoxMatlabTimestamps->hide();
        }
        // Also connected to clicked. Code that sets this box itself must enable the time unit on
        // its own, as vApplyMatlabFlags does.
        connect(poStack->poCheckBoxMatlabTime, &QCheckBox::clicked, this, &QVX_DlgExportChannel::slSetMatlabTime);
        connect(poStack->poComboBoxMatlabDataFormat, &QComboBox::currentTextChanged, this,
                &QVX_DlgExportChannel::slSetMatlabDataFormat);
        poStack->vShowPage(poStack->poPageMatlab);
        break;
    }
    case QVX_File::kFormatVcd:
        connect(poStack->poVCDAnalogComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgExportChannel::slSetVCDAnalog);
        connect(poStack->poVCDDigitalComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgExportChannel::slSetVCDDigital);
        // Selecting the analog entry may already rewrite m_dwVCDFlags, but its slot replaces the
        // analog field alone, so the digital field is still the stored one in the next line.
        QVX_ExportFormatStack::vSelectByValue(poStack->poVCDAnalogComboBox, m_dwVCDFlags & QVXE_VCD_ANALOG_MASK);
        QVX_ExportFormatStack::vSelectByValue(poStack->poVCDDigitalComboBox, m_dwVCDFlags & QVXE_VCD_DIGITAL_MASK);
        poStack->vShowPage(poStack->poPageVCD);
        break;
    default:
        poStack->hide();
        break;
    }
}

void QVX_DlgExportChannel::vSetupDisplays()
{
    // Gives each entry its mode as data. Index and mode agree at this moment but not once entries
    // are removed: without displays, "User defined" stands at index 1 and still carries mode 3.
    // Code that needs the mode therefore reads the item data.
    for (int lMode = kModeComplete; lMode <= kModeUser; ++lMode)
        poLengthComboBox->setItemData(lMode, lMode);
    if (m_ploDisplays) {
        for (QVX_BaseDisplay* poDisplay : *m_ploDisplays)
            if (poDisplay)
                poComboBoxDisplay->addItem(poDisplay->windowTitle(),
                                           llDisplayValue(poDisplay->lDisplayId, poDisplay->getDisplayType()));
    }
    // A single display is the obvious choice and gets selected. With several, nothing is selected,
    // and in cursor or view mode OK waits until one is chosen.
    if (poComboBoxDisplay->count() == 1) {
        poComboBoxDisplay->setCurrentIndex(0);
    } else if (poComboBoxDisplay->count() == 0) {
        // Cursor and view ranges come from a display, so both modes go when there is none. Each
        // index is looked up anew, since removing an entry moves the ones behind it.
        poLengthComboBox->removeItem(poLengthComboBox->findData(kModeView));
        poLengthComboBox->removeItem(poLengthComboBox->findData(kModeCursor));
    } else {
        // Needed explicitly, because a combo box selects its first entry by itself when items are
        // added to an empty one.
        poComboBoxDisplay->setCurrentIndex(-1);
    }
}

void QVX_DlgExportChannel::vApplyMatlabFlags(uint32_t dwFlags)
{
    // Starts from fixed choices, RAW, mV and us, and then changes what the flags ask for. Those
    // units therefore have no test of their own below. Flags for voltage, volt, time vectors and
    // ms, for instance, lead to "Amplitude", "V", a ticked time box and "ms".
    QVX_ExportFormatStack* poStack = poFileSettingsStack;
    QComboBox* poFormat = poStack->poComboBoxMatlabDataFormat;
    QComboBox* poUnitY = poStack->poComboMatlabUnitScaleY;
    QComboBox* poUnitX = poStack->poComboMatlabUnitScaleX;
    QVX_ExportFormatStack::vSelectByValue(poFormat, QVXE_MAT_Y_RAW);
    QVX_ExportFormatStack::vSelectByValue(poUnitY, QVXE_MAT_UNIT_MILLIVOLT);
    QVX_ExportFormatStack::vSelectByValue(poUnitX, QVXE_MAT_TIME_US);
    if (dwFlags & QVXE_MAT_Y_VOLTAGE) {
        poUnitY->setEnabled(true);
        QVX_ExportFormatStack::vSelectByValue(poFormat, QVXE_MAT_Y_VOLTAGE);
        // Volt is tested first and wins if the custom unit bit is set as well. With neither bit,
        // the mV selected above stays.
        if (dwFlags & QVXE_MAT_UNIT_VOLT)
            QVX_ExportFormatStack::vSelectByValue(poUnitY, QVXE_MAT_UNIT_VOLT);
        else if (dwFlags & QVXE_MAT_UNIT_OWN)
            QVX_ExportFormatStack::vSelectByValue(poUnitY, QVXE_MAT_UNIT_OWN);
    } else {
        // Raw values have no unit to scale. slSetMatlabDataFormat applies the same rule when the
        // user changes the data format.
        poUnitY->setEnabled(false);
    }
    // The unit of the time axis is restored only together with the time vectors. Without them the
    // combo box is disabled and shows us, even if the flags contain a unit bit.
    const bool bTime = (dwFlags & QVXE_MAT_TIME_VECTORS) != 0;
    poStack->poCheckBoxMatlabTime->setChecked(bTime);
    poUnitX->setEnabled(bTime);
    if (bTime) {
        // In this order: a later unit bit wins.
        for (uint32_t dwUnit : {QVXE_MAT_TIME_NS, QVXE_MAT_TIME_MS, QVXE_MAT_TIME_S})
            if (dwFlags & dwUnit)
                QVX_ExportFormatStack::vSelectByValue(poUnitX, dwUnit);
    }
}

// ---- results ----

int64_t QVX_DlgExportChannel::llGetStartPos() const
{
    // Index of the first sample to export, counted from 0 and taken from the box in every length
    // mode, as slLengthSettingModeChanged writes the computed ranges there too.
    return poComboSpinBoxFrom->llGetValue();
}

int64_t QVX_DlgExportChannel::llGetLength() const
{
    // Both ends belong to the range, hence the + 1: from 100 to 199 are 100 samples. The result is
    // 0 or negative when To lies before From, a state in which slUpdateAcceptButtonState keeps OK
    // disabled.
    return poComboSpinBoxTo->llGetValue() - poComboSpinBoxFrom->llGetValue() + 1;
}

bool QVX_DlgExportChannel::bIsInterpolatedData() const
{
    // Can be true only while the whole selection is analog; slSelectedChannelsChanged otherwise
    // hides the group and switches to original data.
    return poRadioButtonInterpolatedData->isChecked();
}

std::vector<QVX_Channel*> QVX_DlgExportChannel::voSelected() const
{
    // Copies the non-null channels in their order. The vector is read anew on each call because
    // poChannelList works with the same one, so callers see the current selection, and an empty
    // result when no vector was given.
    std::vector<QVX_Channel*> vo;
    if (m_pvpoChannels)
        for (QVX_Channel* poChannel : *m_pvpoChannels)
            if (poChannel)
                vo.push_back(poChannel);
    return vo;
}

QVX_FileChannel* QVX_DlgExportChannel::poFirstFileChannel() const
{
    // The first selected channel sets the limits and segments for the range boxes. Null is
    // returned for an empty selection, and the coupling slots then do nothing.
    const std::vector<QVX_Channel*> vo = voSelected();
    return vo.empty() ? nullptr : vo.front()->poGetFileChannel();
}

QPushButton* QVX_DlgExportChannel::poOkButton() const
{
    // Looks the button up by its role and can return null when the box has no such button, so the
    // callers test the result.
    return poButtonBox->button(QDialogButtonBox::Ok);
}

int32_t QVX_DlgExportChannel::lCurrentLengthMode() const
{
    // Reads the mode from the item data, as the index differs from it once vSetupDisplays has
    // removed entries. With nothing selected, the complete signal applies.
    const int lIdx = poLengthComboBox->currentIndex();
    return lIdx < 0 ? kModeComplete : poLengthComboBox->itemData(lIdx).toInt();
}

// ---- file name ----

void QVX_DlgExportChannel::slShowFileNameDialog()
{
    // Opens at the name already entered, or in the working directory when the line is empty.
    QString sStart = poFileNameLineEdit->path();
    if (sStart.isEmpty())
        sStart = m_poSettings->sGetWorkingDir();
    QString sFilter;
    switch (m_lFormat) {
    case QVX_File::kFormatNative:
        // The extension of the native format comes from the settings class, while the other
        // filters carry theirs in the translated text.
        sFilter = tr("Quvex6 File") + QStringLiteral(" (*") + QVX_Settings::sGetFormatExtension(m_lFormat) +
                  QLatin1Char(')');
        break;
    case QVX_File::kFormatQzb: sFilter = tr("Quvex5 File (*.qzb *.qzs)"); break;
    case QVX_File::kFormatAscii: sFilter = tr("ASCII File (*.txt)"); break;
    case QVX_File::kFormatMat: sFilter = tr("Matlab File (*.mat)"); break;
    case QVX_File::kFormatBinary: sFilter = tr("Pure binary File (*.bin)"); break;
    case QVX_File::kFormatWave: sFilter = tr("WAVE File (*.wav)"); break;
    case QVX_File::kFormatVcd: sFilter = tr("Value change dump File (*.vcd)"); break;
    default: break;
    }
    const QString sChosen = QFileDialog::getSaveFileName(this, tr("Choose a filename to save data"), sStart, sFilter);
    // An empty result means that the user cancelled; the previous name stays in force.
    if (sChosen.isEmpty())
        return;
    poFileNameLineEdit->setPath(sChosen);
    slStoreNewFileName(poFileNameLineEdit->text());
}

void QVX_DlgExportChannel::slStoreNewFileName(const QString& rsText)
{
    // The caller's string follows every edit, not just OK, and slUpdateAcceptButtonState decides
    // by it. Separators are turned into forward slashes: on Windows, "C:\data\a.txt" is kept as
    // "C:/data/a.txt".
    if (m_psFileName)
        *m_psFileName = QDir::fromNativeSeparators(rsText);
    slUpdateAcceptButtonState();
}

// ---- channels and range ----

void QVX_DlgExportChannel::slSelectedChannelsChanged()
{
    // Brings everything that depends on the selection up to date, in this order: option limits,
    // box limits, data mode, the message about several source files, and at last the range and the
    // OK button through slLengthSettingModeChanged. The first channel supplies length, trigger
    // position and sample rate; without its file channel the boxes keep their former limits.
    const std::vector<QVX_Channel*> voChannels = voSelected();
    QVX_FileChannel* poFirst = poFirstFileChannel();
    if (poFirst) {
        int64_t llLen = poFirst->qwGetLen(true);
        // Number of samples before the trigger: a length of 1000 with 800 samples after the
        // trigger puts it at 200. It goes to the From and To boxes as the offset to subtract when
        // they show time.
        int64_t llTrig = llLen - poFirst->qwGetPostTrigger(true);
        int64_t llOffset = poFirst->qwGetTriggerDelay(true);
        vApplyOptionLimits();
        // The second operand runs for QZB alone and may change the three values through its
        // references. It has to come before the boxes are set up below, or they would allow ranges
        // beyond the shortest channel.
        const bool bLengthsDiffer =
            m_lFormat == QVX_File::kFormatQzb && bApplyCommonLength(llLen, llTrig, llOffset);
        const double dRate = poFirst->dGetSampleRate(true);
        for (QVX_MemComboSpinBox* poBox : {poComboSpinBoxFrom, poComboSpinBoxTo}) {
            // Indexes end one below the length, while the length box further down allows the full
            // length. For an empty signal the maximum is held at 0 instead of becoming -1.
            poBox->setMemRange(0, std::max<int64_t>(0, llLen - 1), 1);
            poBox->llTimeOffsetSub = llTrig;
            poBox->llTimeOffsetAdd = llOffset;
            poBox->slSetClockValue(dRate);
        }
        // The length box gets the sample rate but no trigger offsets, as it shows a duration and
        // not a position.
        poComboSpinBoxLength->setMemRange(0, llLen, 1);
        poComboSpinBoxLength->slSetClockValue(dRate);
        // User mode takes its range from the boxes, so the complete range is written there first
        // when that mode was active. A cursor or view range already in the boxes stays and is
        // carried over.
        if (bLengthsDiffer) {
            if (lCurrentLengthMode() == kModeComplete) {
                poComboSpinBoxFrom->slSetSampleValue(0);
                poComboSpinBoxTo->slSetSampleValue(llLen - 1);
            }
            poLengthComboBox->setCurrentIndex(poLengthComboBox->findData(kModeUser));
        }
    }

    // Only analog data can be interpolated.
    const bool bAllAnalog =
        std::all_of(voChannels.begin(), voChannels.end(), [](const QVX_Channel* po) { return bIsAnalog(po); });
    // The hidden radio button still decides what bIsInterpolatedData returns, so hiding the group
    // alone would let interpolated data through for a selection with digital or other channels.
    // The choice isn't restored when the selection becomes all analog again.
    if (!bAllAnalog) {
        poGroupBoxDataMode->hide();
        poRadioButtonOriginalData->setChecked(true);
    } else {
        poGroupBoxDataMode->show();
    }

    if (bSingleSourceFile())
        poLabelInfo->hide();
    else if (!voChannels.empty())
        poLabelInfo->show();

    // Computes the range again for the new selection and ends with the warning and the state of
    // OK, so neither needs a call of its own here.
    slLengthSettingModeChanged(poLengthComboBox->currentIndex());
}

void QVX_DlgExportChannel::vApplyOptionLimits()
{
    // Disables entries that don't suit the selected channels and moves the selection off an entry
    // that has become disabled. The move fires the slot connected in vSetupFormat, which keeps the
    // working word in step. Entries become available again when the selection allows them, but the
    // former choice does not return.
    const std::vector<QVX_Channel*> voChannels = voSelected();
    QVX_ExportFormatStack* poStack = poFileSettingsStack;
    if (m_lFormat == QVX_File::kFormatAscii) {
        // Digital lines have no decimal notation.
        const bool bAllDigital =
            std::all_of(voChannels.begin(), voChannels.end(), [](const QVX_Channel* po) { return bIsDigital(po); });
        QComboBox* poCombo = poStack->poDataFormatComboBox;
        for (uint32_t dwValue : {QVXE_ASCII_FORMAT_DOT, QVXE_ASCII_FORMAT_COMMA, QVXE_ASCII_FORMAT_SCIENT})
            QVX_ExportFormatStack::vSetEntryEnabled(poCombo, poCombo->findData(dwValue), !bAllDigital);
        // Reached with a disabled entry when the selection has become purely digital while a
        // decimal format was chosen; hexadecimal is the replacement.
        if (!QVX_ExportFormatStack::bIsEntryEnabled(poCombo, poCombo->currentIndex()))
            QVX_ExportFormatStack::vSelectByValue(poCombo, QVXE_ASCII_FORMAT_HEX);
        return;
    }
    QComboBox* poSorting = m_lFormat == QVX_File::kFormatNative   ? poStack->poQVXDataOrgComboBox
                           : m_lFormat == QVX_File::kFormatBinary ? poStack->poBinaryDataOrgComboBox
                           : m_lFormat == QVX_File::kFormatWave   ? poStack->poWaveDataOrgComboBox
                                                                  : nullptr;
    // QZB, MAT and VCD have no data arrangement to limit.
    if (!poSorting)
        return;
    // The alternating arrangement pairs the halves of 4, 8 or 16 channels.
    const size_t nCount = voChannels.size();
    // With 8 channels the entry can be chosen; with 6 it is disabled, and a selection that stood
    // on it falls back to the linear arrangement below.
    const bool bAlternating = nCount == 4 || nCount == 8 || nCount == 16;
    QVX_ExportFormatStack::vSetEntryEnabled(poSorting, poSorting->findData(QVXE_SORTING_ALTERNATING), bAlternating);
    if (!QVX_ExportFormatStack::bIsEntryEnabled(poSorting, poSorting->currentIndex()))
        QVX_ExportFormatStack::vSelectByValue(poSorting, QVXE_SORTING_LINEAR);
}

bool QVX_DlgExportChannel::bApplyCommonLength(int64_t& rllLen, int64_t& rllTrig, int64_t& rllOffset)
{
    // The caller passes in the values of the first channel, and the loop replaces them by those of
    // the shortest one. Lengths of 1000, 800 and 900 give 800, with trigger position and delay
    // taken from the second channel. The return value says whether any length differed, even when
    // the first channel is the shortest and nothing was replaced.
    const std::vector<QVX_Channel*> voChannels = voSelected();
    bool bDiffer = false;
    for (size_t i = 1; i < voChannels.size(); ++i) {
        QVX_FileChannel* poFile = voChannels[i]->poGetFileChannel();
        // A channel without a file channel has no length to compare and doesn't limit the others.
        if (!poFile)
            continue;
        const int64_t llLen = poFile->qwGetLen(true);
        if (llLen == rllLen)
            continue;
        bDiffer = true;
        m_sLengthsWarning = tr("QZB file format does not support channels with different lengths in one file.\n"
                               "Max. available length is set to length of shortest selected channel.");
        if (llLen < rllLen) {
            // The three values are replaced together; the trigger position of a longer channel
            // would shift the time shown for the shorter one.
            rllLen = llLen;
            rllTrig = llLen - poFile->qwGetPostTrigger(true);
            rllOffset = poFile->qwGetTriggerDelay(true);
        }
    }
    vUpdateLengthWarning();
    return bDiffer;
}

bool QVX_DlgExportChannel::bSingleSourceFile()
{
    // Rebuilds the map from source path to file channels on each call, so it always matches the
    // current selection. One key means one source file. An empty selection, or one in which no
    // channel has a file, gives no key and therefore false. Channels without a file are passed
    // over.
    m_oSourceMap.clear();
    for (QVX_Channel* poChannel : voSelected()) {
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        if (poFile && poFile->poGetFile())
            m_oSourceMap[poFile->poGetFile()->sGetPath()].push_back(poFile);
    }
    return m_oSourceMap.size() == 1;
}

void QVX_DlgExportChannel::slDisplayChanged(int)
{
    // The range depends on mode and display together, so a new display simply runs the mode slot
    // again. In complete and user mode the display has no influence on the result.
    slLengthSettingModeChanged(poLengthComboBox->currentIndex());
}

void QVX_DlgExportChannel::slLengthSettingModeChanged(int lIdx)
{
    // Computes the range for a length mode, writes it to the three boxes and updates warning and
    // OK button. The slots for display and channel changes end here as well, so the range is
    // decided in one place. An index of -1 counts as the complete signal.
    const int32_t lMode = lIdx < 0 ? kModeComplete : poLengthComboBox->itemData(lIdx).toInt();
    const std::vector<QVX_Channel*> voChannels = voSelected();
    const bool bChannels = !voChannels.empty();
    int64_t llFrom = 0;
    int64_t llTo = 0;
    // Cleared on every run, since only the cursor and view modes can set it; otherwise a warning
    // from there would still block OK in another mode.
    m_bRangeOutside = false;
    bool bBoxes = false;
    switch (lMode) {
    case kModeCursor:
    case kModeView: {
        const int lDisplay = poComboBoxDisplay->currentIndex();
        // Cursor and view ranges are computed from the first selected channel and then apply to
        // the whole export. Without a channel, a chosen display or calculation data, both ends
        // stay 0.
        QVX_Channel* poFirst = bChannels ? voChannels.front() : nullptr;
        if (poFirst && lDisplay >= 0 && m_poCalcData) {
            // Takes apart what llDisplayValue joined: the id from the low 32 bits, the type from
            // the high ones. Going through quint32 brings a negative number back unchanged.
            const quint64 qwValue = static_cast<quint64>(poComboBoxDisplay->itemData(lDisplay).toLongLong());
            const int lId = static_cast<int>(static_cast<quint32>(qwValue));
            const int lType = static_cast<int>(static_cast<quint32>(qwValue >> 32));
            double dStart = 0.0;
            double dEnd = 0.0;
            bool bOverlap = true;
            // The two kinds of file channel need different calculation calls. The analog pointer
            // is tried first, and the digital one only when that is null.
            if (QVX_FileChannel* poAnalog = poFirst->poGetFileAIChannel())
                bOverlap = lMode == kModeCursor
                               ? m_poCalcData->bGetCursorArea(poAnalog, llFrom, llTo, dStart, dEnd, lId, lType)
                               : m_poCalcData->bGetCurrentViewArea(poAnalog, llFrom, llTo, dStart, dEnd, lId, lType);
            else if (QVX_FileChannel* poDigital = poFirst->poGetFileDIChannel())
                bOverlap = lMode == kModeCursor ? m_poCalcData->bGetDigitalCursorArea(poDigital, llFrom, llTo, dStart,
                                                                                      dEnd, lId, lType)
                                                : m_poCalcData->bGetDigitalCurrentViewArea(poDigital, llFrom, llTo,
                                                                                           dStart, dEnd, lId, lType);
            // A range that misses the channel is not exported as if it hit it.
            m_bRangeOutside = !bOverlap;
        }
        poComboBoxDisplay->setEnabled(true);
        break;
    }
    case kModeUser:
        // Reads the boxes and writes the same values back further down, so the user's range
        // survives the common code. This is the one mode in which the boxes can be active, and it
        // still needs a selected channel.
        llFrom = poComboSpinBoxFrom->llGetValue();
        llTo = poComboSpinBoxTo->llGetValue();
        bBoxes = bChannels;
        poComboBoxDisplay->setEnabled(false);
        break;
    case kModeComplete:
    default: {
        // The range starts at 0 and ends at the earliest last sample among the channels, so that
        // every channel counted has data throughout. Last samples 999 and 799 give 799. bFirst is
        // needed because llTo starts at 0, and the minimum with that would stay 0.
        bool bFirst = true;
        for (QVX_Channel* poChannel : voChannels) {
            QVX_FileChannel* poFile = poChannel->poGetFileChannel();
            int64_t llFirst = 0;
            int64_t llLast = 0;
            double dStart = 0.0;
            double dEnd = 0.0;
            if (m_poCalcData && poFile && m_poCalcData->bGetCompleteSignalArea(poFile, llFirst, llLast, dStart, dEnd)) {
                llTo = bFirst ? llLast : std::min(llTo, llLast);
                bFirst = false;
            }
        }
        poComboBoxDisplay->setEnabled(false);
        break;
    }
    }
    for (QLabel* poLabel : {poFromLabel, poToLabel, poLengthLabel})
        poLabel->setEnabled(bBoxes);

    if (!bChannels) {
        poButtonSampleToTime->setEnabled(false);
        for (QVX_MemComboSpinBox* poBox : {poComboSpinBoxFrom, poComboSpinBoxTo, poComboSpinBoxLength})
            poBox->setActive(false, true);
    } else {
        poButtonSampleToTime->setEnabled(true);
        for (QVX_MemComboSpinBox* poBox : {poComboSpinBoxFrom, poComboSpinBoxTo, poComboSpinBoxLength})
            poBox->setActive(bBoxes, false);
        poComboSpinBoxFrom->slSetSampleValue(llFrom);
        poComboSpinBoxTo->slSetSampleValue(llTo);
        // Derived from the two ends, both included: 100 to 299 gives 200.
        poComboSpinBoxLength->slSetSampleValue(llTo - llFrom + 1);
    }
    // Both calls use m_bRangeOutside and so have to come after the switch: one shows the message,
    // the other disables OK.
    vUpdateLengthWarning();
    slUpdateAcceptButtonState();
}

namespace {

// The start of the segment that holds llValue: the start of the segment
// before the first one starting after it; a value at a segment's start, or
// at or past the last one's start, stays.
int64_t llSegmentStartAt(const QVX_FileChannel* poFile, int64_t llValue)
{
    // With segments starting at 0, 100 and 200, the value 150 passes the first two starts, lies
    // below 200 and gives 100, while 100 itself is returned at once. A file without segments
    // leaves the value as it is.
    const uint32_t dwSegments = poFile->dwGetNumSegments();
    for (uint32_t i = 0; i < dwSegments; ++i) {
        if (llValue == poFile->qwGetSegmentStart(i))
            return llValue;
        if (i > 0 && llValue < poFile->qwGetSegmentStart(i))
            return poFile->qwGetSegmentStart(i - 1);
    }
    return llValue;
}

// The last sample of the first segment that ends at or after llValue (a
// value past the last segment stays).
int64_t llSegmentEndAt(const QVX_FileChannel* poFile, int64_t llValue)
{
    // With three segments of 100 samples starting at 0, 100 and 200, the value 150 is past the end
    // 99 and gives 199. A value that is already a segment end returns itself, which lets the
    // coupling come to rest.
    const uint32_t dwSegments = poFile->dwGetNumSegments();
    for (uint32_t i = 0; i < dwSegments; ++i) {
        const int64_t llEnd = poFile->qwGetSegmentStart(i) + poFile->qwGetSegmentLen(i) - 1;
        if (llValue <= llEnd)
            return llEnd;
    }
    return llValue;
}

}  // namespace

// Range coupling: each setter below re-enters these slots; a slot that
// finds the three boxes consistent sets nothing, so the cascade ends.
void QVX_DlgExportChannel::slFromChanged(int64_t llStart)
{
    // Moves the start back to a segment start and then brings the other two boxes in line. In
    // segments of 100 samples, a start of 150 becomes 100. If To was 50, it is first raised to
    // 100, and its own slot then extends it to 199, which makes the length 100.
    QVX_FileChannel* poFile = poFirstFileChannel();
    if (!poFile)
        return;
    const int64_t llValue = llSegmentStartAt(poFile, llStart);
    if (llValue != llStart)
        poComboSpinBoxFrom->slSetSampleValue(llValue);
    if (poComboSpinBoxTo->llGetValue() < llValue)
        poComboSpinBoxTo->slSetSampleValue(llValue);
    // Computed from the boxes and not from local values, because the setters above may already
    // have moved both ends through the slots they entered.
    vUpdateIfDifferent(poComboSpinBoxLength, poComboSpinBoxTo->llGetValue() - poComboSpinBoxFrom->llGetValue() + 1);
    slUpdateAcceptButtonState();
}

void QVX_DlgExportChannel::slToChanged(int64_t llStart)
{
    QVX_FileChannel* poFile = poFirstFileChannel();
    if (!poFile)
        return;
    // The mirror image of slFromChanged: the end moves forward to the end of its segment. With
    // segments of 100 samples and From at 150, an end of 50 becomes 99. From is then lowered to 99
    // and moved by its own slot to 0, so the range is the first segment.
    const int64_t llValue = llSegmentEndAt(poFile, llStart);
    if (llValue != llStart)
        poComboSpinBoxTo->slSetSampleValue(llValue);
    if (llValue < poComboSpinBoxFrom->llGetValue())
        poComboSpinBoxFrom->slSetSampleValue(llValue);
    vUpdateIfDifferent(poComboSpinBoxLength, poComboSpinBoxTo->llGetValue() - poComboSpinBoxFrom->llGetValue() + 1);
    slUpdateAcceptButtonState();
}

void QVX_DlgExportChannel::slLengthChanged(int64_t llLength)
{
    QVX_FileChannel* poFile = poFirstFileChannel();
    if (!poFile)
        return;
    const int64_t llTotal = poFile->qwGetLen(true);
    const int64_t llFrom = poComboSpinBoxFrom->llGetValue();
    const uint32_t dwSegments = poFile->dwGetNumSegments();
    if (llFrom + llLength > llTotal) {
        // Past the end: the range moves back so that it ends at the last
        // sample.
        int64_t llStart = llTotal - llLength;
        for (uint32_t i = 0; i < dwSegments; ++i) {
            if (llStart == poFile->qwGetSegmentStart(i))
                break;
            if (i > 0 && llStart < poFile->qwGetSegmentStart(i)) {
                llStart = poFile->qwGetSegmentStart(i - 1);
                break;
            }
        }
        poComboSpinBoxFrom->slSetSampleValue(llStart);
        poComboSpinBoxTo->slSetSampleValue(llTotal);
    } else {
        // Keeps the start and extends the end to the end of its segment. With segments of 100
        // samples, From 100 and To 199, a length of 150 gives the end 249, which becomes 299.
        // Writing To enters slToChanged, and that corrects the length to 200.
        int64_t llEnd = llFrom + llLength - 1;
        for (uint32_t i = 0; i < dwSegments; ++i) {
            const int64_t llSegmentEnd = poFile->qwGetSegmentStart(i) + poFile->qwGetSegmentLen(i) - 1;
            if (llEnd < llSegmentEnd) {
                llEnd = llSegmentEnd;
                break;
            }
            if (llEnd == llSegmentEnd)
                break;
        }
        vUpdateIfDifferent(poComboSpinBoxTo, llEnd);
    }
    slUpdateAcceptButtonState();
}

void QVX_DlgExportChannel::vUpdateLengthWarning()
{
    // Two independent causes share one label, one line each: different channel lengths in QZB, and
    // a cursor or view range beside the signal. Without either, the text becomes empty.
    QStringList lsLines;
    if (!m_sLengthsWarning.isEmpty())
        lsLines << m_sLengthsWarning;
    if (m_bRangeOutside)
        lsLines << tr("The selected range lies outside the signal.");
    vSetLabelText(poLengthWarningLabel, lsLines.join(QLatin1Char('\n')));
}

void QVX_DlgExportChannel::slUpdateAcceptButtonState()
{
    // The one place where OK is enabled or disabled, so every change of name, selection, mode or
    // range has to end in a call to it. It needs a file name, at least one channel, a single
    // source file, a chosen display in cursor and view mode, and a range that holds samples of the
    // signal.
    const int32_t lMode = lCurrentLengthMode();
    const bool bDisplayNeeded = lMode == kModeCursor || lMode == kModeView;
    const bool bOk = m_psFileName && !m_psFileName->isEmpty() && !voSelected().empty() && bSingleSourceFile() &&
                     (!bDisplayNeeded || poComboBoxDisplay->currentIndex() >= 0) &&
                     // No empty or reversed range, none beside the signal.
                     llGetLength() > 0 && !m_bRangeOutside;
    if (QPushButton* poOk = poOkButton())
        if (poOk->isEnabled() != bOk)
            poOk->setEnabled(bOk);
}

// ---- format options ----

namespace {
void vReplaceField(uint32_t& rdwWord, uint32_t dwMask, uint32_t dwValue)
{
    // Clears the field and inserts the new bits; the value is masked too, so it can't reach
    // neighbouring fields. Word 0x1234 with mask 0x0F00 and value 0x0500 becomes 0x1534.
    rdwWord = (rdwWord & ~dwMask) | (dwValue & dwMask);
}
}  // namespace

void QVX_DlgExportChannel::slSetASCIIValue(int lIdx)
{
    vReplaceField(m_dwASCIIFlags, QVXE_ASCII_VALUES_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poValueComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetASCIIColumn(int lIdx)
{
    vReplaceField(m_dwASCIIFlags, QVXE_ASCII_COL_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poColumnComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetASCIIDataFormat(int lIdx)
{
    // Read once, as the same value goes into the word and decides about the precision group below.
    const uint32_t dwValue = QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poDataFormatComboBox, lIdx);
    vReplaceField(m_dwASCIIFlags, QVXE_ASCII_FORMAT_MASK, dwValue);
    // Only the decimal notations have digits after a decimal mark.
    poFileSettingsStack->poPrecisionGroupBox->setEnabled(
        dwValue == QVXE_ASCII_FORMAT_DOT || dwValue == QVXE_ASCII_FORMAT_COMMA || dwValue == QVXE_ASCII_FORMAT_SCIENT);
}

void QVX_DlgExportChannel::slSetASCIINewline(int lIdx)
{
    vReplaceField(m_dwASCIIFlags, QVXE_ASCII_WRAP_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poNewlineComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetASCIIDataType(bool bHeader)
{
    // The header is a single flag, so the mask itself is the value when it is switched on.
    vReplaceField(m_dwASCIIFlags, QVXE_ASCII_HEADER, bHeader ? QVXE_ASCII_HEADER : 0u);
}

void QVX_DlgExportChannel::slSetASCIIClipboard(bool bClipboard)
{
    poFileNameGroupBox->setEnabled(!bClipboard);
    slStoreNewFileName(bClipboard ? QStringLiteral("<clipboard>") : poFileNameLineEdit->text());
}

void QVX_DlgExportChannel::slSetVCDAnalog(int lIdx)
{
    // Shares m_dwVCDFlags with slSetVCDDigital; their separate masks keep one choice from erasing
    // the other.
    vReplaceField(m_dwVCDFlags, QVXE_VCD_ANALOG_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poVCDAnalogComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetVCDDigital(int lIdx)
{
    vReplaceField(m_dwVCDFlags, QVXE_VCD_DIGITAL_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poVCDDigitalComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetBinarySorting(int lIdx)
{
    // Binary, WAVE and native export keep their arrangement in words of their own, so a choice
    // made for one format leaves the settings of the other two alone.
    vReplaceField(m_dwBinarySorting, QVXE_SORTING_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poBinaryDataOrgComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetWaveSorting(int lIdx)
{
    vReplaceField(m_dwWaveSorting, QVXE_SORTING_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poWaveDataOrgComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetQVXSorting(int lIdx)
{
    vReplaceField(m_dwQVXSorting, QVXE_SORTING_MASK,
                  QVX_ExportFormatStack::dwValueAt(poFileSettingsStack->poQVXDataOrgComboBox, lIdx));
}

void QVX_DlgExportChannel::slSetMatlabTime(bool bState)
{
    poFileSettingsStack->poComboMatlabUnitScaleX->setEnabled(bState);
}

void QVX_DlgExportChannel::slSetMatlabDataFormat(const QString& sDataFormat)
{
    // Matches the untranslated text that vSetupFormat adds to the combo box. Any format other than
    // RAW has a unit, so the unit box is enabled for it.
    poFileSettingsStack->poComboMatlabUnitScaleY->setEnabled(sDataFormat != QLatin1String("RAW"));
}

// ---- OK ----

bool QVX_DlgExportChannel::bMatlabChecksPass()
{
    // Checks the names, builds and stores the option word, then checks the size of each entry. A
    // failed check shows a message and returns false, which keeps the dialog open. The first
    // channel that fails ends the check, so several bad names are reported one at a time.
    const std::vector<QVX_Channel*> voChannels = voSelected();
    for (QVX_Channel* poChannel : voChannels) {
        if (!bIsMatlabName(poChannel->sGetName())) {
            QMessageBox::critical(this, tr("Invalid channel name for Matlab"),
                                  tr("The following channel name is invalid for Matlab:\n%1\nMatlab supports only "
                                     "alphanumeric characters and underscore as channel name. The first character "
                                     "must not be a number.")
                                      .arg(poChannel->sGetName()));
            return false;
        }
    }
    QVX_ExportFormatStack* poStack = poFileSettingsStack;
    const uint32_t dwFormat = QVX_ExportFormatStack::dwValueAt(poStack->poComboBoxMatlabDataFormat,
                                                               poStack->poComboBoxMatlabDataFormat->currentIndex());
    // Composed from the item data of the combo boxes. The Y unit is included for raw data as well,
    // while the X unit enters only together with the time vectors; vApplyMatlabFlags reads the
    // word back by the same rules.
    uint32_t dwFlags = dwFormat | QVX_ExportFormatStack::dwValueAt(poStack->poComboMatlabUnitScaleY,
                                                                   poStack->poComboMatlabUnitScaleY->currentIndex());
    if (poStack->poCheckBoxMatlabTime->isChecked())
        dwFlags |= QVX_ExportFormatStack::dwValueAt(poStack->poComboMatlabUnitScaleX,
                                                    poStack->poComboMatlabUnitScaleX->currentIndex()) |
                   QVXE_MAT_TIME_VECTORS;
    // The first condition matters because the timestamp box is merely hidden for files without
    // segment records; its state alone must not add a flag.
    if (m_bHasSegmentRecords && poStack->poCheckBoxMatlabTimestamps->isChecked())
        dwFlags |= QVX_ExportFormatStack::dwValueAt(poStack->poComboBoxMatlabTimestamps,
                                                    poStack->poComboBoxMatlabTimestamps->currentIndex());
    // Kept even when the size check below refuses.
    m_poSettings->m_oExport.dwMatlabSetMask = dwFlags;

    const int64_t llLength = llGetLength();
    for (QVX_Channel* poChannel : voChannels) {
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        // Samples of 17 bits and more count 4 bytes each, narrower ones 2, and amplitudes 8
        // whatever the resolution. The limit is thus reached at about 1.07 billion raw narrow
        // samples, 536 million raw wide ones or 268 million amplitudes. The product is formed in
        // 64 bits, as it may exceed the 32-bit range.
        const bool bWide = poFile && poFile->wGetResolution() >= 17;
        const int64_t llBytes = dwFormat == QVXE_MAT_Y_VOLTAGE ? llLength * 8 : llLength * (bWide ? 4 : 2);
        const int64_t llLimit = kMatlabEntryLimit - (poChannel->sGetName().size() + 7) / 8;
        if (llBytes > llLimit) {
            QMessageBox::critical(this, tr("Data size too large"),
                                  tr("The .mat format only supports entries of at most 2 GiB, including channel "
                                     "name, data, and some metadata. Please reduce length of export."));
            return false;
        }
    }
    return true;
}

bool QVX_DlgExportChannel::bASCIIChecksPass()
{
    const std::vector<QVX_Channel*> voChannels = voSelected();
    // Counts the slow channels. A selection made up entirely of slow or entirely of fast channels
    // passes, and just a mixture is refused: one slow channel among four is enough.
    const auto nSlow = std::count_if(voChannels.begin(), voChannels.end(), [](QVX_Channel* po) {
        QVX_FileChannel* poFile = po->poGetFileChannel();
        return poFile && poFile->bIsSlowABAPart();
    });
    if (nSlow > 0 && static_cast<size_t>(nSlow) < voChannels.size()) {
        QMessageBox::critical(this, tr("Invalid channel selection for ASCII export"),
                              tr("The ASCII file format does not support mixing fast and slow channels."));
        return false;
    }
    return true;
}

bool QVX_DlgExportChannel::bFormatChecksPass()
{
    // MAT and ASCII have checks that depend on the selected channels; the other formats pass at
    // once. The checks show their own messages, so the caller merely has to stay open on false.
    if (m_lFormat == QVX_File::kFormatMat)
        return bMatlabChecksPass();
    if (m_lFormat == QVX_File::kFormatAscii)
        return bASCIIChecksPass();
    return true;
}

void QVX_DlgExportChannel::vStoreSettings()
{
    // Writes the dialog's state to the shared settings, from which the constructor presets the
    // next export dialog. The words of all formats are written, but those of the formats not shown
    // still hold the values loaded at the start. The MAT word is missing here because
    // bMatlabChecksPass has already stored it.
    QVX_Settings::ExportSettings& ro = m_poSettings->m_oExport;
    ro.lMode = lCurrentLengthMode();
    ro.llFrom = poComboSpinBoxFrom->llGetValue();
    ro.llTo = poComboSpinBoxTo->llGetValue();
    const int lDisplay = poComboBoxDisplay->currentIndex();
    const quint64 qwDisplay =
        lDisplay < 0 ? 0u : static_cast<quint64>(poComboBoxDisplay->itemData(lDisplay).toLongLong());
    // The reverse of llDisplayValue. Id and type are stored separately, and the constructor joins
    // them again to find the entry.
    ro.lDisplayID = static_cast<int32_t>(static_cast<quint32>(qwDisplay));
    ro.lDisplayType = static_cast<int32_t>(static_cast<quint32>(qwDisplay >> 32));
    ro.dwASCIIFormat = m_dwASCIIFlags;
    ro.byASCIIPrecision = static_cast<uint8_t>(poFileSettingsStack->poPrecisionSpinBox->value());
    ro.dwVCDFormat = m_dwVCDFlags;
    ro.dwBinaryFormat = m_dwBinarySorting;
    ro.dwWaveFormat = m_dwWaveSorting;
    ro.dwQVXFormat = m_dwQVXSorting;
}

void QVX_DlgExportChannel::slAccept()
{
    // The order matters: the format checks come first, so the user isn't asked about overwriting
    // for an export that is refused anyway, and the settings are stored only once nothing can stop
    // the dialog from closing with success.
    if (!bFormatChecksPass())
        return;
    if (!poFileSettingsStack->poCheckBoxClipboard->isChecked() && QFile::exists(poFileNameLineEdit->path())) {
        // No is the default button, so pressing Enter without reading doesn't replace the file.
        // Any answer but Yes returns to the open dialog, where the name can be changed.
        const QMessageBox::StandardButton eAnswer =
            QMessageBox::question(this, tr("File already exists"), tr("Overwrite existing file ?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (eAnswer != QMessageBox::Yes)
            return;
    }
    vStoreSettings();
    accept();
}

// ---- show ----

void QVX_DlgExportChannel::showEvent(QShowEvent* poEvent)
{
    // Gives OK the focus, so the keyboard acts on it right after opening and not on the first
    // input field.
    if (QPushButton* poOk = poOkButton())
        poOk->setFocus();
    QVX_Dialog::showEvent(poEvent);
    // A hidden scroll bar means that the content already fits, and the size is left alone. The
    // test comes after the base class call, so that whatever the base class does on showing has
    // already happened.
    if (!poScrollArea->verticalScrollBar()->isVisible())
        return;
    // Tall enough for the whole content where the screen allows it.
    QScreen* poScreen = screen();
    if (!poScreen)
        return;
    const QRect oAvailable = poScreen->availableGeometry();
    const QMargins oMargins = poScrollAreaWidgetContents->layout()->contentsMargins();
    // Content height plus what the dialog needs around the scroll area, plus the layout margins.
    // Content of 900 in a dialog of 500 with a scroll area of 440 and margins of 9 each gives 900
    // + 60 + 18 = 978.
    int lHeight = poScrollAreaWidgetContents->height() + (height() - poScrollArea->height()) + oMargins.top() +
                  oMargins.bottom();
    // Limited to 90 percent of the usable screen height: with 1040 available the 978 above become
    // 936, and the scroll bar remains for the rest.
    lHeight = std::min(lHeight, static_cast<int>(0.9 * oAvailable.height()));
    resize(width(), lHeight);
    // Centres the dialog vertically by its frame height, which includes the title bar, since
    // growing downwards could have pushed the buttons off the screen. The horizontal position is
    // kept.
    move(x(), oAvailable.top() + (oAvailable.height() - frameGeometry().height()) / 2);
}
