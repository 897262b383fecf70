// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_automation.h"

#include "automation/qvx_seqinstr.h"
#include "automation/qvx_sequencecontrol.h"
#include "automation/qvx_sequencehardware.h"
#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QVector>

#include <limits>

namespace {
// Turns a text script into instruction objects and hands them to the sequence thread. A load
// checks the file's bounds, parses it line by line into a local Parse, and moves the top-level
// instructions to the sequence control only after the last line has passed. Path, effects, origin
// and confirmation state are then replaced together, and bConfirmStart decides from them.
// slStartSequence does not look at the confirmation, so a caller must have asked bConfirmStart
// first.
const QString kProjectDirPlaceholder = QStringLiteral("[QVX_PROJECT_DIR]");

// Each id in the table needs a case in dwParseLine: its default branch adds nothing and reports
// success, so a keyword without a case would be accepted and ignored.
struct Keyword
{
    const char *pszName;
    int32_t lId;
    int lTokens;
};

// The script's keywords, their command ids and the tokens a line needs
// (keyword included).
const Keyword kKeywords[] = {
    {"QVX_LOOP_START", 1, 2},   {"QVX_LOOP_END", 2, 1},    {"QVX_LOAD_CONFIG", 3, 2},
    {"QVX_LOAD_PROJECT", 4, 2}, {"QVX_START_SINGLE", 5, 1}, {"QVX_START_LOOP", 6, 1},
    {"QVX_STOP", 7, 1},         {"QVX_EXPORT_DATA", 8, 3}, {"QVX_APP_QUIT", 9, 1},
    {"QVX_WAIT_SEC", 10, 2},    {"QVX_WAIT_JOBS_DONE", 11, 1}, {"QVX_CALL_PROGRAM", 12, 2},
    {"QVX_MESSAGE", 13, 3},     {"QVX_RESET", 14, 1},
};

// A minimum, not an exact count: "QVX_STOP now" has two tokens against one required and passes,
// the surplus word being ignored.
int lRequiredTokens(int32_t lId)
{
    for (const Keyword &oKeyword : kKeywords) {
        if (oKeyword.lId == lId)
            return oKeyword.lTokens;
    }
    return 1;
}

// A decimal integer token; anything else counts as 0, as scripts always had it.
int32_t lToInt(const QString &sToken)
{
    // "12" gives 12; "12x" and 3000000000, which does not fit 32 bits, both give 0.
    bool bOk = false;
    const int32_t l = sToken.toInt(&bOk, 10);
    return bOk ? l : 0;
}

QString sProjectFileOfSettings()
{
    // Without settings, a project object or an open project the result is empty, and the load then
    // neither knows a project folder nor records the script in the settings.
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QVX_ProjectAccess *poProject = poSettings ? poSettings->poGetProject() : nullptr;
    return poProject && poProject->bIsOpen() ? poProject->sGetProjectFilePath() : QString();
}
}  // namespace

// Work area of one load. It owns the instructions until the sequence control takes them, so each
// early return of the load frees a half-built script through the destructor.
struct QVX_Automation::Parse
{
    QString sProjectDir;
    QList<QVX_SequenceInstruction *> oTop;
    // Innermost loop last. A loop joins its parent or oTop only at its QVX_LOOP_END.
    QVector<SeqInstrLoop *> oOpenLoops;
    QStringList lsEffects;
    QString sError;

    ~Parse()
    {
        qDeleteAll(oTop);
        qDeleteAll(oOpenLoops);
    }

    void vAdd(QVX_SequenceInstruction *poInstruction)
    {
        // Example: QVX_LOOP_START 2, QVX_START_SINGLE, QVX_LOOP_END. The start becomes a child of
        // the open loop; at the end no loop is open any more, so the loop itself goes to oTop.
        if (!oOpenLoops.isEmpty())
            oOpenLoops.last()->vAddChild(poInstruction);
        else
            oTop.append(poInstruction);
    }
};

