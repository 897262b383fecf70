// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_settingsfiletext.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QSize>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include <QtDebug>

#include "automation/qvx_outputtarget.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// A key (or section name): letters, digits, "_", "-" and "." as they are,
// "/" as "\", other characters as %XX or %UXXXX.
void vAppendKey(const QString &sKey, QByteArray &roOut)
{
    for (const QChar c : sKey) {
        const uint ch = c.unicode();
        if (ch == '/') {
            roOut += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            roOut += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            roOut += '%';
            roOut += kHexDigits[ch / 16];
            roOut += kHexDigits[ch % 16];
        } else {
            roOut += "%U";
            for (int lShift = 12; lShift >= 0; lShift -= 4)
                roOut += kHexDigits[(ch >> lShift) & 0xF];
        }
    }
}

bool bIsHexDigit(uint ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// A value text: control characters and everything from 0x7F on as
// backslash escapes (a hex digit right after a \x or \0 escape is escaped
// too, so that it is not read as part of it); quoted when it holds ";",
// "," or "=", or begins or ends with a space.
void vAppendString(const QString &s, QByteArray &roOut)
{
    bool bQuotes = false;
    bool bEscapeHexDigit = false;
    const int lStart = roOut.size();
    for (const QChar c : s) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            bQuotes = true;
        if (bEscapeHexDigit && bIsHexDigit(ch)) {
            roOut += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        bEscapeHexDigit = false;
        switch (ch) {
        case 0:
            roOut += "\\0";
            bEscapeHexDigit = true;
            break;
        case '\a': roOut += "\\a"; break;
        case '\b': roOut += "\\b"; break;
        case '\f': roOut += "\\f"; break;
        case '\n': roOut += "\\n"; break;
        case '\r': roOut += "\\r"; break;
        case '\t': roOut += "\\t"; break;
        case '\v': roOut += "\\v"; break;
        case '"':
        case '\\':
            roOut += '\\';
            roOut += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                roOut += "\\x" + QByteArray::number(ch, 16);
                bEscapeHexDigit = true;
            } else {
                roOut += static_cast<char>(ch);
            }
        }
    }
    if (bQuotes || (lStart < roOut.size() && (roOut.at(lStart) == ' ' || roOut.at(roOut.size() - 1) == ' '))) {
        roOut.insert(lStart, '"');
        roOut += '"';
    }
}

// A value as the library spells it before escaping: texts and numbers as
// they read, a few types in a short form of their own, every other type
// as its data-stream form.
QString sValueText(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray oBytes = v.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(oBytes.constData(), oBytes.size()) + QLatin1Char(')');
    }
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.contains(QChar::Null))
            return QLatin1String("@String(") + s + QLatin1Char(')');
        if (s.startsWith(QLatin1Char('@')))
            return QLatin1Char('@') + s;
        return s;
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence:
        return v.toString();
    case QMetaType::QRect: {
        const QRect o = v.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(o.x()).arg(o.y()).arg(o.width()).arg(o.height());
    }
    case QMetaType::QSize: {
        const QSize o = v.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(o.width()).arg(o.height());
    }
    case QMetaType::QPoint: {
        const QPoint o = v.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(o.x()).arg(o.y());
    }
    default: {
        QByteArray oBytes;
        {
            QDataStream oStream(&oBytes, QIODevice::WriteOnly);
            oStream.setVersion(QDataStream::Qt_4_0);
            oStream << v;
        }
        return QLatin1String("@Variant(") + QLatin1String(oBytes.constData(), oBytes.size()) + QLatin1Char(')');
    }
    }
}

void vAppendValue(const QVariant &v, QByteArray &roOut)
{
    // Lists as their elements' texts with ", " between; a variant list of
    // one element would read back as that element, so it goes whole in its
    // data-stream form (a string list of one stays a plain text).
    const int lType = v.userType();
    if (lType == QMetaType::QStringList || (lType == QMetaType::QVariantList && v.toList().size() != 1)) {
        const QVariantList oList = v.toList();
        if (oList.isEmpty())
            roOut += "@Invalid()";
        for (int i = 0; i < oList.size(); ++i) {
            if (i != 0)
                roOut += ", ";
            vAppendString(sValueText(oList.at(i)), roOut);
        }
        return;
    }
    vAppendString(sValueText(v), roOut);
}

