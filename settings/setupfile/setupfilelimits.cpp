// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupfilelimits.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <QtDebug>

#include <cstring>

namespace {

// The read under way (GUI thread only).
QVX_SetupFileLimits::BadCount g_oBadCount;

}  // namespace

uint32_t QVX_SetupFileLimits::dwCapCount(qint64 llCount, uint32_t dwCap, const QString& sWhat)
{
    if (llCount >= 0 && llCount <= static_cast<qint64>(dwCap))
        return static_cast<uint32_t>(llCount);
    qWarning().noquote() << "Setup file:" << sWhat << "has the count" << llCount << "outside 0 ..." << dwCap
                         << "- the file is refused";
    if (!g_oBadCount.bFound()) {
        g_oBadCount.sKey = sWhat;
        g_oBadCount.llValue = llCount;
        g_oBadCount.dwCap = dwCap;
    }
    return llCount < 0 ? 0 : dwCap;
}

void QVX_SetupFileLimits::vStartRead()
{
    g_oBadCount = BadCount();
}

QVX_SetupFileLimits::BadCount QVX_SetupFileLimits::oBadCount()
{
    return g_oBadCount;
}

namespace {

// Where the file's text has a tagged value, the check's own copy has a byte
// array that starts with this mark: the settings library then hands the
// value's bytes over as it would have decoded them, without decoding them.
const QByteArray kTag("@Variant(");
const QByteArray kAsBytes("@ByteArray(QVX-tagged-value:");

uint32_t dwBigEndian(const QByteArray& ba, int lAt)
{
    if (lAt + 4 > ba.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(ba.constData() + lAt);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Kinds of tagged values that read a fixed or chunked amount, by the type
// numbers the settings library's stream form uses (those of its first
// stream version): bool, int, uint, long long, unsigned long long, double,
// char, text, byte array, date, time, date-time, address, rectangles,
// sizes, points, font, colour, float.
bool bFixedKind(uint32_t dwType)
{
    static const uint32_t adw[] = {1, 2, 3, 4, 5, 6, 7, 10, 12, 14, 15, 16, 17, 19, 20, 21, 22, 25, 26, 64, 67, 135};
    return std::find(std::begin(adw), std::end(adw), dwType) != std::end(adw);
}

// A colour (type 67) in the stream form the settings library reads (that
// of its first stream version, without a null flag): after the type word
// the colour-model byte (0 invalid, 1 RGB, 2 HSV, 3 CMYK, 4 HSL, 5 extended
// RGB) and five 16-bit words. A model byte beyond them would be taken as a
// model the library does not have, and cut data leaves the model unset.
constexpr uint32_t kColour = 67;
constexpr int kColourBytes = 4 + 1 + 5 * 2;

bool bWholeColour(const QByteArray& baStream)
{
    return baStream.size() >= kColourBytes && static_cast<unsigned char>(baStream.at(4)) <= 5;
}

// Why the bytes a tagged value decodes from are refused; empty when not.
QString sRefused(const QByteArray& baStream)
{
    static const QByteArray baPng("\x89PNG\r\n\x1a\n", 8);
    constexpr uint32_t kPixmap = 65, kImage = 70, kBitmap = 73;
    if (baStream.size() < 4)
        return QString();  // nothing the library could decode
    const uint32_t dwType = dwBigEndian(baStream, 0);
    if (dwType == kPixmap || dwType == kImage || dwType == kBitmap) {
        // A null picture (marker 0), or a PNG whose header is within bounds.
        if (baStream.size() >= 8 && dwBigEndian(baStream, 4) == 0)
            return QString();
        if (baStream.size() < 32 || baStream.mid(8, 8) != baPng || baStream.mid(20, 4) != "IHDR")
            return QStringLiteral("a picture that is not a PNG image");
        if (dwBigEndian(baStream, 24) > static_cast<uint32_t>(QVX_SetupFileLimits::kMaxPictureSide)
            || dwBigEndian(baStream, 28) > static_cast<uint32_t>(QVX_SetupFileLimits::kMaxPictureSide))
            return QStringLiteral("a picture of %1 x %2 pixels").arg(dwBigEndian(baStream, 24)).arg(dwBigEndian(baStream, 28));
        return QString();
    }
    if (!bFixedKind(dwType))
        return QStringLiteral("a value of kind %1").arg(dwType);
    if (dwType == kColour && !bWholeColour(baStream))
        return QStringLiteral("a colour of an unknown spec or with cut data");
    return QString();
}

// The value of an escape the library reads by its digits (a hexadecimal
// or octal run, as long as it goes), in the library's 16-bit character;
// -1 for any other escape.
int lEscapedCode(const QByteArray& ba, int lAt)
{
    if (lAt + 1 >= ba.size())
        return -1;
    const char e = ba.at(lAt + 1);
    uint32_t u = 0;
    int i = lAt + 2;
    if (e == 'x') {
        if (i >= ba.size() || !std::isxdigit(static_cast<unsigned char>(ba.at(i))))
            return -1;
        for (; i < ba.size() && std::isxdigit(static_cast<unsigned char>(ba.at(i))); ++i)
            u = (u << 4) + static_cast<uint32_t>(QByteArray(1, ba.at(i)).toUInt(nullptr, 16));
    } else if (e >= '0' && e <= '7') {
        for (i = lAt + 1; i < ba.size() && ba.at(i) >= '0' && ba.at(i) <= '7'; ++i)
            u = (u << 3) + static_cast<uint32_t>(ba.at(i) - '0');
    } else {
        return -1;
    }
    return static_cast<int>(u & 0xFFFF);
}

// A tagged value whose tag the text spells with escapes, quotes or a
// continued line ("\x40Variant(", "@Var\x69ant(", "@Var""iant("): the
// library reads it as a tag all the same, and the check's copy would not
// find it. This program never writes one; such a file is refused. Looked
// for where a value or a list item starts ("=", "," or a quote before it,
// the blanks and tabs the library skips between).
bool bSpelledTag(const QByteArray& ba)
{
    for (int i = 0; i < ba.size(); ++i) {
        const char c = ba.at(i);
        if (c != '@' && c != '\\')
            continue;
        int lBefore = i - 1;
        while (lBefore >= 0 && (ba.at(lBefore) == ' ' || ba.at(lBefore) == '\t'))
            --lBefore;
        if (lBefore < 0 || !(ba.at(lBefore) == '=' || ba.at(lBefore) == ',' || ba.at(lBefore) == '"'))
            continue;
        if (c == '\\') {
            if (lEscapedCode(ba, i) == '@')
                return true;
            continue;
        }
        int j = i + 1;
        while (j < ba.size() && std::isalpha(static_cast<unsigned char>(ba.at(j))))
            ++j;
        if (j > i + 1 && j < ba.size() && (ba.at(j) == '\\' || ba.at(j) == '"'))
            return true;
    }
    return false;
}

// Every byte array of a value the library read (a list item by item).
void vTaggedStreams(const QVariant& roValue, QList<QByteArray>& rlbaOut)
{
    const QByteArray baMark = kAsBytes.mid(11);
    if (roValue.type() == QVariant::ByteArray) {
        const QByteArray ba = roValue.toByteArray();
        // The stream the library decodes holds the closing parenthesis too.
        if (ba.startsWith(baMark))
            rlbaOut.append(ba.mid(baMark.size()) + ')');
    } else if (roValue.type() == QVariant::List) {
        for (const QVariant& roItem : roValue.toList())
            vTaggedStreams(roItem, rlbaOut);
    }
}

}  // namespace

bool QVX_SetupFileLimits::bSafeTaggedValues(const QByteArray& baText, const QString& sWhat, const char* pszCodec)
{
    auto bRefuse = [&sWhat](const QString& sWhy) {
        qWarning().noquote() << "Setup file" << sWhat << "holds" << sWhy << "- not read";
        return false;
    };
    // Every tag holds a "@", written as it is or as an escape.
    if (!baText.contains('@') && !baText.contains('\\'))
        return true;
    if (bSpelledTag(baText))
        return bRefuse(QStringLiteral("a tagged value spelled with escapes"));
    // The library's own reading of every tagged value, on a copy in which
    // each one is a byte array: the bytes are those it would decode, with
    // its own escapes, quotes, lists and text codec.
    QByteArray baCopy(baText);
    baCopy.replace(kTag, kAsBytes);
    QTemporaryFile oCopy;
    if (!oCopy.open() || oCopy.write(baCopy) != baCopy.size() || !oCopy.flush())
        return bRefuse(QStringLiteral("values that could not be checked (no room for a copy)"));
    QSettings oRead(oCopy.fileName(), QSettings::IniFormat);
    if (pszCodec)
        oRead.setIniCodec(pszCodec);
    QList<QByteArray> lbaStreams;
    for (const QString& sKey : oRead.allKeys()) {
        lbaStreams.clear();
        vTaggedStreams(oRead.value(sKey), lbaStreams);
        for (const QByteArray& baStream : lbaStreams) {
            const QString sWhy = sRefused(baStream);
            if (!sWhy.isEmpty())
                return bRefuse(sWhy + QStringLiteral(" (key %1)").arg(sKey));
        }
    }
    return true;
}

bool QVX_SetupFileLimits::bSafeTaggedValues(const QString& sPath, const QByteArray& baCodec)
{
    QFile oFile(sPath);
    if (oFile.size() > kMaxFileBytes || !oFile.open(QIODevice::ReadOnly))
        return false;
    return bSafeTaggedValues(oFile.readAll(), sPath, baCodec.isEmpty() ? nullptr : baCodec.constData());
}