QVX_Automation::QVX_Automation(QObject *poHost, std::unique_ptr<QVX_SequenceHardware> poHardware)
    : QObject(poHost)
    , m_poHost(poHost)
    , m_poHardware(std::move(poHardware))
{
    // Registered by name so that the pointer can be an argument of a queued signal between
    // threads.
    qRegisterMetaType<QVX_SequenceInstruction *>("QVX_SequenceInstruction*");
    // The control gets a plain pointer to the hardware; ownership stays with m_poHardware, which
    // is initialised before this line.
    m_poSequenceControl = new QVX_SequenceControl(poHost, m_poHardware.get(), this);
    // QThread emits finished from the ending thread; as this object lives in the GUI thread, the
    // slot is queued and runs there.
    connect(m_poSequenceControl, &QThread::finished, this, &QVX_Automation::slSequenceThreadFinished);
}

QVX_Automation::~QVX_Automation()
{
    // The thread uses the hardware until it has ended: end it before the
    // hardware goes with the members.
    delete m_poSequenceControl;
    m_poSequenceControl = nullptr;
}

bool QVX_Automation::bIsRunning() const
{
    return m_poSequenceControl && m_poSequenceControl->bIsRunning();
}

int32_t QVX_Automation::lGetCommandId(const QString &sKeyword)
{
    // The match is exact and case-sensitive: "qvx_stop" gives 0, which dwParseLine reports as an
    // unknown command.
    for (const Keyword &oKeyword : kKeywords) {
        if (sKeyword == QLatin1String(oKeyword.pszName))
            return oKeyword.lId;
    }
    return 0;
}

uint32_t QVX_Automation::dwGetExportFormat(const QString &sName)
{
    static const struct
    {
        const char *pszName;
        uint32_t dwFormat;
    } kFormats[] = {{"QVX", 1}, {"QZB", 2}, {"ASCII", 4}, {"MATLAB", 8}, {"BIN", 16}, {"WAV", 17}, {"VCD", 18}};
    for (const auto &oFormat : kFormats) {
        if (sName == QLatin1String(oFormat.pszName))
            return oFormat.dwFormat;
    }
    return 0;
}

void QVX_Automation::vReplaceAll(QString &rsText, const QString &sFrom, const QString &sTo)
{
    // An empty sFrom is found at every position, so the loop below would never end.
    if (sFrom.isEmpty())
        return;
    int lPos = 0;
    while ((lPos = rsText.indexOf(sFrom, lPos)) >= 0) {
        rsText.replace(lPos, sFrom.size(), sTo);
        // Goes on behind the inserted text, so an sTo that contains sFrom is not replaced again:
        // "a" to "aa" turns "a" into "aa" and stops.
        lPos += sTo.size();
    }
}

uint32_t QVX_Automation::dwLoadSequence(const QString &sPath, Origin eOrigin)
{
    return dwLoadSequenceInProject(sPath, sProjectFileOfSettings(), eOrigin);
}

