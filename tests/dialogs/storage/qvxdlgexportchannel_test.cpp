// SPDX-License-Identifier: GPL-3.0-or-later
// The export dialog driven through its widgets over channels of the
// channel model (recordings of one data file, a segmented one, a slow one,
// digital lines, a second data file): the format table, the option words
// it stores, the ASCII, sorting and MAT rules, the length modes over
// displays and their cursors, the range coupling, the source and data-mode
// rules and the OK flows. Every case checks what the application settings
// hold afterwards.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

#include <memory>
#include <vector>

#include "calculation/qvx_calculationdata.h"
#include "dialogs/channels/qvx_dlgselectedchannellist.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "dialogs/storage/qvx_exportformatstack.h"
#include "displays/qvx_basedisplay.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/choosers/splitbutton.h"

namespace {

// Set once by initTestCase, which QtTest runs before the data functions and cases. Until then it
// is empty, so no object that builds a path from it may be created at static initialisation.
QString g_sRoot;
// One sample lasts one microsecond, so a time in microseconds is also a sample number. The cursor
// cases and the "999 us" check depend on this; another rate would change their expected values.
constexpr double kRate = 1e6;

using Dialog = QVX_DlgExportChannel;
using Stack = QVX_ExportFormatStack;
using A = QVX_DialogAnswerer;

// Channels registered in a fresh settings object (which owns them) over
// data-file records that the fixture owns: "ch0" to "ch3" (1000 samples of
// file "a"), "seg" (4 segments of 1000 in file "b"), "slow" (the slow part
// of file "a"), "dig0" (a digital line of file "a"), "other" (file "c"),
// "fft", "hist" (results of file "a").
class Model
{
public:
    // Each Model starts from default export options because it replaces the settings instance. A
    // reference to m_oExport taken before the Model is built would dangle, so the cases fetch
    // theirs afterwards.
    Model()
    {
        QVX_Settings::vDeleteInstance();
        QVX_Settings::poGetInstance()->vSetWorkingDir(g_sRoot + "/work/");
        for (int i = 0; i < 4; ++i)
            poAnalog(QString("ch%1").arg(i), "a", 1000);
        // The segments start at 0, 1000, 2000 and 3000 and the last sample is 3999. The
        // rangeCoupling rows are worked out from these borders.
        QVX_FileAIChannel* poSeg = poAnalog("seg", "b", 4000);
        poSeg->vSetFlags(1);  // multiple recording: segments of a fixed size
        poSeg->vSetSegmentSize(1000);
        poAnalog("slow", "a", 1000)->vSetSlowABAPart(true);
        // The digital line goes to vRegister directly, because poAnalog can only create a
        // QVX_FileAIChannel.
        auto* poDig = new QVX_FileDIChannel(0);
        vRegister(poDig, "dig0", "a", 1000);
        poAnalog("other", "c", 1000);
        // The non-zero X axis types of "fft" and "hist" set these two apart from the time signals;
        // formatTable expects some formats to leave them out of the chooser.
        poAnalog("fft", "a", 512)->vSetXAxisType(1);
        poAnalog("hist", "a", 256)->vSetXAxisType(2);
    }
    // A destructor's body runs before the members are destroyed. The settings and the channels
    // they own therefore go first, while the file records in m_oFiles that the channels were given
    // still exist.
    ~Model() { QVX_Settings::vDeleteInstance(); }

    // Gives null when the channel found is not a file channel, since qobject_cast checks the type.
    // The names passed in must therefore be ones that this model has registered.
    QVX_FileChannel* ch(const QString& sName) const
    {
        return qobject_cast<QVX_FileChannel*>(QVX_Settings::poGetInstance()->poGetChannelByName(sName));
    }
    // Keeps the order of the names. This matters to the MAT page, where the first channel handed
    // in decides whether timestamps are shown.
    std::vector<QVX_Channel*> vo(const QStringList& lsNames) const
    {
        std::vector<QVX_Channel*> vpo;
        for (const QString& s : lsNames)
            vpo.push_back(ch(s));
        return vpo;
    }
    // Public so that a case can add channels of its own, such as "short", "gated" or the 300 M
    // sample "big", before it opens the dialog. A file key not used before gets a new record.
    QVX_FileAIChannel* poAnalog(const QString& sName, const QString& sFile, int64_t llLen)
    {
        auto* po = new QVX_FileAIChannel(0);
        vRegister(po, sName, sFile, llLen);
        return po;
    }

private:
    void vRegister(QVX_FileChannel* po, const QString& sName, const QString& sFile, int64_t llLen)
    {
        // Channels with the same file key share one record, which is how the dialog can tell
        // recordings of one data file from those of two. operator[] adds an empty entry for a new
        // key.
        auto& rpoFile = m_oFiles[sFile];
        // The new entry is already counted when size() is read, so the ids start at 1: "a" gets 1,
        // "b" gets 2 and "c" gets 3.
        if (!rpoFile)
            rpoFile = std::make_unique<QVX_File>(int(m_oFiles.size()), g_sRoot + "/" + sFile + ".qvxdat", 1);
        po->vSetName(sName);
        po->vSetFile(rpoFile.get());
        po->vSetLen(llLen);
        // With the post trigger as long as the whole recording, nothing lies before the trigger.
        // Sample 0 is then time 0, and sample 999 is shown as 999 us.
        po->vSetPostTrigger(llLen);
        po->vSetSampleRate(kRate);
        // A raw value takes 2 bytes at 16 bits. The MAT size rows count on it: 300 M raw samples
        // make 6e8 bytes.
        po->vSetResolution(16);
        po->vSetImported(true);
        po->vSetDataValid(true, false);
        // Comes last, so the settings receive a channel that already has its name, file and
        // length. From here on the settings own it and the fixture must not delete it.
        QVX_Settings::poGetInstance()->vAddFileChannel(po);
    }
    // The channels hold plain pointers to these records. The unique_ptr keeps each record at its
    // address when later files are added, and the records live as long as the model.
    std::map<QString, std::unique_ptr<QVX_File>> m_oFiles;
};

// The dialog over the channels, shown (not modal) and exposed.
struct Open {
    // The dialog is given the address of this string and writes the typed file name back into it,
    // so a case can read the current name here while the dialog is still open.
    QString sName;
    // Also shared by address: when the list in the dialog loses or gains a channel, this vector
    // changes with it. channelsAndSources reads it to see that the last channel has gone.
    std::vector<QVX_Channel*> vpoChannels;
    QList<QVX_BaseDisplay*> loDisplays;
    // Declared last and therefore destroyed first, while the name, the channels and the displays
    // whose addresses it was given are still alive. Moving an Open would leave the dialog pointing
    // into the old object.
    std::unique_ptr<Dialog> poDialog;