bool bIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next logical line of an INI text from riPos on, [riStart, riEnd),
// with the position of its first unquoted "=" (or -1): leading white space
// and blank lines are skipped, a line break inside quotes or after a
// backslash continues the line, a ";" at the start of a line makes it a
// comment and an unquoted one later ends the line. False at the end.
bool bNextIniLine(const QByteArray &abText, int &riPos, int &riStart, int &riEnd, int &riEquals)
{
    const int lSize = abText.size();
    bool bQuoted = false;
    riEquals = -1;
    int lStart = riPos;
    while (lStart < lSize && bIniSpace(abText.at(lStart)))
        ++lStart;
    int i = lStart;
    while (i < lSize) {
        const char c = abText.at(i++);
        if (c == '=') {
            if (!bQuoted && riEquals < 0)
                riEquals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == lStart + 1) {
                ++lStart;
            } else if (!bQuoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < lSize) {
                const char cNext = abText.at(i++);
                if (i < lSize) {
                    const char cAfter = abText.at(i);
                    if ((cNext == '\n' && cAfter == '\r') || (cNext == '\r' && cAfter == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            bQuoted = !bQuoted;
        } else if (c == ';') {
            if (i == lStart + 1) {
                while (i < lSize && abText.at(i) != '\n' && abText.at(i) != '\r')
                    ++i;
                while (i < lSize && bIniSpace(abText.at(i)))
                    ++i;
                lStart = i;
            } else if (!bQuoted) {
                --i;
                break;
            }
        }
    }
    riPos = i;
    riStart = lStart;
    riEnd = i;
    return riEnd > riStart;
}

}  // namespace

namespace QVX_SettingsFileText {

bool bIniTextSound(const QByteArray &abText)
{
    // A byte order mark is no white space to the library: a head after
    // one is a line without "=".
    int lPos = 0;
    int lStart = 0;
    int lEnd = 0;
    int lEquals = -1;
    while (bNextIniLine(abText, lPos, lStart, lEnd, lEquals)) {
        const char cFirst = abText.at(lStart);
        if (cFirst == '[') {
            const int lClose = abText.indexOf(']', lStart);
            if (lClose < 0 || lClose >= lEnd)
                return false;
        } else if (lEquals < 0 && cFirst != ';') {
            return false;
        }
    }
    return true;
}

QByteArray oIniText(const QSettings &roFile)
{
    // Section: the key up to its first "/"; sections and their keys in
    // the order of their texts.
    QMap<QString, QMap<QString, QVariant>> oSections;
    for (const QString &rsKey : roFile.allKeys()) {
        const int lSlash = rsKey.indexOf(QLatin1Char('/'));
        oSections[lSlash < 0 ? QString() : rsKey.left(lSlash)].insert(lSlash < 0 ? rsKey : rsKey.mid(lSlash + 1),
                                                                       roFile.value(rsKey));
    }
    QByteArray oText;
    for (auto itSection = oSections.cbegin(); itSection != oSections.cend(); ++itSection) {
        QByteArray oHead;
        vAppendKey(itSection.key(), oHead);
        if (oHead.isEmpty())
            oHead = "[General]";
        else if (qstricmp(oHead.constData(), "general") == 0)
            oHead = "[%General]";
        else
            oHead = '[' + oHead + ']';
        if (itSection != oSections.cbegin())
            oText += '\n';
        oText += oHead + '\n';
        const QMap<QString, QVariant> &roKeys = itSection.value();
        for (auto itKey = roKeys.cbegin(); itKey != roKeys.cend(); ++itKey) {
            vAppendKey(itKey.key(), oText);
            oText += '=';
            vAppendValue(itKey.value(), oText);
            oText += '\n';
        }
    }
    return oText;
}

bool bWriteWithoutDiskSync(QSettings &roFile)
{
    const QByteArray oText = oIniText(roFile);
    QFile oOut(roFile.fileName());
    bool bOk = oOut.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && oOut.write(oText) == oText.size() && oOut.flush();
    oOut.close();
    bOk = bOk && oOut.error() == QFileDevice::NoError;
    // The object found its file empty: with its pending keys cleared it
    // has nothing to write, and its next sync only reads the file.
    roFile.clear();
    roFile.sync();
    return bOk;
}

QString sTemporaryPattern(const QString &sTarget)
{
    const QFileInfo oTarget(sTarget);
    return oTarget.absolutePath() + QStringLiteral("/.") + oTarget.fileName() + QStringLiteral(".XXXXXX");
}

int lRemoveStaleTemporaries(const QString &sTarget)
{
    const QFileInfo oTarget(sTarget);
    if (oTarget.fileName().isEmpty())
        return 0;
    // ".<name>." and the six letters or digits QTemporaryFile puts in.
    const QRegularExpression oPattern(QStringLiteral("^\\.") + QRegularExpression::escape(oTarget.fileName())
                                      + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDateTime oBefore = QDateTime::currentDateTime().addSecs(-60);
    int lRemoved = 0;
    const QFileInfoList loFiles =
        QDir(oTarget.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &roFile : loFiles) {
        if (!oPattern.match(roFile.fileName()).hasMatch() || roFile.lastModified() >= oBefore)
            continue;
        if (QFile::remove(roFile.absoluteFilePath())) {
            qInfo().noquote() << "Removed" << roFile.absoluteFilePath() << "that an unfinished save left";
            ++lRemoved;
        }
    }
    return lRemoved;
}

bool bDiskFull(const QString &sFolder, qint64 llNeeded)
{
    const QStorageInfo oStorage(sFolder);
    return oStorage.isValid() && oStorage.bytesAvailable() < llNeeded;
}

QString sWriteFailureCause(const QString &sPath)
{
    const QFileInfo oFile(sPath);
    const QString sFolder = oFile.absolutePath();
    const QFileInfo oFolder(sFolder);
    const auto tr = [](const char *pszText) { return QCoreApplication::translate("QVX_SettingsFileText", pszText); };
    if (!oFolder.isDir())
        return tr("The folder %1 does not exist.").arg(QDir::toNativeSeparators(sFolder));
    // A settings file is a few kilobytes; less room than that is a full disk.
    if (bDiskFull(sFolder, 64 * 1024))
        return tr("No space is left on the device.");
    if (!oFolder.isWritable())
        return tr("The folder %1 cannot be written to.").arg(QDir::toNativeSeparators(sFolder));
    if (oFile.exists() && (oFile.isDir() || !oFile.isWritable()))
        return tr("The file cannot be written to.");
    return tr("The file could not be written completely.");
}

bool bHoldsAllKeys(const QSettings &roFile)
{
    QFile oText(roFile.fileName());
    if (!oText.open(QIODevice::ReadOnly))
        return false;
    const QByteArray oBytes = oText.readAll();
    if (oText.error() != QFile::NoError || (!oBytes.isEmpty() && !oBytes.endsWith('\n')))
        return false;
    int lKeyLines = 0;
    for (const QByteArray &oLine : oBytes.split('\n')) {
        const QByteArray oTrimmed = oLine.trimmed();
        if (!oTrimmed.isEmpty() && !oTrimmed.startsWith('[') && !oTrimmed.startsWith(';'))
            ++lKeyLines;
    }
    return lKeyLines == roFile.allKeys().size();
}

QString sFileToWrite(const QString &sNamed)
{
    const QVX_OutputTarget oTarget(sNamed);
    const QString sScratch = oTarget.bRefused() ? QDir::tempPath() + QStringLiteral("/refused")
                                                : oTarget.sScratchPath();
    // Left-overs are looked for beside the user's file, never among the
    // shared temporary files.
    if (!oTarget.bDevice() && !oTarget.bRefused())
        lRemoveStaleTemporaries(sScratch);
    QTemporaryFile oNew(sTemporaryPattern(sScratch));
    oNew.setAutoRemove(false);
    // Without one, a folder: the settings object can neither read nor write
    // it, and sPutInPlace tells why.
    const QString sFolder = QFileInfo(sScratch).absolutePath() + QLatin1Char('/');
    if (!oNew.open())
        return sFolder;
    if (oTarget.bExists()) {
        // A copy cut short would lose the keys the writer leaves alone.
        QFile oOld(oTarget.sPath());
        const QByteArray abOld = oOld.open(QIODevice::ReadOnly) ? oOld.readAll() : QByteArray();
        if (oOld.error() != QFileDevice::NoError || oNew.write(abOld) != abOld.size() || !oNew.flush()) {
            oNew.remove();
            return sFolder;
        }
    }
    return oNew.fileName();
}

QString sPutInPlace(const QSettings &roFile, const QString &sNamed)
{
    const QVX_OutputTarget oTarget(sNamed);
    const QString sWritten = roFile.fileName();
    const bool bNew = QFileInfo(sWritten).isFile();
    QString sCause;
    if (oTarget.bRefused()) {
        sCause = oTarget.sRefusal();
    } else if (!bNew || roFile.status() != QSettings::NoError || !bHoldsAllKeys(roFile)) {
        sCause = sWriteFailureCause(bNew ? sWritten : oTarget.sScratchPath());
    } else {
        // Others who read the file read its successor as before.
        const QFile::Permissions oPermissions =
            oTarget.bExists() ? QFile::permissions(oTarget.sPath())
                              : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                 | QFile::ReadGroup | QFile::ReadOther);
        if (!oTarget.bDevice() && !QFile::setPermissions(sWritten, oPermissions))
            sCause = sWriteFailureCause(oTarget.sPath());
        else
            oTarget.bPlace(sWritten, &sCause);
    }
    if (bNew && QFileInfo(sWritten).isFile())
        QFile::remove(sWritten);
    return sCause;
}

}  // namespace QVX_SettingsFileText