uint32_t QVX_Automation::dwLoadSequenceInProject(const QString &sPath, const QString &sProjectFile, Origin eOrigin)
{
    m_sErrorText.clear();
    // The running instructions belong to the thread until it has ended.
    if (bIsRunning()) {
        m_sErrorText = tr("A sequence script is running");
        return 1;
    }
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly)) {
        m_sErrorText = tr("The file cannot be opened");
        return 1;
    }
    // Turns an oversized file away before its bytes are read into memory.
    if (oFile.size() > kMaxFileBytes) {
        m_sErrorText = tr("The sequence script is larger than %1 bytes").arg(kMaxFileBytes);
        return 1;
    }
    // Read one byte more than allowed: a file that grows meanwhile is caught.
    const QByteArray oBytes = oFile.read(kMaxFileBytes + 1);
    oFile.close();
    if (oBytes.size() > kMaxFileBytes) {
        m_sErrorText = tr("The sequence script is larger than %1 bytes").arg(kMaxFileBytes);
        return 1;
    }
    QTextCodec::ConverterState oState;
    const QString sText = QTextCodec::codecForLocale()->toUnicode(oBytes.constData(), oBytes.size(), &oState);
    // remainingChars above 0 means that the text ends inside a multibyte character. The NUL test
    // works on the raw bytes, so UTF-16 text with plain ASCII letters is refused too.
    if (oBytes.contains('\0') || oState.invalidChars > 0 || oState.remainingChars > 0) {
        m_sErrorText = tr("The sequence script is not a text file");
        return 1;
    }
    QStringList lsLines = sText.split(QLatin1Char('\n'));
    // A final line feed leaves an empty last part: "a\nb\n" splits into three, of which two count
    // against kMaxLines. An empty file ends up with no lines and loads as an empty script.
    if (!lsLines.isEmpty() && lsLines.last().isEmpty())
        lsLines.removeLast();
    if (lsLines.size() > kMaxLines) {
        m_sErrorText = tr("The sequence script has more than %1 lines").arg(kMaxLines);
        return 1;
    }

    Parse oParse;
    // absolutePath puts no slash after a folder name, so a script writes the separator itself:
    // "[QVX_PROJECT_DIR]/data".
    if (!sProjectFile.isEmpty())
        oParse.sProjectDir = QFileInfo(sProjectFile).absolutePath();
    for (int i = 0; i < lsLines.size(); ++i) {
        QString sLine = lsLines.at(i);
        // The split took only the line feed; the carriage return of a CRLF ending goes here,
        // before the length is measured.
        if (sLine.endsWith(QLatin1Char('\r')))
            sLine.chop(1);
        // A byte order mark would stick to the first keyword and make it unknown.
        if (i == 0 && sLine.startsWith(QChar(0xFEFF)))
            sLine.remove(0, 1);
        // Measured before the placeholder is filled in, so a long project path does not count;
        // comment lines do.
        if (sLine.size() > kMaxLineChars) {
            m_sErrorText = tr("Line %1 of the sequence script is longer than %2 characters").arg(i + 1).arg(kMaxLineChars);
            return 1;
        }
        if (dwParseLine(sLine, oParse) != 0) {
            m_sErrorText = oParse.sError;
            return 1;
        }
    }

    // The whole script is good: only now does it replace the loaded one.
    m_poSequenceControl->vClearInstructions();
    for (QVX_SequenceInstruction *poInstruction : qAsConst(oParse.oTop))
        m_poSequenceControl->vAddInstruction(poInstruction);
    // The control has the instructions now; left in the list, they would be deleted by oParse's
    // destructor.
    oParse.oTop.clear();
    // Loops still open are never run; they go with oParse.
    m_sScriptPath = QFileInfo(sPath).absoluteFilePath();
    m_lsEffects = oParse.lsEffects;
    m_eOrigin = eOrigin;
    // Each successful load asks anew, even for the same file.
    m_bConfirmed = false;

    // A script below the project's folder becomes the project's script.
    if (!oParse.sProjectDir.isEmpty()) {
        const QString sFolder = oParse.sProjectDir + QLatin1Char('/');
        // The slash in sFolder keeps /work/proj2/a.qvxseq from passing as a script of /work/proj.
        // /work/proj/seq/a.qvxseq is stored as seq/a.qvxseq, the relative form
        // sResolveProjectScript takes.
        if (m_sScriptPath.startsWith(sFolder)) {
            if (QVX_Settings *poSettings = QVX_Settings::poGetInstance())
                poSettings->vSetSeqScriptPath(m_sScriptPath.mid(sFolder.size()));
        }
    }
    return 0;
}