    // An empty sPath selects the default name, so an empty start name cannot be passed here. A
    // case that needs one passes a blank and then clears the line edit. The display pointers are
    // borrowed: their owners must outlive the Open.
    Open(int lFormat, std::vector<QVX_Channel*> vpo, QList<QVX_BaseDisplay*> lo = {},
         QVX_CalculationData* poCalc = nullptr, const QString& sPath = QString())
        : sName(sPath.isEmpty() ? g_sRoot + "/out/export.txt" : sPath), vpoChannels(std::move(vpo)), loDisplays(lo)
    {
        // One object without cursors serves the cases that pass no calculation data. It is created
        // at the first Open and kept for the rest of the run, so it must not be tied to the
        // settings of a single Model.
        static QVX_CalculationData* s_poNoCursors = new QVX_CalculationData(nullptr);
        poDialog = std::make_unique<Dialog>(lFormat, &sName, &vpoChannels, &loDisplays,
                                            poCalc ? poCalc : s_poNoCursors);
        // show() returns at once, where exec() would block, so the case can go on driving the
        // widgets. The isVisible() checks also need a window that is really shown.
        poDialog->show();
        // A failing QVERIFY returns only from this constructor. The failure is recorded, but the
        // case goes on with the dialog it has.
        QVERIFY(QTest::qWaitForWindowExposed(poDialog.get()));
    }
    // With the arrow a case reaches the dialog and its widgets, with the dot the fixture:
    // o->poLengthComboBox is the dialog's, o.sName is the string held here.
    Dialog* operator->() const { return poDialog.get(); }
    Stack* stack() const { return poDialog->poFileSettingsStack; }
    QPushButton* ok() const { return poDialog->poButtonBox->button(QDialogButtonBox::Ok); }
    // "Remove" on the list's row of the channel.
    void vRemove(const QString& sChannel)
    {
        auto* poList = poDialog->poChannelList->findChild<QListWidget*>("poListWidget");
        // Sets the state of every row, not just the matching one, so that a row selected earlier
        // is not removed as well. The name is compared with the row's user data, whereas the
        // chooser in bAdd is matched by its visible text.
        for (int i = 0; i < poList->count(); ++i)
            poList->item(i)->setSelected(poList->item(i)->data(Qt::UserRole).toString() == sChannel);
        poDialog->poChannelList->findChild<QPushButton*>("poButtonRemoveChannel")->click();
    }
    // "Add..." with the chooser's rows of the names chosen.
    bool bAdd(const QStringList& lsNames, QStringList* plsOffered = nullptr)
    {
        // The answerer has to be in place before the click that opens the chooser, and its result
        // is read only after click() has returned.
        A oAnswer("QVX_DlgSelectChannel", [&](QWidget* poChooser) {
            auto* poRows = poChooser->findChild<QListWidget*>("poChannelList");
            if (!poRows)
                return false;
            for (int i = 0; i < poRows->count(); ++i) {
                // Collects the text of each row whether or not it is to be chosen, so the caller
                // sees the full offer.
                if (plsOffered)
                    *plsOffered << poRows->item(i)->text();
                poRows->item(i)->setSelected(lsNames.contains(poRows->item(i)->text()));
            }
            // With no names the chooser is cancelled. bAdd({}, &ls) therefore reads what is
            // offered and leaves the dialog's channels as they were.
            return A::bClickText(poChooser, lsNames.isEmpty() ? "Cancel" : "Ok");
        });
        poDialog->poChannelList->findChild<QPushButton*>("poButtonAddChannel")->click();
        return oAnswer.bAnswered();
    }
};

// A display window as the display list hands it over: its title, id and
// type.
class TypedDisplay : public QVX_BaseDisplay
{
public:
    // The type comes first here but last in poDisplay(), and both are int, so swapped arguments
    // would compile without a word.
    TypedDisplay(int lType, int lId, const QString& sTitle) : m_lType(lType)
    {
        lDisplayId = lId;
        setWindowTitle(sTitle);
    }
    int getDisplayType() const override { return m_lType; }
    // No case prints a display, so an empty pixmap is enough.
    QPixmap printContent(int, int, uint) override { return QPixmap(); }

private:
    int m_lType;
};

// The caller keeps the ownership and hands the raw pointer to Open, so the result has to be
// declared before the Open that uses it. poDisplay(3, "Spread Display(3)", 4), for instance, is
// stored by OK as display id 3 and type 4.
std::unique_ptr<QVX_BaseDisplay> poDisplay(int lId, const QString& sTitle, int lType = 0)
{
    return std::make_unique<TypedDisplay>(lType, lId, sTitle);
}

// The text must match an entry exactly, including its case. A missing entry fails the test but
// returns only from this helper. setCurrentIndex also accepts a disabled entry, so choosing one
// here does not show that a user could.
void vChoose(QComboBox* poCombo, const QString& sText)
{
    const int lIndex = poCombo->findText(sText);
    QVERIFY2(lIndex >= 0, qPrintable("no entry " + sText));
    poCombo->setCurrentIndex(lIndex);
}

// The box has two editors and shows one of them, depending on its mode. In combo mode the text
// belongs to the line edit inside the combo box.
QLineEdit* poEdit(QVX_MemComboSpinBox* poBox)
{
    auto* poCombo = poBox->findChild<QComboBox*>("comboBox");
    return poBox->bIsComboMode() ? poCombo->lineEdit() : poBox->findChild<QLineEdit*>("lineEdit");
}

// Types a count into the box as the user does and leaves it with Tab
// (Return would also press the dialog's default button).
void vType(QVX_MemComboSpinBox* poBox, const QString& sText)
{
    // In combo mode the keys go to the combo box itself. An editable QComboBox is the focus proxy
    // of its line edit and passes the typed keys on to it.
    QWidget* poKeys = poBox->bIsComboMode() ? static_cast<QWidget*>(poBox->findChild<QComboBox*>("comboBox"))
                                            : poBox->findChild<QLineEdit*>("lineEdit");
    poKeys->setFocus();
    // Without this the typed digits would be added to the count already shown.
    poEdit(poBox)->clear();
    QTest::keyClicks(poKeys, sText);
    // The box takes the typed count over when it is left, so the cases can compare the three boxes
    // straight after this call.
    QTest::keyClick(poKeys, Qt::Key_Tab);
}

// The order is From, To, Length, counted in samples. Both ends belong to the range, so Length is
// To - From + 1: a full channel of 1000 samples reads 0, 999, 1000.
QVector<qint64> vlBoxes(const Open& o)
{
    return {o->poComboSpinBoxFrom->llGetValue(), o->poComboSpinBoxTo->llGetValue(),
            o->poComboSpinBoxLength->llGetValue()};
}

// OK with the message box that answers it; the box's title and text.
QStringList lsOkRefused(const Open& o)
{
    A oBox("QMessageBox", A::actClick(QMessageBox::Ok));
    o.ok()->click();
    // When no box appears the result has one string instead of two. Comparing it with the expected
    // pair then fails and prints the reason, and value(1) on it yields an empty string.
    if (!oBox.bAnswered())
        return {"not asked: " + oBox.sGetFailure()};
    return {oBox.sGetTitle(), oBox.sGetText()};
}

}  // namespace

// QtTest calls each _data slot before the slot it feeds, and a slot with rows once per row. The
// cases build their own Model, so stored options do not pass from one case or row to the next.
// Blocks inside one case do share the settings, and several of them read what an earlier block has
// stored.
class QVX_DlgExportChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formatTable_data();
    void formatTable();
    void optionWords_data();
    void optionWords();
    void asciiRules();
    void sortingAlternating();
    void matlabNamesAndSize_data();
    void matlabNamesAndSize();
    void matlabFlags();
    void previousGenerationLengths();
    void lengthModes();
    void cursorRanges_data();
    void cursorRanges();
    void rangeCoupling_data();
    void rangeCoupling();
    void channelsAndSources();
    void dataMode();
    void acceptFlows();
};

void QVX_DlgExportChannelTest::initTestCase()
{
    g_sRoot = QString(QVX_TEST_TMPDIR) + "/qvxdlgexportchannel";
    // Starts from an empty tree. A file left over from an earlier run under one of the export
    // names would bring up the overwrite question in cases that expect OK to pass at once.
    QDir(g_sRoot).removeRecursively();
    QDir().mkpath(g_sRoot + "/home");
    QDir().mkpath(g_sRoot + "/out");
    QDir().mkpath(g_sRoot + "/work");
    // HOME and the QSettings user path both point into the test's own tree, so the run neither
    // reads nor changes the configuration of the user who starts it.
    qputenv("HOME", (g_sRoot + "/home").toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sRoot + "/config");
}

