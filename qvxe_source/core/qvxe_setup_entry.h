// SPDX-License-Identifier: GPL-3.0-or-later
// Typed entries of the engine settings registry. Each entry describes one
// tunable value (id, key, description, default, limits) and stores it in a
// place that belongs to someone else: a process-wide value, a member of the
// engine or of the data manager. Storage outlives the entry.
//
// Threads: setters run on the thread that calls the engine interface; the
// storage is atomic, so worker and transfer threads may read it at any time.
// An entry itself has no lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "qvxe_structs.h"

// Abstract base. Owns copies of its key and description.
class QVXESetup {
public:
    // Called after a setter stored a new value; may be empty.
    using ChangeCallback = std::function<void()>;

    QVXESetup(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
              int32_t lDependsOnId, ChangeCallback pfnChanged);
    virtual ~QVXESetup();
    QVXESetup(const QVXESetup&) = delete;
    QVXESetup& operator=(const QVXESetup&) = delete;

    int32_t lGetId() const { return m_lId; }
    uint32_t dwGetFlags() const { return m_dwFlags; }
    const char* pszGetKey() const { return m_pszKey; }
    // True once a setter stored a value (text setters excepted).
    bool bIsChanged() const { return m_bChanged.load(std::memory_order_relaxed); }

    virtual void vSetChanged();
    // Runs the entry's own setter with the default: a default outside the
    // limits leaves the value unchanged.
    virtual void vSetDefault() = 0;
    // Fills the record; releases (delete[]) the key and description texts
    // the record holds first, so hand in a zeroed record.
    virtual void vGetInfo(ST_QVXE_SETUPINFO* pInfo) const;

    // Typed setters: 0, 0x40002 wrong type, 0x40003 out of range,
    // 0x40004 step not matching.
    virtual uint32_t dwSetValue(bool bValue);
    virtual uint32_t dwSetValue(int32_t lValue);
    virtual uint32_t dwSetValue(double dValue);
    virtual uint32_t dwSetValue(const char* pszValue);
    // Range and step test of a whole number without storing it.
    virtual uint32_t dwCheckRange(int32_t lValue) const;

protected:
    void vNotifyChanged() const;

private:
    ChangeCallback m_pfnChanged;
    std::atomic<bool> m_bChanged{false};
    char* m_pszKey;
    char* m_pszDescription;
    int32_t m_lId;
    uint32_t m_dwFlags;
    int32_t m_lDependsOnId;
};

class QVXESetupBool : public QVXESetup {
public:
    // Writes the default into *pbStorage.
    QVXESetupBool(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
                  bool bDefault, std::atomic<bool>* pbStorage, int32_t lDependsOnId = 0,
                  ChangeCallback pfnChanged = nullptr);

    void vSetDefault() override;
    void vGetInfo(ST_QVXE_SETUPINFO* pInfo) const override;
    uint32_t dwSetValue(bool bValue) override;
    using QVXESetup::dwSetValue;

private:
    bool m_bDefault;
    std::atomic<bool>* m_pbStorage;
};

class QVXESetupInt : public QVXESetup {
public:
    // Writes the default into *plStorage without testing it against the
    // limits. lStep 0 allows only lMin, -1 switches the step test off.
    QVXESetupInt(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
                 int32_t lDefault, std::atomic<int32_t>* plStorage, int32_t lMin, int32_t lMax,
                 int32_t lStep, int32_t lDependsOnId = 0, ChangeCallback pfnChanged = nullptr);

    int32_t lGetValue() const { return m_plStorage->load(std::memory_order_relaxed); }

    void vSetDefault() override;
    void vGetInfo(ST_QVXE_SETUPINFO* pInfo) const override;
    uint32_t dwSetValue(int32_t lValue) override;
    using QVXESetup::dwSetValue;
    uint32_t dwCheckRange(int32_t lValue) const override;

protected:
    int32_t m_lDefault;

private:
    // Used when no outside storage is given (driver-register entries).
    std::atomic<int32_t> m_lOwnValue{0};
    std::atomic<int32_t>* m_plStorage;
    int32_t m_lMin;
    int32_t m_lMax;
    int32_t m_lStep;
};

class QVXESetupDouble : public QVXESetup {
public:
    // Writes the default into *pdStorage. lDecimals: digits the settings
    // table shows. There is no step.
    QVXESetupDouble(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
                    std::atomic<double>* pdStorage, int32_t lDecimals, int32_t lDependsOnId,
                    double dDefault, double dMin, double dMax, ChangeCallback pfnChanged = nullptr);

    void vSetDefault() override;
    void vGetInfo(ST_QVXE_SETUPINFO* pInfo) const override;
    uint32_t dwSetValue(double dValue) override;
    using QVXESetup::dwSetValue;

private:
    double m_dDefault;
    std::atomic<double>* m_pdStorage;
    double m_dMin;
    double m_dMax;
    int32_t m_lDecimals;
};

// Text entry: keeps its own copy of the current text and mirrors its address
// into *ppszStorage, which must only be read on the setting thread. Readers
// on other threads take a copy through the change callback instead.
class QVXESetupString : public QVXESetup {
public:
    QVXESetupString(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
                    const char* pszDefault, char** ppszStorage, int32_t lDependsOnId = 0,
                    ChangeCallback pfnChanged = nullptr);
    ~QVXESetupString() override;

    const char* pszGetValue() const { return m_pszValue; }

    void vSetDefault() override;
    void vGetInfo(ST_QVXE_SETUPINFO* pInfo) const override;
    // Stores a new copy (null stores none) and calls the callback every time.
    uint32_t dwSetValue(const char* pszValue) override;
    using QVXESetup::dwSetValue;

private:
    char* m_pszDefault;
    char* m_pszValue;
    char** m_ppszStorage;
};

// A value the card classes write into one driver register at the next start
// of every card it applies to: a card whose kind word masked with the entry's
// mask equals one of the listed kind values.
class QVXESetupDrvReg : public QVXESetupInt {
public:
    QVXESetupDrvReg(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
                    uint32_t dwKindMask, std::vector<uint32_t> vdwKindValues, uint32_t dwRegister,
                    int32_t lDefault, int32_t lMin, int32_t lMax, int32_t lStep,
                    int32_t lDependsOnId = 0);

    uint32_t dwGetRegister() const { return m_dwRegister; }
    bool bAppliesTo(uint32_t dwKindWord) const;
    bool bIsWritten() const { return m_bWritten.load(std::memory_order_relaxed); }
    void vSetWritten() { m_bWritten.store(true, std::memory_order_relaxed); }

    // A changed value must be written again.
    void vSetChanged() override;
    // Driver-register entries keep their value: the card default is unknown here.
    void vSetDefault() override {}

private:
    std::atomic<bool> m_bWritten{false};
    uint32_t m_dwRegister;
    uint32_t m_dwKindMask;
    std::vector<uint32_t> m_vdwKindValues;
};