uint32_t QVX_Automation::dwParseLine(QString sLine, Parse &roParse)
{
    // Every run of white space becomes one blank, inside quotes too.
    sLine = sLine.simplified();
    // Comments leave before the quote check, so they may hold a single quotation mark.
    if (sLine.isEmpty() || sLine.startsWith(QLatin1Char('#')))
        return 0;
    // Filled in after simplified(), so the folder name keeps its own runs of blanks, but before
    // the split: a folder with a blank in it needs quotes around the path.
    vReplaceAll(sLine, kProjectDirPlaceholder, roParse.sProjectDir);

    QStringList lsTokens;
    if (!sLine.contains(QLatin1Char('"'))) {
        lsTokens = sLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        if (sLine.count(QLatin1Char('"')) % 2 != 0) {
            roParse.sError = tr("Odd number of quotation marks");
            return 1;
        }
        // With an even number of quotes, the parts at odd indexes are the quoted ones.
        // QVX_CALL_PROGRAM "my tool" "a b" yields three tokens: the keyword, my tool, and a b.
        const QStringList lsParts = sLine.split(QLatin1Char('"'));
        // Kept empty: a line that begins with a quote has an empty keyword.
        lsTokens = lsParts.first().trimmed().split(QLatin1Char(' '));
        for (int i = 1; i < lsParts.size(); ++i) {
            // The blank between two quoted parameters is a part of its own and is dropped here; so
            // is an empty pair of quotes, which therefore does not count as a parameter.
            if (!lsParts.at(i).trimmed().isEmpty())
                lsTokens.append(lsParts.at(i));
        }
    }
    const QString sKeyword = lsTokens.value(0);
    const int32_t lId = lGetCommandId(sKeyword);
    if (lId == 0) {
        roParse.sError = tr("Unknown command: ") + sKeyword;
        return 1;
    }
    if (lsTokens.size() < lRequiredTokens(lId)) {
        roParse.sError = tr("Not enough parameters for ") + sKeyword;
        return 1;
    }

    QObject *poHost = m_poHost;
    QVX_SequenceControl *poControl = m_poSequenceControl;
    // Except for the loop, each parameter list begins with a number fixed for the instruction
    // class. It is not the keyword's id: QVX_STOP has id 7 but passes 1.
    switch (lId) {
    case 1: {  // QVX_LOOP_START
        // 64 loops may be open at once; the 65th start is refused.
        if (roParse.oOpenLoops.size() >= kMaxLoopDepth) {
            roParse.sError = tr("Loops are nested deeper than %1").arg(kMaxLoopDepth);
            return 1;
        }
        const QString &sCount = lsTokens.at(1);
        // "infinite" in any case gives -1, "3" gives 3, another word 0.
        const int32_t lCount = sCount.compare(QLatin1String("infinite"), Qt::CaseInsensitive) == 0 ? -1 : lToInt(sCount);
        roParse.oOpenLoops.append(new SeqInstrLoop(poHost, QVariantList{lCount}));
        break;
    }
    case 2: {  // QVX_LOOP_END
        if (roParse.oOpenLoops.isEmpty()) {
            roParse.sError = tr("QVX_LOOP_END without corresponding QVX_LOOP_START");
            return 1;
        }
        // Taken off the list before vAdd, which would otherwise make the loop a child of itself.
        SeqInstrLoop *poLoop = roParse.oOpenLoops.takeLast();
        roParse.vAdd(poLoop);
        break;
    }
    case 3:  // QVX_LOAD_CONFIG
    case 4:  // QVX_LOAD_PROJECT
        // The second value tells a configuration (0) from a project (1). One line gives two
        // instructions: the load is followed by the same wait that QVX_WAIT_JOBS_DONE adds.
        roParse.vAdd(new SeqInstrLoadFile(poHost, QVariantList{5, lId == 3 ? 0 : 1, lsTokens.at(1)}));
        roParse.vAdd(new SeqInstrWait(poHost, QVariantList{7, 1}, poControl));
        roParse.lsEffects.append(tr("Load: %1").arg(lsTokens.at(1)));
        break;
    case 5:  // QVX_START_SINGLE
    case 6:  // QVX_START_LOOP
        // Unlike load and stop, a start adds no wait; a script that needs one writes
        // QVX_WAIT_JOBS_DONE itself.
        roParse.vAdd(new SeqInstrHwStart(poHost, QVariantList{0, lId == 5 ? 0 : 1}, poControl));
        break;
    case 7:  // QVX_STOP
        roParse.vAdd(new SeqInstrHwStop(poHost, QVariantList{1}, poControl));
        roParse.vAdd(new SeqInstrWait(poHost, QVariantList{7, 1}, poControl));
        break;
    case 8: {  // QVX_EXPORT_DATA
        // Looked up while parsing, so an unknown format fails the load and not a run already under
        // way.
        const uint32_t dwFormat = dwGetExportFormat(lsTokens.at(1));
        if (dwFormat == 0) {
            roParse.sError = tr("Unknown file format") + QStringLiteral(": ") + lsTokens.at(1);
            return 1;
        }
        roParse.vAdd(new SeqInstrExportData(poHost, QVariantList{6, dwFormat, lsTokens.at(2)}));
        roParse.lsEffects.append(tr("Export: %1").arg(lsTokens.at(2)));
        break;
    }
    case 9:  // QVX_APP_QUIT
        roParse.vAdd(new SeqInstrAppQuit(poHost, QVariantList{4}));
        break;
    case 10: {  // QVX_WAIT_SEC
        // A word that is no number waits 0 s, as scripts always had it; a
        // negative or oversized number is refused rather than wrapped.
        const QString &sSeconds = lsTokens.at(1);
        static const QRegularExpression oNumber(QStringLiteral("^[+-]?[0-9]+$"));
        qint64 llSeconds = 0;
        if (oNumber.match(sSeconds).hasMatch()) {
            bool bOk = false;
            llSeconds = sSeconds.toLongLong(&bOk, 10);
            // The limit is 4294967 s: times 1000 it is 4294967000 and fits 32 bits, while 4294968
            // s would not. bOk is false for digits beyond 64 bits.
            if (!bOk || llSeconds < 0 || llSeconds > qint64(std::numeric_limits<uint32_t>::max() / 1000)) {
                roParse.sError = tr("Invalid parameter for QVX_WAIT_SEC");
                return 1;
            }
        }
        roParse.vAdd(new SeqInstrWait(poHost, QVariantList{7, 2, uint(llSeconds * 1000)}, poControl));
        break;
    }
    case 11:  // QVX_WAIT_JOBS_DONE
        roParse.vAdd(new SeqInstrWait(poHost, QVariantList{7, 1}, poControl));
        break;
    case 12: {  // QVX_CALL_PROGRAM
        // The program comes first, then its arguments in script order, each token an element of
        // its own so that blanks within one survive.
        QVariantList oParams{8, 0};
        for (int i = 1; i < lsTokens.size(); ++i)
            oParams.append(lsTokens.at(i));
        roParse.vAdd(new SeqInstrCallExtProgram(poHost, oParams));
        QStringList lsCall = lsTokens.mid(1);
        roParse.lsEffects.append(tr("Program: %1").arg(lsCall.join(QLatin1Char(' '))));
        break;
    }
    case 13:  // QVX_MESSAGE
        // The text is a single token, so a message with blanks needs quotes; a first parameter
        // that is no number becomes 0.
        roParse.vAdd(new SeqInstrMessage(poHost, QVariantList{9, lToInt(lsTokens.at(1)), lsTokens.at(2)}));
        break;
    case 14:  // QVX_RESET
        roParse.vAdd(new SeqInstrHwReset(poHost, QVariantList{2}, poControl));
        break;
    default:
        break;
    }
    return 0;
}