// One row per format number. The last two columns name only the channels that matter to the row,
// and formatTable checks that they are present or absent, not that the list is complete.
void QVX_DlgExportChannelTest::formatTable_data()
{
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sHelp");
    QTest::addColumn<QString>("sFilter");
    QTest::addColumn<QString>("sPage");  // empty: the stack is hidden
    QTest::addColumn<QStringList>("lsOffered");
    QTest::addColumn<QStringList>("lsNotOffered");
    // "ch0" is not among them because the dialog is opened with it.
    const QStringList lsAll{"ch1", "fft", "hist", "dig0"};
    QTest::newRow("native") << 1 << "Export channels to Quvex6" << "exportchannel.html" << "Quvex6 File (*.qvxdat)"
                            << "poPageQVX" << lsAll << QStringList();
    // The only row with an empty page name: this format has no options, so the whole stack has to
    // be hidden.
    QTest::newRow("previous generation") << 2 << "Export channels to Quvex5" << "exportchannel.html"
                                         << "Quvex5 File (*.qzb *.qzs)" << "" << QStringList{"ch1", "dig0"}
                                         << QStringList{"fft", "hist"};
    QTest::newRow("ASCII") << 4 << "Export channels to ASCII" << "exportascii.html" << "ASCII File (*.txt)"
                           << "poPageASCII" << lsAll << QStringList();
    QTest::newRow("MAT") << 8 << "Export channels to Matlab" << "exportmatlab.html" << "Matlab File (*.mat)"
                         << "poPageMatlab" << QStringList{"ch1"} << QStringList{"fft", "hist", "dig0"};
    QTest::newRow("pure binary") << 16 << "Export channels to Pure Binary" << "exportchannel.html"
                                 << "Pure binary File (*.bin)" << "poPageBinary" << lsAll << QStringList();
    QTest::newRow("WAVE") << 17 << "Export channels to WAVE" << "exportchannel.html" << "WAVE File (*.wav)"
                          << "poPageWave" << QStringList{"ch1", "dig0"} << QStringList{"fft", "hist"};
    QTest::newRow("VCD") << 18 << "Export channels to VCD" << "exportvcd.html" << "Value change dump File (*.vcd)"
                         << "poPageVCD" << lsAll << QStringList();
}

