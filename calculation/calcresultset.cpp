// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/calcresultset.h"

namespace {

// Keeps a named tree of calculation results and turns its entries into display text. Entries stay
// in the order they were added, and the three text getters pick from them by kind, formatting
// through the shared helpers above the class code. Each set owns its children, which are keyed by
// name, so adding, removing, cloning and destroying all work on whole subtrees.
QString sIdentifierOf(const QString& sName)
{
    QString sIdentifier;
    for (const QChar c : sName)
    {
        if (c != QLatin1Char('.') && c != QLatin1Char(':') && !c.isSpace())
            sIdentifier += c;
    }
    return sIdentifier;
}

bool bHasValue(const CalcResultEntry& roEntry)
{
    // Empty strings and lists count as no value too, but a number 0 is a value and is shown.
    if (!roEntry.oValue.isValid() || roEntry.oValue.isNull())
        return false;
    if (roEntry.oValue.type() == QVariant::String)
        return !roEntry.oValue.toString().isEmpty();
    if (roEntry.oValue.type() == QVariant::List)
        return !roEntry.oValue.toList().isEmpty();
    return true;
}

QString sNumber(double dValue, int32_t lPrecision)
{
    // Fixed notation; a negative precision counts as 0. 1.5 with precision 2 gives "1.50".
    return QString::number(dValue, 'f', qMax(0, lPrecision));
}

// " (a unit, b unit)": the numbers of a pair, joined by ", ". A list of
// another length shows all its numbers the same way.
QString sPairText(const CalcResultEntry& roEntry)
{
    QStringList lsParts;
    for (const QVariant& oNumber : roEntry.oValue.toList())
        lsParts << sNumber(oNumber.toDouble(), roEntry.lPrecision) + roEntry.sUnitText;
    return QStringLiteral(" (") + lsParts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString sValueText(const CalcResultEntry& roEntry)
{
    QString sText;
    // Without a value the unit text still appears. No space is put before the unit, so it must
    // bring its own: 2.5, precision 1 and " V" give " 2.5 V".
    if (bHasValue(roEntry))
        sText += QLatin1Char(' ') + sNumber(roEntry.oValue.toDouble(), roEntry.lPrecision);
    return sText + roEntry.sUnitText;
}

}  // namespace

// The identifier is the name without dots, colons and white space: "Ch 1.Max" becomes "Ch1Max".
CalcResultSet::CalcResultSet(const QString& sName) : m_sName(sName), m_sIdentifier(sIdentifierOf(sName)) {}

CalcResultSet::~CalcResultSet()
{
    qDeleteAll(m_mapChildren);
}

void CalcResultSet::vAddResult(int32_t lKind, const QString& sName, const QVariant& oValue, const QString& sUnit,
                               int32_t lPrecision, double dPosX1, double dPosX2)
{
    CalcResultEntry oEntry;
    oEntry.lKind = lKind;
    oEntry.sName = sName;
    oEntry.sUnitText = sUnit;
    oEntry.oValue = oValue;
    oEntry.lPrecision = lPrecision;
    oEntry.dPosX1 = dPosX1;
    oEntry.dPosX2 = dPosX2;
    loEntries.append(oEntry);
}

CalcResultSet* CalcResultSet::poGetChild(const QString& sName) const
{
    return m_mapChildren.value(sName, nullptr);
}

CalcResultSet* CalcResultSet::poGetChildAt(int iIndex) const
{
    if (iIndex < 0 || iIndex >= m_mapChildren.size())
        return nullptr;
    // The index follows the map's iteration order, not the order in which children were added.
    return (m_mapChildren.cbegin() + iIndex).value();
}

// Takes ownership of the child and replaces one of the same name; null is ignored.
void CalcResultSet::vAddChild(CalcResultSet* poChild)
{
    if (!poChild)
        return;
    CalcResultSet* poOld = m_mapChildren.value(poChild->sGetName(), nullptr);
    m_mapChildren.insert(poChild->sGetName(), poChild);
    // Adding the same object again must not delete it, as the map still points to it.
    if (poOld != poChild)
        delete poOld;
}

void CalcResultSet::vRemoveChild(const QString& sName)
{
    // take() yields null for an unknown name, and deleting null does nothing.
    delete m_mapChildren.take(sName);
}

// Deep copy: children are cloned recursively, and the caller owns the result.
CalcResultSet* CalcResultSet::poClone() const
{
    auto* poCopy = new CalcResultSet(m_sName);
    poCopy->dwViewFlags = dwViewFlags;
    poCopy->loEntries = loEntries;
    for (auto it = m_mapChildren.cbegin(); it != m_mapChildren.cend(); ++it)
        poCopy->m_mapChildren.insert(it.key(), it.value()->poClone());
    return poCopy;
}

// Children are matched by name at each level; one without a counterpart in roShown keeps its
// flags.
void CalcResultSet::vTakeViewFlags(const CalcResultSet& roShown)
{
    dwViewFlags = roShown.dwViewFlags;
    for (auto it = m_mapChildren.begin(); it != m_mapChildren.end(); ++it)
        if (const CalcResultSet* poShown = roShown.poGetChild(it.key()))
            it.value()->vTakeViewFlags(*poShown);
}

QString CalcResultSet::sGetValuesText() const
{
    QString sText;
    for (const CalcResultEntry& roEntry : loEntries)
    {
        if (roEntry.lKind == CalcResultEntry::kMainValue)
            sText += sValueText(roEntry);
    }
    return sText;
}

QString CalcResultSet::sGetResultsText() const
{
    QString sText;
    for (const CalcResultEntry& roEntry : loEntries)
    {
        sText += roEntry.sName;
        if (roEntry.lKind == CalcResultEntry::kValuePair)
        {
            // A pair without a value adds just its name, while other kinds still add their unit.
            if (bHasValue(roEntry))
                sText += sPairText(roEntry);
        }
        else
        {
            sText += sValueText(roEntry);
        }
    }
    return sText;
}

QString CalcResultSet::sGetExtraValuesText() const
{
    QString sText;
    for (const CalcResultEntry& roEntry : loEntries)
    {
        if (roEntry.lKind == CalcResultEntry::kExtraValue)
            sText += sValueText(roEntry);
        else if (roEntry.lKind == CalcResultEntry::kValuePair && bHasValue(roEntry))
            sText += sPairText(roEntry);
    }
    return sText;
}