QString QVX_Automation::sGetFirstLoadPath(const QString &sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream oStream(&oFile);
    int lLines = 0;
    // Bounds the work on a file that need not have passed a load. readLine returns a longer line
    // in pieces of up to kMaxLineChars, each counted as a line.
    while (!oStream.atEnd() && lLines++ < kMaxLines) {
        const QString sLine = oStream.readLine(kMaxLineChars).simplified();
        if (sLine.startsWith(QLatin1Char('#')))
            continue;
        if (!sLine.contains(QLatin1String("QVX_LOAD_PROJECT")) && !sLine.contains(QLatin1String("QVX_LOAD_CONFIG")))
            continue;
        const QStringList lsWords = sLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line with the keyword alone is passed over and the search goes on.
        if (lsWords.size() >= 2)
            return lsWords.at(1);
    }
    return QString();
}

QString QVX_Automation::sResolveProjectScript(const QString &sProjectFile, const QString &sRelative)
{
    if (sProjectFile.isEmpty() || sRelative.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(sRelative)) {
        qWarning().noquote() << "Project sequence script" << sRelative << "is an absolute path: not loaded";
        return QString();
    }
    const QString sFolder = QFileInfo(sProjectFile).absolutePath();
    // cleanPath resolves ".." in the text alone: folder /work/proj with ../x.qvxseq becomes
    // /work/x.qvxseq and fails the prefix test.
    const QString sPath = QDir::cleanPath(sFolder + QLatin1Char('/') + sRelative);
    if (!sPath.startsWith(sFolder + QLatin1Char('/'))) {
        qWarning().noquote() << "Project sequence script" << sRelative << "lies outside the project folder: not loaded";
        return QString();
    }
    // Both paths are made canonical, since the project folder may itself be reached through a
    // link; comparing only the script's real path would then refuse scripts that lie inside.
    const QString sCanonicalFolder = QFileInfo(sFolder).canonicalFilePath();
    const QString sCanonical = QFileInfo(sPath).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist.
    if (sCanonical.isEmpty()) {
        qWarning().noquote() << "Project sequence script" << sPath << "does not exist: not loaded";
        return QString();
    }
    if (sCanonicalFolder.isEmpty() || !sCanonical.startsWith(sCanonicalFolder + QLatin1Char('/'))) {
        qWarning().noquote() << "Project sequence script" << sRelative
                             << "leads out of the project folder through a link: not loaded";
        return QString();
    }
    // Returned in the project's own spelling, not the canonical one, so that a load still finds it
    // below the project's folder.
    return sPath;
}