void QVX_DlgExportChannelTest::formatTable()
{
    QFETCH(int, lFormat);
    QFETCH(QString, sTitle);
    QFETCH(QString, sHelp);
    QFETCH(QString, sFilter);
    QFETCH(QString, sPage);
    QFETCH(QStringList, lsOffered);
    QFETCH(QStringList, lsNotOffered);
    Model oModel;
    Open o(lFormat, oModel.vo({"ch0"}));
    QCOMPARE(o->windowTitle(), sTitle);
    QVERIFY(!o->windowIcon().pixmap(16).isNull());
    QCOMPARE(o->sHelpDocument, sHelp);
    // isVisible() is true only when the parents are shown too, so this check relies on Open having
    // shown the window.
    QCOMPARE(o.stack()->isVisible(), !sPage.isEmpty());
    if (!sPage.isEmpty())
        QCOMPARE(o.stack()->currentWidget()->objectName(), sPage);

    // The file chooser: its caption, filter and start; cancelled, nothing changes.
    QStringList lsFilters;
    QString sCaption;
    {
        // Caption and filters are copied inside the callback, while the file dialog still exists,
        // and compared after it has been closed.
        A oChooser("QFileDialog", [&](QWidget* po) {
            auto* poFiles = qobject_cast<QFileDialog*>(po);
            lsFilters = poFiles->nameFilters();
            sCaption = poFiles->windowTitle();
            return A::bClick(po, QDialogButtonBox::Cancel);
        });
        o->poChangeFileNameButton->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(lsFilters, QStringList{sFilter});
    QCOMPARE(sCaption, QStringLiteral("Choose a filename to save data"));
    // The button was answered with Cancel, so the name shared with the dialog must still be the
    // start value.
    QCOMPARE(o.sName, g_sRoot + "/out/export.txt");

    // The kinds of channels "Add..." offers.
    QStringList lsShown;
    // Only reads the offer: with an empty list of names the chooser is cancelled.
    QVERIFY(o.bAdd({}, &lsShown));
    for (const QString& s : lsOffered)
        QVERIFY2(lsShown.contains(s), qPrintable(s + " not offered: " + lsShown.join(", ")));
    for (const QString& s : lsNotOffered)
        QVERIFY2(!lsShown.contains(s), qPrintable(s + " offered: " + lsShown.join(", ")));
}

// The defaults are 0x01010202 for ASCII and 0x11 for VCD, and each row changes one choice. The
// expected word thus differs from its default in one field only, which shows that a control does
// not disturb its neighbours. Rows of other formats expect both words at their defaults.
void QVX_DlgExportChannelTest::optionWords_data()
{
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<QString>("sControl");
    QTest::addColumn<QString>("sChoice");  // an entry's text; "on" checks a box
    QTest::addColumn<uint>("dwASCII");
    QTest::addColumn<uint>("dwVCD");
    QTest::addColumn<uint>("dwSorting");  // the format's own sorting word
    // The values choice lies in the lowest byte: "X & Y" is 0x02 and "Index & X & Y" is 0x08, so
    // 0x01010202 becomes 0x01010208.
    QTest::newRow("ASCII values") << 4 << "poValueComboBox" << "Index & X & Y" << 0x01010208u << 0x11u << 0u;
    // The column separator lies in the second byte, which goes from 0x02 to 0x10.
    QTest::newRow("ASCII columns") << 4 << "poColumnComboBox" << "Separated by semicolon" << 0x01011002u << 0x11u
                                   << 0u;
    // The number format lies in the third byte, which goes from 0x01 to 0x20.
    QTest::newRow("ASCII format") << 4 << "poDataFormatComboBox" << "1.234e01 (scientific)" << 0x01200202u << 0x11u
                                  << 0u;
    QTest::newRow("ASCII newline") << 4 << "poNewlineComboBox" << "Carriage return and line feed (\\r\\n)"
                                   << 0x04010202u << 0x11u << 0u;
    // The header flag shares the top byte with the newline choice: 0x40 is added to the line
    // feed's 0x01, which gives 0x41.
    QTest::newRow("ASCII header") << 4 << "poPrintChannelHeaderCheckBox" << "on" << 0x41010202u << 0x11u << 0u;
    QTest::newRow("VCD analog settings") << 18 << "poVCDAnalogComboBox" << "Integer" << 0x01010202u << 0x12u << 0u;
    // The two VCD choices have one hex digit each: analog the lower (0x11 to 0x12), digital the
    // upper (0x11 to 0x21).
    QTest::newRow("VCD digital settings") << 18 << "poVCDDigitalComboBox" << "Group" << 0x01010202u << 0x21u << 0u;
    // In the sorting words "Linear" is stored as 2 and "Alternating" as 3; 0 means that nothing
    // has been stored yet.
    QTest::newRow("native linear") << 1 << "poQVXDataOrgComboBox" << "Linear" << 0x01010202u << 0x11u << 2u;
    QTest::newRow("pure binary alternating") << 16 << "poBinaryDataOrgComboBox" << "Alternating" << 0x01010202u
                                             << 0x11u << 3u;
    QTest::newRow("WAVE linear") << 17 << "poWaveDataOrgComboBox" << "Linear" << 0x01010202u << 0x11u << 2u;
}

void QVX_DlgExportChannelTest::optionWords()
{
    QFETCH(int, lFormat);
    QFETCH(QString, sControl);
    QFETCH(QString, sChoice);
    QFETCH(uint, dwASCII);
    QFETCH(uint, dwVCD);
    QFETCH(uint, dwSorting);
    Model oModel;
    // Four channels, because "Alternating" is disabled with three and vChoose would not notice a
    // disabled entry.
    Open o(lFormat, oModel.vo({"ch0", "ch1", "ch2", "ch3"}));
    // findChild gives null when the named control is not a combo box; in this table it is then a
    // check box.
    if (auto* poCombo = o->findChild<QComboBox*>(sControl))
        vChoose(poCombo, sChoice);
    else
        o->findChild<QCheckBox*>(sControl)->setChecked(sChoice == "on");
    QVERIFY(o.ok()->isEnabled());
    o.ok()->click();
    QCOMPARE(o->result(), int(QDialog::Accepted));
    const QVX_Settings::ExportSettings& ro = QVX_Settings::poGetInstance()->m_oExport;
    QCOMPARE(ro.dwASCIIFormat, dwASCII);
    QCOMPARE(ro.byASCIIPrecision, uint8_t(5));
    QCOMPARE(ro.dwVCDFormat, dwVCD);
    // Only the exported format's own sorting word may change. The words of the other two must
    // still be 0, otherwise one format's choice would show up in another.
    QCOMPARE(ro.dwQVXFormat, lFormat == 1 ? dwSorting : 0u);
    QCOMPARE(ro.dwBinaryFormat, lFormat == 16 ? dwSorting : 0u);
    QCOMPARE(ro.dwWaveFormat, lFormat == 17 ? dwSorting : 0u);
}

void QVX_DlgExportChannelTest::asciiRules()
{
    Model oModel;
    {
        // A fresh program's page, and the precision group by data format.
        Open o(4, oModel.vo({"ch0"}));
        Stack* po = o.stack();
        QCOMPARE(po->poValueComboBox->currentText(), QStringLiteral("X & Y"));
        QCOMPARE(po->poColumnComboBox->currentText(), QStringLiteral("Separated by spaces"));
        QCOMPARE(po->poDataFormatComboBox->currentText(), QStringLiteral("12.34 (dot)"));
        QCOMPARE(po->poNewlineComboBox->currentText(), QStringLiteral("Line feed (\\n)"));
        QCOMPARE(po->poPrecisionSpinBox->value(), 5);
        QVERIFY(!po->poPrintChannelHeaderCheckBox->isChecked());
        QVERIFY(po->poCheckBoxClipboard->isHidden());
        QVERIFY(po->poPrecisionGroupBox->isEnabled());
        // The precision applies only to notations with decimals, so the group must follow each
        // change of the format. The rows alternate between off and on, so each step has to switch
        // the group.
        const struct {
            const char* pszFormat;
            bool bPrecision;
        } aoRows[] = {{"Signed int", false}, {"1.234e01 (scientific)", true}, {"0x123 (hex)", false},
                      {"12,34 (comma)", true}};
        for (const auto& ro : aoRows) {
            vChoose(po->poDataFormatComboBox, ro.pszFormat);
            QVERIFY2(po->poPrecisionGroupBox->isEnabled() == ro.bPrecision, ro.pszFormat);
        }
    }
    {
        // Digital lines only: no decimal notations, hex chosen.
        Open o(4, oModel.vo({"dig0"}));
        QComboBox* poFormat = o.stack()->poDataFormatComboBox;
        // The stored choice is "12.34 (dot)", which is not available for digital lines, so the
        // page has to move to an entry that is.
        QCOMPARE(poFormat->currentText(), QStringLiteral("0x123 (hex)"));
        QVERIFY(!o.stack()->poPrecisionGroupBox->isEnabled());
        QStringList lsOffered;
        // Entries that do not apply stay in the combo box and are only disabled, so count() still
        // includes them and each one has to be asked for its state.
        for (int i = 0; i < poFormat->count(); ++i)
            if (Stack::bIsEntryEnabled(poFormat, i))
                lsOffered << poFormat->itemText(i);
        QCOMPARE(lsOffered, (QStringList{"Signed int", "0x123 (hex)"}));
        // An analog channel joins: the notations come back, hex stays.
        QVERIFY(o.bAdd({"ch0"}));
        QVERIFY(Stack::bIsEntryEnabled(poFormat, 0));
        // The user's earlier notation is not brought back: regaining the analog entries only
        // enables them.
        QCOMPARE(poFormat->currentText(), QStringLiteral("0x123 (hex)"));
    }
    {
        // A stored value of no entry clears the combo; 0 goes into its field.
        QVX_Settings::poGetInstance()->m_oExport.dwASCIIFormat = 0x01010203;
        Open o(4, oModel.vo({"ch0"}));
        QCOMPARE(o.stack()->poValueComboBox->currentIndex(), -1);
        o.ok()->click();
        // No entry has the value 0x03 in the lowest byte, so nothing is selected and OK writes 0
        // there: 0x01010203 becomes 0x01010200. The other three bytes keep their choices.
        QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwASCIIFormat, 0x01010200u);
    }
    {
        // Slow and fast channels in one text file are refused.
        QVX_Settings::poGetInstance()->m_oExport = QVX_Settings::ExportSettings();
        Open o(4, oModel.vo({"ch0", "slow"}));
        vChoose(o.stack()->poValueComboBox, "Y");
        // "Y" is chosen first so that the refusal has something to hold back: a stored choice
        // would turn the word into 0x01010201, yet it still reads 0x01010202 after the box.
        QCOMPARE(lsOkRefused(o), (QStringList{"Invalid channel selection for ASCII export",
                                              "The ASCII file format does not support mixing fast and slow channels."}));
        QVERIFY(o->isVisible());
        QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwASCIIFormat, 0x01010202u);
        // Slow channels alone pass.
        o.vRemove("ch0");
        // Reuses the dialog that was refused, so this also shows that a refusal leaves it usable
        // and that its pending "Y" is stored now.
        o.ok()->click();
        QCOMPARE(o->result(), int(QDialog::Accepted));
        QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwASCIIFormat, 0x01010201u);
    }
}

void QVX_DlgExportChannelTest::sortingAlternating()
{
    Model oModel;
    // Starts with three channels, too few for "Alternating"; adding "ch3" makes the fourth.
    Open o(17, oModel.vo({"ch0", "ch1", "ch2"}));
    QComboBox* poSorting = o.stack()->poWaveDataOrgComboBox;
    // The index stays valid through the whole case, because the entry is disabled and enabled
    // again but never removed.
    const int lAlternating = poSorting->findText("Alternating");
    QVERIFY(!Stack::bIsEntryEnabled(poSorting, lAlternating));
    QVERIFY(o.bAdd({"ch3"}));
    QVERIFY(Stack::bIsEntryEnabled(poSorting, lAlternating));
    vChoose(poSorting, "Alternating");
    // Three channels cannot alternate: "Linear" instead, and it stays.
    o.vRemove("ch1");
    QVERIFY(!Stack::bIsEntryEnabled(poSorting, lAlternating));
    QCOMPARE(poSorting->currentText(), QStringLiteral("Linear"));
    // Being allowed again does not select it again: the fallback to "Linear" replaced the earlier
    // choice, and 2 is what OK stores in the end.
    QVERIFY(o.bAdd({"ch1"}));
    QVERIFY(Stack::bIsEntryEnabled(poSorting, lAlternating));
    QCOMPARE(poSorting->currentText(), QStringLiteral("Linear"));
    o.ok()->click();
    QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwWaveFormat, 2u);
}

