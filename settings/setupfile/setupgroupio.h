// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSettings>
#include <QString>

#include <cstdint>

// The key writer and reader every setup group uses. Each value goes out as
// the kind of number (or text, or colour) the file keeps it as and comes
// back with its own default: an absent key gives the default, a text that
// is no number 0. The value style (u, i, q, b) serves groups written and
// read by separate code; the field style lets one key table per group
// serve both directions (a template over Writer and Reader).
namespace SetupGroupIO {

// A numbered key or group name: %1 replaced by n in decimal.
QString sKey(const char* pszPattern, uint32_t n);
// A count of the file cut to [0, dwCap] (log line when cut); read as 64-bit
// so that no value wraps.
uint32_t dwReadCount(QSettings& oFile, const QString& sKey, uint32_t dwCap, uint32_t dwAbsent = 0);
// A text taken from a file: only printable characters and blanks are kept,
// then at most lMaxLength UTF-16 units (never half a character). Either
// change leaves a log line naming sWhat.
QString sCleanText(const QString& sText, int lMaxLength, const QString& sWhat);
// A column width in pixels: a value outside 0 ... kMaxColumnWidth of the
// limits is no width a user set and reads as lDefault (log line).
int32_t lReadWidth(QSettings& oFile, const QString& sKey, int32_t lDefault);

struct Writer
{
    QSettings& f;
    void u(const QString& sKey, uint32_t dw) { f.setValue(sKey, static_cast<uint>(dw)); }
    void i(const QString& sKey, int32_t l) { f.setValue(sKey, static_cast<int>(l)); }
    void q(const QString& sKey, uint64_t qw) { f.setValue(sKey, static_cast<qulonglong>(qw)); }
    void b(const QString& sKey, bool bOn) { f.setValue(sKey, bOn); }

    // The default of a field matters to the reader only; it is a template
    // here so that the value's own type alone picks the overload.
    template <typename D = int>
    void field(const QString& sKey, const uint32_t& dw, D = D())
    {
        u(sKey, dw);
    }
    template <typename D = int>
    void field(const QString& sKey, const int32_t& l, D = D())
    {
        i(sKey, l);
    }
    template <typename D = int>
    void field(const QString& sKey, const uint64_t& qw, D = D())
    {
        q(sKey, qw);
    }
    template <typename D = int>
    void field(const QString& sKey, const int64_t& ll, D = D())
    {
        f.setValue(sKey, static_cast<qlonglong>(ll));
    }
    // Sign-extended, as a plain number.
    template <typename D = int>
    void field(const QString& sKey, const int16_t& n, D = D())
    {
        i(sKey, n);
    }
    template <typename D = int>
    void field(const QString& sKey, const bool& bOn, D = D())
    {
        b(sKey, bOn);
    }
    template <typename D = int>
    void field(const QString& sKey, const double& d, D = D())
    {
        f.setValue(sKey, d);
    }
    template <typename D = int>
    void field(const QString& sKey, const QColor& o, D = D())
    {
        f.setValue(sKey, o);
    }
    template <typename D = int>
    void field(const QString& sKey, const QString& s, D = D())
    {
        f.setValue(sKey, s);
    }
};

struct Reader
{
    QSettings& f;
    uint32_t u(const QString& sKey, uint32_t dwDefault = 0) { return f.value(sKey, dwDefault).toUInt(); }
    int32_t i(const QString& sKey, int32_t lDefault = 0) { return f.value(sKey, lDefault).toInt(); }
    uint64_t q(const QString& sKey, uint64_t qwDefault = 0)
    {
        return f.value(sKey, static_cast<qulonglong>(qwDefault)).toULongLong();
    }
    bool b(const QString& sKey, bool bDefault = false) { return f.value(sKey, bDefault).toBool(); }

    void field(const QString& sKey, uint32_t& dw, uint32_t dwDefault = 0) { dw = u(sKey, dwDefault); }
    void field(const QString& sKey, int32_t& l, int32_t lDefault = 0) { l = i(sKey, lDefault); }
    void field(const QString& sKey, uint64_t& qw, uint64_t qwDefault = 0) { qw = q(sKey, qwDefault); }
    void field(const QString& sKey, int64_t& ll, int64_t llDefault = 0)
    {
        ll = f.value(sKey, static_cast<qlonglong>(llDefault)).toLongLong();
    }
    // Kept to its low 16 bits (40000 reads as -25536).
    void field(const QString& sKey, int16_t& n, int16_t nDefault = 0)
    {
        n = static_cast<int16_t>(static_cast<uint16_t>(i(sKey, nDefault) & 0xFFFF));
    }
    void field(const QString& sKey, bool& bOn, bool bDefault = false) { bOn = b(sKey, bDefault); }
    void field(const QString& sKey, double& d, double dDefault = 0.0) { d = f.value(sKey, dDefault).toDouble(); }
    // A stored colour, or anything that converts to one (a colour name or
    // "#rrggbb" text); else, and when absent, an invalid colour.
    void field(const QString& sKey, QColor& o) { o = f.value(sKey).value<QColor>(); }
    void field(const QString& sKey, QString& s, int lMaxLength)
    {
        s = sCleanText(f.value(sKey, QString()).toString(), lMaxLength, f.group() + QLatin1Char('/') + sKey);
    }
};

}  // namespace SetupGroupIO
