// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <limits>

// One result of a calculation: a label, a value (empty, a number, or for a
// value pair a list of two numbers), the unit text appended to it and the
// decimals it is shown with, and the x positions it refers to.
struct CalcResultEntry
{
    // Kinds.
    static constexpr int32_t kMainValue = 0;
    static constexpr int32_t kExtraValue = 1;
    static constexpr int32_t kValuePair = 2;
    // An x position meaning "none".
    static constexpr double kNoPosition = std::numeric_limits<double>::max();

    int32_t lKind = kMainValue;
    QString sName;      // label written before the value ("Minimum:\t", " @ ")
    QString sUnitText;  // appended after the number; callers give the leading blank
    QVariant oValue;
    int32_t lPrecision = 0;
    double dPosX1 = kNoPosition;
    double dPosX2 = kNoPosition;
};

// A named tree of calculation results: entries in insertion order and child
// sets by name (ordered as strings compare code unit by code unit, so "Max"
// comes before "Min" and upper case before lower case). A set owns its
// children. No lock: a set belongs to one thread, a running job's working
// record or the copy a channel shows on the GUI thread (poClone hands one
// over).
class CalcResultSet
{
public:
    // View bits kept by the information tree.
    static constexpr uint32_t kViewExpanded = 0x1;
    static constexpr uint32_t kViewHidden = 0x2;

    explicit CalcResultSet(const QString& sName);
    ~CalcResultSet();
    CalcResultSet(const CalcResultSet&) = delete;
    CalcResultSet& operator=(const CalcResultSet&) = delete;

    void vAddResult(int32_t lKind, const QString& sName, const QVariant& oValue, const QString& sUnit,
                    int32_t lPrecision, double dPosX1 = CalcResultEntry::kNoPosition,
                    double dPosX2 = CalcResultEntry::kNoPosition);

    CalcResultSet* poGetChild(const QString& sName) const;
    // The child at the index in name order; null outside.
    CalcResultSet* poGetChildAt(int iIndex) const;
    int iGetNumChildren() const { return m_mapChildren.size(); }
    // Takes the child over under its own name; a child of that name that
    // was there before is deleted.
    void vAddChild(CalcResultSet* poChild);
    // Deletes the child of that name, if any.
    void vRemoveChild(const QString& sName);
    // A deep copy: entries, view bits and every child.
    CalcResultSet* poClone() const;
    // The view bits of this set and of every child, by name at each level,
    // taken from roShown where it has a set of that name: what the user
    // chose stays when newer values replace the set.
    void vTakeViewFlags(const CalcResultSet& roShown);

    // The main values: per main entry a blank and the number, then the unit.
    QString sGetValuesText() const;
    // One line for the information tree: every entry with its name.
    QString sGetResultsText() const;
    // The extra values and value pairs, without names.
    QString sGetExtraValuesText() const;

    const QString& sGetName() const { return m_sName; }
    // The name without ".", ":" and white space; report templates address
    // a child set by it.
    const QString& sGetIdentifier() const { return m_sIdentifier; }

    uint32_t dwViewFlags = 0;
    // Callers clear the list before refilling it.
    QList<CalcResultEntry> loEntries;

private:
    const QString m_sName;
    const QString m_sIdentifier;
    QMap<QString, CalcResultSet*> m_mapChildren;  // owned
};