bool QVX_Automation::bConfirmStart(QWidget *poParent)
{
    // During a run there is nothing to ask, as a further start leaves that run unchanged.
    if (m_eOrigin != Origin::Project || m_bConfirmed || bIsRunning())
        return true;
    QString sEffects = m_lsEffects.isEmpty() ? tr("(no program calls, loads or exports)")
                                             : m_lsEffects.join(QLatin1Char('\n'));
    // Both texts go into one arg call: a "%2" within the script's path is then not taken for a
    // placeholder.
    QMessageBox oBox(QMessageBox::Question, tr("Run sequence script?"),
                     tr("The project or setup comes with the sequence script\n%1\n\nIt will:\n%2\n\nRun it?")
                         .arg(m_sScriptPath, sEffects),
                     QMessageBox::Yes | QMessageBox::No, poParent);
    oBox.setObjectName(QStringLiteral("QVX_SequenceRunQuestion"));
    oBox.setDefaultButton(QMessageBox::No);
    // Closing the box counts as No. A refusal is not remembered, so the next call asks again.
    if (oBox.exec() != QMessageBox::Yes)
        return false;
    m_bConfirmed = true;
    return true;
}

void QVX_Automation::slStartSequence()
{
    // Raised before the thread starts, so the run does not begin with the flag down.
    if (QVX_Settings *poSettings = QVX_Settings::poGetInstance())
        poSettings->m_bSequenceRunning = true;
    m_poSequenceControl->bStartSequence();
}

void QVX_Automation::slAbortSequence()
{
    m_poSequenceControl->vAbortSequence();
    if (QVX_Settings *poSettings = QVX_Settings::poGetInstance())
        poSettings->m_bSequenceRunning = false;
}

void QVX_Automation::slSequenceThreadFinished()
{
    // Directly connected receivers run before the flag below is cleared and still read
    // m_bSequenceRunning as it was.
    Q_EMIT sigSequenceFinished();
    if (QVX_Settings *poSettings = QVX_Settings::poGetInstance())
        poSettings->m_bSequenceRunning = false;
}
