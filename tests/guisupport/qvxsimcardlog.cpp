// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxsimcardlog.h"

#include <QStringList>

#include <dlfcn.h>

// Reads back the register writes a simulated card has received, through functions looked up at run
// time in the driver library already in the process. sStart has to succeed first: it resolves the
// library, the functions and the card handle, which the other methods then share. Before that,
// they do nothing or return an empty or false result.
SimCardLog::~SimCardLog()
{
    if (m_hLibrary)
        dlclose(m_hLibrary);  // only drops the reference taken here
}

QString SimCardLog::sStart(int lSerial)
{
    // RTLD_NOLOAD yields a handle only if the library is already resident. The handle is kept
    // across calls, so repeated starts take one reference, matching the single dlclose.
    if (!m_hLibrary)
        m_hLibrary = dlopen("libkrvm_linux.so", RTLD_NOW | RTLD_NOLOAD);
    if (!m_hLibrary)
        return QStringLiteral("the engine has not loaded the driver library: %1").arg(dlerror());
    using PfnFind = krvm_drv_handle (*)(const char *);
    auto pfnFind = reinterpret_cast<PfnFind>(dlsym(m_hLibrary, "krvm_sim_hFindOpen"));
    m_pfnSet = reinterpret_cast<decltype(m_pfnSet)>(dlsym(m_hLibrary, "krvm_dwSetParam_i64"));
    m_pfnGet = reinterpret_cast<decltype(m_pfnGet)>(dlsym(m_hLibrary, "krvm_dwGetParam_i64"));
    m_pfnGetPtr = reinterpret_cast<decltype(m_pfnGetPtr)>(dlsym(m_hLibrary, "krvm_dwGetParam_ptr"));
    if (!pfnFind || !m_pfnSet || !m_pfnGet || !m_pfnGetPtr)
        return QStringLiteral("the loaded driver library is not the simulated one");
    // The serial's offset from the first simulated one is the device number: the first serial maps
    // to /dev/krvm0, the next to /dev/krvm1.
    const QByteArray aDevice = "/dev/krvm" + QByteArray::number(lSerial - int(KRVSIM_FIRST_SERIAL));
    // Assigned only after the function pointers have been checked, so elsewhere a non-null card
    // implies they are usable.
    m_hCard = pfnFind(aDevice.constData());
    if (!m_hCard)
        return QStringLiteral("%1 is not open").arg(QString::fromLatin1(aDevice));
    if (const uint32_t dwResult = m_pfnSet(m_hCard, KRVSIM_WRITELOG, 1))
        return QStringLiteral("the log does not start: driver error %1").arg(dwResult);
    return QString();
}

void SimCardLog::vRestart()
{
    if (m_hCard)
        m_pfnSet(m_hCard, KRVSIM_WRITELOG, 1);
}

std::vector<KrvmSimWrite> SimCardLog::voWrites() const
{
    int64_t llCount = 0;
    if (!m_hCard || m_pfnGet(m_hCard, KRVSIM_WRITELOG, &llCount) != 0 || llCount <= 0)
        return {};
    std::vector<KrvmSimWrite> vo(static_cast<size_t>(llCount));
    // The size is passed in bytes, not in entries.
    m_pfnGetPtr(m_hCard, KRVSIM_WRITELOG, vo.data(), vo.size() * sizeof(KrvmSimWrite));
    return vo;
}

QString SimCardLog::sWrites() const
{
    QStringList ls;
    for (const KrvmSimWrite &o : voWrites())
        ls << QStringLiteral("%1=%2").arg(o.dwRegister).arg(o.llValue);
    return ls.join(QLatin1Char(' '));
}

bool SimCardLog::bPoke(uint32_t dwRegister, int64_t llValue)
{
    return m_hCard && m_pfnSet(m_hCard, dwRegister, llValue) == 0;
}

const KrvmSimWrite *poLastWrite(const std::vector<KrvmSimWrite> &vo, uint32_t dwRegister)
{
    // Searching from the back finds the newest match: for 5=1 7=2 5=3, register 5 gives 5=3. The
    // result points into vo, so the vector must outlive it unchanged.
    for (auto it = vo.rbegin(); it != vo.rend(); ++it)
        if (it->dwRegister == dwRegister)
            return &*it;
    return nullptr;
}
