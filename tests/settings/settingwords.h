// SPDX-License-Identifier: GPL-3.0-or-later
// Word-by-word comparison of an engine record with one filled by hand. The
// expected record is built by word position, so a field written to the
// wrong place shows up as the first differing word.
#pragma once

#include <QString>
#include <QtTest>
#include <cstdint>
#include <cstring>

// A record whose every byte is 0xA5, so words a writer leaves alone stay
// recognisable.
template <typename T>
T tSentinelRecord()
{
    T st;
    std::memset(&st, 0xA5, sizeof(T));
    return st;
}

// Word view of a record, for filling the expected record by position.
template <typename T>
uint32_t* pdwWords(T& st)
{
    static_assert(sizeof(T) % 4 == 0, "records are whole words");
    return reinterpret_cast<uint32_t*>(&st);
}

template <typename T>
QString sFirstWordDiff(const T& stGot, const T& stWant)
{
    static_assert(sizeof(T) % 4 == 0, "records are whole words");
    uint32_t adwGot[sizeof(T) / 4];
    uint32_t adwWant[sizeof(T) / 4];
    std::memcpy(adwGot, &stGot, sizeof(T));
    std::memcpy(adwWant, &stWant, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 4; ++i) {
        if (adwGot[i] != adwWant[i])
            return QStringLiteral("word %1: got 0x%2, want 0x%3")
                .arg(i)
                .arg(adwGot[i], 8, 16, QLatin1Char('0'))
                .arg(adwWant[i], 8, 16, QLatin1Char('0'));
    }
    return QString();
}

#define QVX_COMPARE_WORDS(got, want)                          \
    do {                                                      \
        const QString sDiff_ = sFirstWordDiff((got), (want)); \
        QVERIFY2(sDiff_.isEmpty(), qPrintable(sDiff_));       \
    } while (0)