void QVX_DlgExportChannelTest::matlabNamesAndSize_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<qint64>("llLength");
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QString>("sRefusal");  // the box's title; empty: accepted
    QTest::newRow("underscore") << "Ch_1" << qint64(1000) << "RAW" << "";
    QTest::newRow("blank") << "a b" << qint64(1000) << "RAW" << "";
    QTest::newRow("hyphen") << "x-y" << qint64(1000) << "RAW" << "";
    // The name under test also labels its row, so a failure report shows at once which name was
    // treated wrongly.
    for (const char* psz : {"1ch", "_a", "a", "a.b", "a(1)"})
        QTest::newRow(psz) << psz << qint64(1000) << "RAW" << "Invalid channel name for Matlab";
    // 8 bytes a value: 2.4e9 bytes; 2 bytes a 16-bit code: 6e8 bytes.
    QTest::newRow("amplitude of 300 M samples") << "big" << qint64(300000000) << "Amplitude" << "Data size too large";
    // The same length passes as raw data and fails as amplitudes, so the size check has to take
    // the bytes per value into account and not just the number of samples.
    QTest::newRow("raw 16 bit of 300 M samples") << "big" << qint64(300000000) << "RAW" << "";
}

void QVX_DlgExportChannelTest::matlabNamesAndSize()
{
    QFETCH(QString, sName);
    QFETCH(qint64, llLength);
    QFETCH(QString, sFormat);
    QFETCH(QString, sRefusal);
    Model oModel;
    // File key "m" is used by no other channel of the model, and only the length is set to 300 M
    // samples: the test supplies no sample data.
    oModel.poAnalog(sName, "m", llLength);
    Open o(8, oModel.vo({sName}));
    vChoose(o.stack()->poComboBoxMatlabDataFormat, sFormat);
    // Makes sure that the huge length has reached the dialog. With a shorter range the size rows
    // would test nothing.
    QCOMPARE(o->llGetLength(), llLength);
    QVX_Settings::ExportSettings& ro = QVX_Settings::poGetInstance()->m_oExport;
    // Set after the dialog has been built, so its length mode does not come from this value. An
    // accepted OK replaces the 7 with 0, the complete signal; a refused one leaves it.
    ro.lMode = 7;  // marks what OK has not stored
    if (sRefusal.isEmpty()) {
        o.ok()->click();
        QCOMPARE(o->result(), int(QDialog::Accepted));
        QCOMPARE(ro.lMode, 0);
        return;
    }
    const QStringList lsBox = lsOkRefused(o);
    // value(0) returns an empty string on a list that is too short, where indexing would abort the
    // run.
    QCOMPARE(lsBox.value(0), sRefusal);
    QVERIFY(o->isVisible());
    QCOMPARE(ro.lMode, 7);
    if (sRefusal == "Invalid channel name for Matlab") {
        QCOMPARE(lsBox.value(1), "The following channel name is invalid for Matlab:\n" + sName +
                                     "\nMatlab supports only alphanumeric characters and underscore as channel name. "
                                     "The first character must not be a number.");
        // The name is checked before the flags are stored, so the mask still has its initial 0.
        QCOMPARE(ro.dwMatlabSetMask, 0u);
    } else {
        // The flags are stored before the size is checked.
        QCOMPARE(ro.dwMatlabSetMask, 0x12u);
    }
}

