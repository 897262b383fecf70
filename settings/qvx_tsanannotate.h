// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Orders that Qt makes but the thread sanitizer cannot see. Qt's libraries
// are not instrumented and their mutexes, semaphores and wait conditions
// sleep on futexes directly, so a hand-over through a blocking queued
// emission, a QMutex that was contended or QThread::wait looks like no
// order at all. Where such a Qt call orders two accesses of ours, the
// sending side marks QVX_HAPPENS_BEFORE(address) before the hand-over and
// the receiving side QVX_HAPPENS_AFTER(address) after it, on the same
// address (any object both sides know). Without the sanitizer both compile
// to nothing.
//
// Use them only where a Qt call really orders the two sides: an annotation
// hides every report between them.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QVX_TSAN_ACTIVE 1
#endif
#endif
#if !defined(QVX_TSAN_ACTIVE) && defined(__SANITIZE_THREAD__)
#define QVX_TSAN_ACTIVE 1
#endif

#if defined(QVX_TSAN_ACTIVE)
extern "C" void __tsan_acquire(void* pAddr);
extern "C" void __tsan_release(void* pAddr);
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#define QVX_HAPPENS_BEFORE(addr) __tsan_release(const_cast<void*>(static_cast<const volatile void*>(addr)))
#define QVX_HAPPENS_AFTER(addr) __tsan_acquire(const_cast<void*>(static_cast<const volatile void*>(addr)))
#else
#define QVX_HAPPENS_BEFORE(addr) static_cast<void>(0)
#define QVX_HAPPENS_AFTER(addr) static_cast<void>(0)
#endif

#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <utility>

// A queued emission from a worker to an object of another thread, with
// arguments that point at the worker's results. Everything the worker did
// before is ordered before the receiver's QVX_HAPPENS_AFTER(pToken) at the
// start of its slot. Qt copies the arguments into the posted event with
// copy functions compiled into our code and hands the event over under its
// event queue's lock, which the sanitizer cannot see: the worker's own
// accesses during the emission (that copy, and any direct-connected slot)
// are not looked at.
template <typename Fn>
inline void vEmitQueued(const void* pToken, Fn&& fnEmit)
{
    static_cast<void>(pToken);  // the annotation is empty without the sanitizer
    QVX_HAPPENS_BEFORE(pToken);
#if defined(QVX_TSAN_ACTIVE)
    __tsan_ignore_thread_begin();
#endif
    std::forward<Fn>(fnEmit)();
#if defined(QVX_TSAN_ACTIVE)
    __tsan_ignore_thread_end();
#endif
}

// Runs fnCall on poTarget's thread and waits there until it has run (a
// blocking queued call: never from poTarget's own thread, which would wait
// for itself). What the caller did before, the call and what the caller
// does after are ordered for the sanitizer on pToken. The call's closure is
// made inside Qt's post, which the sanitizer is not shown (vEmitQueued), so
// the target side may read the closure before its first annotation.
template <typename Fn>
inline void vCallBlockingQueued(QObject* poTarget, const void* pToken, Fn&& fnCall)
{
    vEmitQueued(pToken, [&] {
        QMetaObject::invokeMethod(
            poTarget,
            [&fnCall, pToken] {
                QVX_HAPPENS_AFTER(pToken);
                fnCall();
                QVX_HAPPENS_BEFORE(pToken);
            },
            Qt::BlockingQueuedConnection);
    });
    QVX_HAPPENS_AFTER(pToken);
}

// Posts fnCall (kept by value) to poTarget's thread without waiting; what
// the caller did before is ordered for the sanitizer before the call, on
// pToken, as in vCallBlockingQueued.
template <typename Fn>
inline void vPostQueued(QObject* poTarget, const void* pToken, Fn fnCall)
{
    vEmitQueued(pToken, [&] {
        QMetaObject::invokeMethod(
            poTarget,
            [pToken, fnCall = std::move(fnCall)] {
                QVX_HAPPENS_AFTER(pToken);
                fnCall();
            },
            Qt::QueuedConnection);
    });
}

// A QMutexLocker that also shows the lock to the thread sanitizer: a
// QMutex that was contended sleeps in Qt's futex code, so without this the
// sanitizer sees no order between two holders. For the locks that a worker
// thread and the GUI thread share.
class QVX_MutexLocker
{
public:
    explicit QVX_MutexLocker(QMutex* poMutex) : m_poMutex(poMutex)
    {
        m_poMutex->lock();
        QVX_HAPPENS_AFTER(m_poMutex);
    }
    ~QVX_MutexLocker() { unlock(); }
    // Releases the lock before the end of the scope; once only.
    void unlock()
    {
        if (!m_poMutex)
            return;
        QVX_HAPPENS_BEFORE(m_poMutex);
        m_poMutex->unlock();
        m_poMutex = nullptr;
    }
    QVX_MutexLocker(const QVX_MutexLocker&) = delete;
    QVX_MutexLocker& operator=(const QVX_MutexLocker&) = delete;

private:
    QMutex* m_poMutex;
};
