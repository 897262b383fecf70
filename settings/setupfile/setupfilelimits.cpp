// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupfilelimits.h"

#include <QFile>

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

// The first bytes of a tagged value, undoing the file's escapes the way the
// settings library reads them: up to lWanted bytes, fewer where the value
// ends (a line end outside quotes, or an unquoted "," or ";").
QByteArray baValueHead(const QByteArray& ba, int lFrom, int lWanted, bool bQuoted)
{
    QByteArray baOut;
    int i = lFrom;
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < ba.size() && baOut.size() < lWanted) {
        const char c = ba.at(i++);
        if (c == '"') {
            bQuoted = !bQuoted;
        } else if (c == '\\') {
            if (i >= ba.size())
                break;
            const char e = ba.at(i++);
            if (e == 'x') {
                uint32_t u = 0;
                while (i < ba.size() && isHex(ba.at(i)))
                    u = (u << 4) + static_cast<uint32_t>(QByteArray(1, ba.at(i++)).toUInt(nullptr, 16));
                u &= 0xFFFF;
                baOut.append(u > 0xFF ? '?' : static_cast<char>(u));
            } else if (e >= '0' && e <= '7') {
                uint32_t u = static_cast<uint32_t>(e - '0');
                while (i < ba.size() && ba.at(i) >= '0' && ba.at(i) <= '7')
                    u = (u << 3) + static_cast<uint32_t>(ba.at(i++) - '0');
                u &= 0xFFFF;
                baOut.append(u > 0xFF ? '?' : static_cast<char>(u));
            } else if (e == '\n' || e == '\r') {
                if (e == '\r' && i < ba.size() && ba.at(i) == '\n')
                    ++i;  // a continued line
            } else {
                const char* pszFrom = "abfnrtv";
                const char* pszTo = "\a\b\f\n\r\t\v";
                const char* p = std::strchr(pszFrom, e);
                baOut.append(p ? pszTo[p - pszFrom] : e);
            }
        } else if (c == '\n' || c == '\r' || (!bQuoted && (c == ',' || c == ';'))) {
            break;
        } else {
            baOut.append(c);
        }
    }
    return baOut;
}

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

bool bWholeColour(const QByteArray& baHead)
{
    return baHead.size() >= kColourBytes && static_cast<unsigned char>(baHead.at(4)) <= 5;
}

}  // namespace

bool QVX_SetupFileLimits::bSafeTaggedValues(const QByteArray& baText, const QString& sWhat)
{
    static const QByteArray baTag("@Variant(");
    static const QByteArray baPng("\x89PNG\r\n\x1a\n", 8);
    constexpr uint32_t kPixmap = 65, kImage = 70, kBitmap = 73;
    for (int i = baText.indexOf(baTag); i >= 0; i = baText.indexOf(baTag, i + baTag.size())) {
        // A tagged value starts a value or a list item ("=", "," or an
        // opening quote before it, the blanks and tabs the library skips
        // between); anywhere else the tag is part of a text ("@@Variant(",
        // "@String(@Variant(").
        int lBefore = i - 1;
        while (lBefore >= 0 && (baText.at(lBefore) == ' ' || baText.at(lBefore) == '\t'))
            --lBefore;
        if (lBefore < 0 || !(baText.at(lBefore) == '=' || baText.at(lBefore) == ',' || baText.at(lBefore) == '"'))
            continue;
        // Inside quotes when the line so far holds an odd number of quotes
        // that are not escaped.
        bool bQuoted = false;
        for (int j = baText.lastIndexOf('\n', i) + 1; j < i; ++j) {
            if (baText.at(j) == '\\')
                ++j;
            else if (baText.at(j) == '"')
                bQuoted = !bQuoted;
        }
        const QByteArray baHead = baValueHead(baText, i + baTag.size(), 32, bQuoted);
        if (baHead.size() < 4)
            continue;  // nothing the library could decode
        const uint32_t dwType = dwBigEndian(baHead, 0);
        QString sWhy;
        if (dwType == kPixmap || dwType == kImage || dwType == kBitmap) {
            // A null picture (marker 0), or a PNG whose header is within bounds.
            if (baHead.size() >= 8 && dwBigEndian(baHead, 4) == 0)
                continue;
            if (baHead.size() < 32 || baHead.mid(8, 8) != baPng || baHead.mid(20, 4) != "IHDR")
                sWhy = QStringLiteral("a picture that is not a PNG image");
            else if (dwBigEndian(baHead, 24) > static_cast<uint32_t>(kMaxPictureSide)
                     || dwBigEndian(baHead, 28) > static_cast<uint32_t>(kMaxPictureSide))
                sWhy = QStringLiteral("a picture of %1 x %2 pixels").arg(dwBigEndian(baHead, 24)).arg(dwBigEndian(baHead, 28));
        } else if (!bFixedKind(dwType)) {
            sWhy = QStringLiteral("a value of kind %1").arg(dwType);
        } else if (dwType == kColour && !bWholeColour(baHead)) {
            sWhy = QStringLiteral("a colour of an unknown spec or with cut data");
        }
        if (!sWhy.isEmpty()) {
            qWarning().noquote() << "Setup file" << sWhat << "holds" << sWhy << "in line"
                                 << baText.left(i).count('\n') + 1 << "- not read";
            return false;
        }
    }
    return true;
}

bool QVX_SetupFileLimits::bSafeTaggedValues(const QString& sPath)
{
    QFile oFile(sPath);
    if (oFile.size() > kMaxFileBytes || !oFile.open(QIODevice::ReadOnly))
        return false;
    return bSafeTaggedValues(oFile.readAll(), sPath);
}