// The first three blocks build on each other: each dialog starts from the mask that the OK before
// it has stored, so their order must not change.
void QVX_DlgExportChannelTest::matlabFlags()
{
    Model oModel;
    QVX_Settings::ExportSettings& ro = QVX_Settings::poGetInstance()->m_oExport;
    {
        // A fresh program: RAW in mV, us, no time data; no timestamps
        // without segment records.
        Open o(8, oModel.vo({"ch0"}));
        Stack* po = o.stack();
        QCOMPARE(po->poComboBoxMatlabDataFormat->currentText(), QStringLiteral("RAW"));
        QVERIFY(!po->poComboMatlabUnitScaleY->isEnabled());
        QVERIFY(!po->poCheckBoxMatlabTime->isChecked());
        QVERIFY(!po->poComboMatlabUnitScaleX->isEnabled());
        QCOMPARE(po->poComboMatlabUnitScaleX->currentText(), QStringLiteral("us"));
        QVERIFY(po->poCheckBoxMatlabTimestamps->isHidden());
        QCOMPARE(po->poCheckBoxMatlabTimestamps->text().size(), 31);
        // Amplitude in V with time data in ms.
        vChoose(po->poComboBoxMatlabDataFormat, "Amplitude");
        QVERIFY(po->poComboMatlabUnitScaleY->isEnabled());
        vChoose(po->poComboMatlabUnitScaleY, "V");
        // The click is aimed near the left edge, where the check box has its indicator. The
        // default position is the centre of the widget, which on a wide check box can lie beyond
        // the label and miss.
        QTest::mouseClick(po->poCheckBoxMatlabTime, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        QVERIFY(po->poComboMatlabUnitScaleX->isEnabled());
        vChoose(po->poComboMatlabUnitScaleX, "ms");
        o.ok()->click();
        // 0x2 is the amplitude format and 0x20 its unit V; 0x4 and 0x400 come from the time data
        // with its unit ms.
        QCOMPARE(ro.dwMatlabSetMask, 0x2u | 0x20u | 0x4u | 0x400u);
    }
    {
        // The stored flags come back; time data unchecked stores no time bits.
        Open o(8, oModel.vo({"ch0"}));
        Stack* po = o.stack();
        QCOMPARE(po->poComboBoxMatlabDataFormat->currentText(), QStringLiteral("Amplitude"));
        QCOMPARE(po->poComboMatlabUnitScaleY->currentText(), QStringLiteral("V"));
        QVERIFY(po->poCheckBoxMatlabTime->isChecked());
        QCOMPARE(po->poComboMatlabUnitScaleX->currentText(), QStringLiteral("ms"));
        QTest::mouseClick(po->poCheckBoxMatlabTime, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        o.ok()->click();
        // Both time bits go together: 0x426 without 0x4 and 0x400 leaves 0x22. The unit must not
        // stay behind in the mask when the time data are off.
        QCOMPARE(ro.dwMatlabSetMask, 0x22u);
    }
    {
        // Timestamps by the first channel handed in, whatever the list holds later.
        QVX_FileChannel* poGated = oModel.poAnalog("gated", "a", 1000);
        poGated->vSetFlags(4);
        // Two segment records of 500 samples each cover the 1000 samples of the channel. Without
        // records the timestamp controls would stay hidden, as for "ch0" above.
        poGated->vAddSegmentInfo(0, 500, 0, 0, 0.0);
        poGated->vAddSegmentInfo(500, 500, 0, 0, 700.0);
        Open o(8, oModel.vo({"gated"}));
        Stack* po = o.stack();
        QVERIFY(po->poCheckBoxMatlabTimestamps->isVisible());
        QVERIFY(po->poCheckBoxMatlabTimestamps->isChecked());
        QCOMPARE(po->poComboBoxMatlabTimestamps->currentText(), QStringLiteral("Samples"));
        vChoose(po->poComboBoxMatlabTimestamps, "Time (us)");
        o.vRemove("gated");
        // After this the list holds only "ch0", a channel without segment records. The controls
        // must nevertheless stay, because the decision was made when the dialog opened.
        QVERIFY(o.bAdd({"ch0"}));
        QVERIFY(po->poCheckBoxMatlabTimestamps->isVisible());
        o.ok()->click();
        // 0x22, amplitude in V, comes from the block before and was not touched here; the
        // timestamps in microseconds add 0x2000.
        QCOMPARE(ro.dwMatlabSetMask, 0x22u | 0x2000u);
    }
    {
        // The same channel in second place does not bring the timestamps up, since only the first
        // one counts.
        Open o(8, oModel.vo({"ch0", "gated"}));
        QVERIFY(o.stack()->poCheckBoxMatlabTimestamps->isHidden());
    }
}

void QVX_DlgExportChannelTest::previousGenerationLengths()
{
    Model oModel;
    // 400 samples shorter than the others, so the common range has to end at sample 599.
    oModel.poAnalog("short", "a", 600);
    QVX_Settings::poGetInstance()->m_oExport.lMode = 0;
    Open o(2, oModel.vo({"ch0", "ch1"}));
    // Several channels of equal length are no reason to warn; only a differing one is.
    QVERIFY(o->poLengthWarningLabel->text().isEmpty());
    QCOMPARE(o->poLengthComboBox->currentText(), QStringLiteral("Complete signal"));
    QVERIFY(o.bAdd({"short"}));
    QCOMPARE(o->poLengthWarningLabel->text(),
             QStringLiteral("QZB file format does not support channels with different lengths in one file.\n"
                            "Max. available length is set to length of shortest selected channel."));
    // "Complete signal" would no longer mean the same range for each channel, so the mode changes
    // by itself and the boxes show the shortest channel, 0 to 599.
    QCOMPARE(o->poLengthComboBox->currentText(), QStringLiteral("User defined"));
    QCOMPARE(vlBoxes(o), (QVector<qint64>{0, 599, 600}));
    o.vRemove("short");
    // The warning stays although the two remaining channels are equally long again: removing the
    // short channel does not take it back.
    QVERIFY(!o->poLengthWarningLabel->text().isEmpty());
}

// Modes are stored as numbers: 0 is the complete signal, 1 the cursors and 3 a user-defined range.
// The blocks share the stored options, so each depends on what the previous ones left there.
void QVX_DlgExportChannelTest::lengthModes()
{
    Model oModel;
    QVX_Settings::ExportSettings& ro = QVX_Settings::poGetInstance()->m_oExport;
    auto fnModes = [](const Open& o) {
        QStringList ls;
        for (int i = 0; i < o->poLengthComboBox->count(); ++i)
            ls << o->poLengthComboBox->itemText(i);
        return ls;
    };
    {
        // No display: a stored "Cursor" falls back to the complete signal.
        ro.lMode = 1;
        // The fallback affects only this dialog. It is closed without OK, so the stored mode is
        // still 1 for the blocks that follow.
        Open o(16, oModel.vo({"ch0"}));
        QCOMPARE(fnModes(o), (QStringList{"Complete signal", "User defined"}));
        QCOMPARE(o->poLengthComboBox->currentText(), QStringLiteral("Complete signal"));
        QCOMPARE(vlBoxes(o), (QVector<qint64>{0, 999, 1000}));
        QVERIFY(!o->poComboSpinBoxFrom->isEnabled() && !o->poFromLabel->isEnabled());
        QVERIFY(o.ok()->isEnabled());
    }
    // Both displays are declared outside the blocks because several dialogs borrow them in turn.
    auto poOne = poDisplay(0, "Analog Display(0)");
    auto poTwo = poDisplay(1, "Analog Display(1)");
    {
        // One display is chosen by itself.
        Open o(16, oModel.vo({"ch0"}), {poOne.get()});
        QCOMPARE(fnModes(o), (QStringList{"Complete signal", "Cursor", "Current view", "User defined"}));
        QCOMPARE(o->poComboBoxDisplay->currentText(), QStringLiteral("Analog Display(0)"));
        // Comes from the mode 1 set in the first block, which can be honoured now that there is a
        // display.
        QCOMPARE(o->poLengthComboBox->currentText(), QStringLiteral("Cursor"));
        QVERIFY(o->poComboBoxDisplay->isEnabled());
        QVERIFY(o.ok()->isEnabled());
    }
    {
        // Two displays: none chosen, OK waits in "Cursor" and "Current view".
        Open o(16, oModel.vo({"ch0"}), {poOne.get(), poTwo.get()});
        // With two candidates the dialog does not guess, and the two modes that take their range
        // from a display keep OK disabled until one is chosen.
        QCOMPARE(o->poComboBoxDisplay->currentIndex(), -1);
        QVERIFY(!o.ok()->isEnabled());
        vChoose(o->poLengthComboBox, "Current view");
        QVERIFY(!o.ok()->isEnabled());
        vChoose(o->poLengthComboBox, "Complete signal");
        QVERIFY(o.ok()->isEnabled());
        // "Complete signal" needs no display, so the chooser is disabled and OK no longer waits
        // for it.
        QVERIFY(!o->poComboBoxDisplay->isEnabled());
        vChoose(o->poLengthComboBox, "Cursor");
        vChoose(o->poComboBoxDisplay, "Analog Display(1)");
        QVERIFY(o.ok()->isEnabled());
        o.ok()->click();
        QCOMPARE(ro.lMode, 1);
        // The display is stored by its id and type, not by its position in the list or its title.
        QCOMPARE(ro.lDisplayID, 1);
        QCOMPARE(ro.lDisplayType, 0);
    }
    {
        // The stored display is chosen again; "User defined" shows the stored
        // range within the channel.
        Open o(16, oModel.vo({"ch0"}), {poOne.get(), poTwo.get()});
        QCOMPARE(o->poComboBoxDisplay->currentText(), QStringLiteral("Analog Display(1)"));
        // Changed while this dialog is already built, so it does not see the new values. It closes
        // without storing, which leaves them for the next block.
        ro.lMode = 3;
        ro.llFrom = 0;
        ro.llTo = 16383;
    }
    {
        Open o(16, oModel.vo({"ch0"}), {poOne.get(), poTwo.get()});
        QCOMPARE(o->poLengthComboBox->currentText(), QStringLiteral("User defined"));
        // The stored end 16383 lies beyond the last sample of a 1000 sample channel and is cut to
        // 999, which makes the length 1000.
        QCOMPARE(vlBoxes(o), (QVector<qint64>{0, 999, 1000}));
        QVERIFY(o->poComboSpinBoxFrom->isEnabled() && o->poToLabel->isEnabled());
        QVERIFY(!o->poComboBoxDisplay->isEnabled());
    }
}

void QVX_DlgExportChannelTest::cursorRanges_data()
{
    QTest::addColumn<double>("dCursorA");  // microseconds on a 1 MHz channel
    QTest::addColumn<double>("dCursorB");
    QTest::addColumn<bool>("bInside");
    QTest::addColumn<QVector<qint64>>("vlRange");
    // Cursor A lies behind cursor B here, so the range has to be ordered first: From 200, To 700,
    // and 700 - 200 + 1 = 501 samples.
    QTest::newRow("between the cursors") << 700.0 << 200.0 << true << QVector<qint64>{200, 700, 501};
    // Whatever the boxes clamp it to, it is not exported.
    QTest::newRow("past the signal's end") << 5000.0 << 6000.0 << false << QVector<qint64>();
}

void QVX_DlgExportChannelTest::cursorRanges()
{
    QFETCH(double, dCursorA);
    QFETCH(double, dCursorB);
    QFETCH(bool, bInside);
    QFETCH(QVector<qint64>, vlRange);
    Model oModel;
    // Built after the model, because it takes the settings instance that the model has just
    // created, and destroyed before that instance is deleted.
    QVX_CalculationData oCalc(QVX_Settings::poGetInstance());
    // The id 0 ties the cursors to the display created below with the same id. With different ids
    // the dialog would find no cursors for its display.
    oCalc.vAddAnalogDisplayInfo(0);
    QPointF oA(dCursorA, 0.0), oB(dCursorB, 0.0);
    oCalc.vSetAnalogCursor(0, CURSOR_A, &oA, nullptr, "mV", nullptr, QString());
    oCalc.vSetAnalogCursor(0, CURSOR_B, &oB, nullptr, "mV", nullptr, QString());
    auto poOne = poDisplay(0, "Analog Display(0)");
    QVX_Settings::poGetInstance()->m_oExport.lMode = 1;
    // The only display is chosen by itself and the stored mode is "Cursor", so the range is taken
    // from the cursors without any further step.
    Open o(16, oModel.vo({"ch0"}), {poOne.get()}, &oCalc);
    // The outside row leaves its range empty: what the boxes show there is not fixed, only that OK
    // is off and the warning is shown.
    if (!vlRange.isEmpty())
        QCOMPARE(vlBoxes(o), vlRange);
    QCOMPARE(o.ok()->isEnabled(), bInside);
    QCOMPARE(o->poLengthWarningLabel->text().isEmpty(), bInside);
    if (!bInside)
        QCOMPARE(o->poLengthWarningLabel->text(), QStringLiteral("The selected range lies outside the signal."));
    // The whole signal is always inside.
    vChoose(o->poLengthComboBox, "Complete signal");
    QVERIFY(o.ok()->isEnabled());
    QVERIFY(o->poLengthWarningLabel->text().isEmpty());
}

void QVX_DlgExportChannelTest::rangeCoupling_data()
{
    QTest::addColumn<QString>("sChannel");
    QTest::addColumn<QVector<qint64>>("vlStart");  // From, To set first
    QTest::addColumn<QString>("sBox");
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<QVector<qint64>>("vlRange");
    // From 500 a length of 800 would end at 1299. To is held at the last sample, 999, and From
    // moves back to 999 - 800 + 1 = 200.
    QTest::newRow("length past the end moves From") << "ch0" << QVector<qint64>{500, 599} << "Length" << "800"
                                                    << QVector<qint64>{200, 999, 800};
    // When the range fits, From stays and To follows: 500 + 50 - 1 = 549.
    QTest::newRow("shorter length moves To") << "ch0" << QVector<qint64>{500, 599} << "Length" << "50"
                                             << QVector<qint64>{500, 549, 50};
    // To is never left below From: typing 100 pulls From from 500 down to 100, which leaves a
    // range of one sample.
    QTest::newRow("To below From takes From along") << "ch0" << QVector<qint64>{500, 599} << "To" << "100"
                                                    << QVector<qint64>{100, 100, 1};
    QTest::newRow("From past To takes To along") << "ch0" << QVector<qint64>{100, 200} << "From" << "700"
                                                 << QVector<qint64>{700, 700, 1};
    // Sample 2500 lies in the segment from 2000 to 2999, so From goes down to 2000. With To at
    // 3999 that makes 2000 samples, two whole segments.
    QTest::newRow("From to its segment's start") << "seg" << QVector<qint64>{0, 3999} << "From" << "2500"
                                                 << QVector<qint64>{2000, 3999, 2000};
    // The end is rounded the other way: 2500 goes up to 2999, the last sample of its segment.
    QTest::newRow("To to its segment's end") << "seg" << QVector<qint64>{0, 999} << "To" << "2500"
                                             << QVector<qint64>{0, 2999, 3000};
    QTest::newRow("From on a segment start stays") << "seg" << QVector<qint64>{0, 3999} << "From" << "1000"
                                                   << QVector<qint64>{1000, 3999, 3000};
    // 1000 + 1500 - 1 = 2499, which is rounded up to the segment end 2999, so the box shows 2000
    // instead of the typed 1500.
    QTest::newRow("length ends on a segment end") << "seg" << QVector<qint64>{1000, 1999} << "Length" << "1500"
                                                  << QVector<qint64>{1000, 2999, 2000};
    // Both rules meet here: 2000 + 2500 - 1 = 4499 is past the end, so To stops at 3999. From
    // would then be 1500 and goes down to its segment's start at 1000, which makes the length
    // 3000.
    QTest::newRow("length past the end of segments") << "seg" << QVector<qint64>{2000, 2999} << "Length" << "2500"
                                                     << QVector<qint64>{1000, 3999, 3000};
}

void QVX_DlgExportChannelTest::rangeCoupling()
{
    QFETCH(QString, sChannel);
    QFETCH(QVector<qint64>, vlStart);
    QFETCH(QString, sBox);
    QFETCH(QString, sTyped);
    QFETCH(QVector<qint64>, vlRange);
    Model oModel;
    QVX_Settings::ExportSettings& ro = QVX_Settings::poGetInstance()->m_oExport;
    // The start range has to be stored before the dialog is built, since the dialog fills its
    // boxes from these options when it opens.
    ro.lMode = 3;
    ro.llFrom = vlStart[0];
    ro.llTo = vlStart[1];
    Open o(16, oModel.vo({sChannel}));
    // Only From and To are compared, because the rows do not give the start length.
    QCOMPARE(vlBoxes(o).mid(0, 2), vlStart);
    QVX_MemComboSpinBox* poBox = sBox == "From" ? o->poComboSpinBoxFrom
                                 : sBox == "To" ? o->poComboSpinBoxTo
                                                : o->poComboSpinBoxLength;
    // Every change is counted: the coupling settles after a few.
    int lChanges = 0;
    for (QVX_MemComboSpinBox* po : {o->poComboSpinBoxFrom, o->poComboSpinBoxTo, o->poComboSpinBoxLength})
        connect(po, &QVX_MemComboSpinBox::sigMemsizeChanged, this, [&lChanges] { ++lChanges; });
    vType(poBox, sTyped);
    QCOMPARE(vlBoxes(o), vlRange);
    // Changing one box sets the others, and these report changes in turn. The limit catches a
    // coupling that takes too many rounds to settle even if the final values are right.
    QVERIFY2(lChanges < 20, qPrintable(QString::number(lChanges)));
    // The dialog's getters must agree with the boxes before OK, and the stored options with both
    // after it.
    QCOMPARE(o->llGetStartPos(), vlRange[0]);
    QCOMPARE(o->llGetLength(), vlRange[2]);
    o.ok()->click();
    QCOMPARE(ro.llFrom, vlRange[0]);
    QCOMPARE(ro.llTo, vlRange[1]);
}

void QVX_DlgExportChannelTest::channelsAndSources()
{
    Model oModel;
    QVX_Settings::poGetInstance()->m_oExport.lMode = 3;
    Open o(16, oModel.vo({"ch0"}), {}, nullptr, QString(" "));
    // Clearing the edit empties the caller's string as well, and an empty name alone is enough to
    // disable OK.
    o->poFileNameLineEdit->clear();
    QVERIFY(o.sName.isEmpty());
    QVERIFY(!o.ok()->isEnabled());
    o->poFileNameLineEdit->setText(g_sRoot + "/out/typed.bin");
    QCOMPARE(o.sName, g_sRoot + "/out/typed.bin");
    QVERIFY(o.ok()->isEnabled());
    QVERIFY(o->poComboSpinBoxFrom->isEnabled());

    // Without channels nothing can be exported; the boxes show no value.
    o.vRemove("ch0");
    QVERIFY(o.vpoChannels.empty());
    QVERIFY(!o.ok()->isEnabled());
    for (QLabel* poLabel : {o->poFromLabel, o->poToLabel, o->poLengthLabel})
        QVERIFY(!poLabel->isEnabled());
    for (QVX_MemComboSpinBox* poBox : {o->poComboSpinBoxFrom, o->poComboSpinBoxTo, o->poComboSpinBoxLength}) {
        QVERIFY(!poBox->isEnabled());
        // The text is read from the edit because llGetValue() could not tell an empty box from one
        // that shows a number.
        QVERIFY2(poEdit(poBox)->text().isEmpty(), qPrintable(poEdit(poBox)->text()));
    }
    QVERIFY(!o->poButtonSampleToTime->isEnabled());
    QVERIFY(o->poLabelInfo->isHidden());

    // Two data files: the red text, and OK stays off whatever the name.
    QVERIFY(o.bAdd({"ch1", "other"}));
    QVERIFY(o->poLabelInfo->isVisible());
    QCOMPARE(o->poLabelInfo->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    // OK depends on the name and on the channels. A new name triggers a fresh check, and that
    // check must not enable the button while channels of two files are listed.
    o->poFileNameLineEdit->setText(g_sRoot + "/out/again.bin");
    QVERIFY(!o.ok()->isEnabled());
    o.vRemove("other");
    QVERIFY(o->poLabelInfo->isHidden());
    QVERIFY(o.ok()->isEnabled());
    QVERIFY(o->poButtonSampleToTime->isEnabled());
    QVERIFY(o->poComboSpinBoxFrom->isEnabled());
    // The boxes were empty after the last channel had gone, so this range was set up anew from the
    // channel now listed.
    QCOMPARE(vlBoxes(o), (QVector<qint64>{0, 999, 1000}));

    // The time display: the trigger at the first sample.
    QTest::mouseClick(o->poButtonSampleToTime, Qt::LeftButton);
    QCOMPARE(o->poButtonSampleToTime->lGetState(), 1);
    QVERIFY(!o->poComboSpinBoxTo->bIsSampleDisplay());
    // Sample 999 at 1 MHz, counted from a trigger at sample 0, is 999 us.
    QCOMPARE(poEdit(o->poComboSpinBoxTo)->text(), QStringLiteral("999 us"));
}

void QVX_DlgExportChannelTest::dataMode()
{
    Model oModel;
    {
        // Factor 1: original data only.
        Open o(16, oModel.vo({"ch0"}));
        QVERIFY(o->poRadioButtonOriginalData->isChecked());
        QVERIFY(!o->poRadioButtonInterpolatedData->isEnabled());
        QVERIFY(o->poGroupBoxDataMode->isVisible());
        QVERIFY(!o->bIsInterpolatedData());
    }
    // Has to be added before the next dialog opens. The default factor of 1 in the block above
    // leaves nothing to interpolate.
    QVX_Settings::poGetInstance()->vAddInternalSetting(
        new QVX_InternalSettingInt(QVX_Settings::kIdInterpolationFactor, 4));
    {
        // Every channel interpolable: interpolated data, over the shown samples.
        Open o(16, oModel.vo({"ch0", "ch1"}));
        QVERIFY(o->poRadioButtonInterpolatedData->isEnabled());
        QVERIFY(o->bIsInterpolatedData());
        // Factor 4 puts four steps into each of the 999 gaps between 1000 samples, plus the last
        // sample itself: 999 * 4 + 1 = 3997, the same as 1000 * 4 - 3.
        QCOMPARE(o->poComboSpinBoxLength->llGetValue(), qint64(1000 * 4 - 3));
        // A digital line hides the data mode: original data.
        QVERIFY(o.bAdd({"dig0"}));
        QVERIFY(o->poGroupBoxDataMode->isHidden());
        QVERIFY(!o->bIsInterpolatedData());
    }
    {
        // A slow channel cannot be interpolated.
        Open o(16, oModel.vo({"ch0", "slow"}));
        // One slow channel is enough to rule it out for the whole export, although "ch0" alone
        // could be interpolated.
        QVERIFY(!o->poRadioButtonInterpolatedData->isEnabled());
        QVERIFY(!o->bIsInterpolatedData());
    }
}

void QVX_DlgExportChannelTest::acceptFlows()
{
    Model oModel;
    QVX_Settings::ExportSettings& ro = QVX_Settings::poGetInstance()->m_oExport;
    const QString sExisting = g_sRoot + "/out/existing.bin";
    {
        // The inner scope closes the file, so the content is on disk before the dialog looks for
        // it. The word "old" is compared again at the end.
        QFile oFile(sExisting);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("old");
    }
    auto poOne = poDisplay(3, "Spread Display(3)", 4);
    Open o(16, oModel.vo({"ch0", "ch1", "ch2", "ch3"}), {poOne.get()}, nullptr, sExisting);
    vChoose(o->poLengthComboBox, "User defined");
    // From is typed before To. Both values lie within the 1000 samples and 100 is below 299, so
    // the coupling moves neither of them.
    vType(o->poComboSpinBoxFrom, "100");
    vType(o->poComboSpinBoxTo, "299");
    vChoose(o.stack()->poBinaryDataOrgComboBox, "Alternating");
    {
        // No: the dialog stays, nothing stored, the file untouched.
        A oAsk("QMessageBox", A::actClick(QMessageBox::No));
        o.ok()->click();
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
        QCOMPARE(oAsk.sGetTitle(), QStringLiteral("File already exists"));
        QCOMPARE(oAsk.sGetText(), QStringLiteral("Overwrite existing file ?"));
        QVERIFY(o->isVisible());
        // The mode and the sorting were already changed in the dialog, so the initial values here
        // show that nothing is stored before the question has been answered with Yes.
        QCOMPARE(ro.lMode, 0);
        QCOMPARE(ro.dwBinaryFormat, 0u);
    }
    {
        A oAsk("QMessageBox", A::actClick(QMessageBox::Yes));
        o.ok()->click();
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    }
    QCOMPARE(o->result(), int(QDialog::Accepted));
    QCOMPARE(ro.lMode, 3);
    QCOMPARE(ro.llFrom, qint64(100));
    QCOMPARE(ro.llTo, qint64(299));
    // The display is stored even though the mode is "User defined" and does not use it, so it can
    // be offered again later.
    QCOMPARE(ro.lDisplayID, 3);
    QCOMPARE(ro.lDisplayType, 4);
    QCOMPARE(ro.dwBinaryFormat, 3u);
    QCOMPARE(o->llGetStartPos(), qint64(100));
    // Both ends count: 299 - 100 + 1 = 200 samples.
    QCOMPARE(o->llGetLength(), qint64(200));
    QFile oFile(sExisting);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    // Even after Yes the file keeps its content: the dialog only settles name and options and does
    // not write or empty the file.
    QCOMPARE(oFile.readAll(), QByteArray("old"));

    {
        // Cancel stores nothing.
        Open oCancel(16, oModel.vo({"ch0"}), {}, nullptr, g_sRoot + "/out/new.bin");
        vChoose(oCancel.stack()->poBinaryDataOrgComboBox, "Linear");
        vChoose(oCancel->poLengthComboBox, "Complete signal");
        oCancel->poButtonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(oCancel->result(), int(QDialog::Rejected));
        // Both choices in this dialog differ from the stored ones (0 against 3 for the mode, 2
        // against 3 for the sorting), so a store on Cancel could not go unnoticed.
        QCOMPARE(ro.lMode, 3);
        QCOMPARE(ro.dwBinaryFormat, 3u);
    }
    {
        // Shown, the window grows towards its whole content, but never past
        // nine tenths of the screen's height (the offscreen screen is lower
        // than the content with the ASCII page).
        Open oTall(4, oModel.vo({"ch0"}));
        // Rounded down as int() does: an available height of 805 would give 724.
        const int lLimit = int(0.9 * oTall->screen()->availableGeometry().height());
        // Checks the precondition first: if the content were lower than the limit, the height
        // below would prove nothing about the cap.
        QVERIFY(oTall->poScrollAreaWidgetContents->height() > lLimit);
        QCOMPARE(oTall->height(), lLimit);
    }
}

// Provides main() with an application object, which the widgets need. The test class is declared
// in this source file, so its moc output has to be included after it.
QTEST_MAIN(QVX_DlgExportChannelTest)
#include "qvxdlgexportchannel_test.moc"
