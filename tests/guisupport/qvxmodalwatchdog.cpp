// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxmodalwatchdog.h"

#include "tests/guisupport/qvxsanitizer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

namespace {
// Slow enough to cost nothing, quick enough that a caught dialog closes
// well within a second past the grace.
constexpr int kLookIntervalMs = 250;
constexpr int kGraceMs = 5000;
// A progress dialog closes itself when its work ends, which a loaded disk
// or machine can put off well past the grace of a question.
constexpr int kProgressGraceMs = 60000;

std::vector<const QVX_ModalWatchdog::Claim *> &rvpoClaims()
{
    static std::vector<const QVX_ModalWatchdog::Claim *> s_vpoClaims;
    return s_vpoClaims;
}

QVX_ModalWatchdog::Report &rfnReport()
{
    static QVX_ModalWatchdog::Report s_fnReport;
    return s_fnReport;
}

int g_lCaught = 0;

bool bClaimed(QWidget *poDialog)
{
    // Copied: a claim's test may make or end a claim.
    const std::vector<const QVX_ModalWatchdog::Claim *> vpoClaims = rvpoClaims();
    return std::any_of(vpoClaims.begin(), vpoClaims.end(), [poDialog](const QVX_ModalWatchdog::Claim *po) {
        return po->bTakes(poDialog);
    });
}

bool bShowsProgress(const QWidget *poDialog)
{
    return qobject_cast<const QProgressDialog *>(poDialog) || poDialog->inherits("QVX_DlgProcessJob");
}

// Whether the calling thread is inside QDialog::exec(): a return address
// on its stack lies in that function's code. A modal dialog only shown
// holds no one up, while one in exec() holds up whoever opened it; only
// the stack tells them apart without Qt's private headers.
bool bInDialogExec()
{
    struct Code {
        quintptr qwFirst = 0;
        quintptr qwEnd = 0;
    };
    static const Code s_oExec = [] {
        Code o;
        void *pvExec = dlsym(RTLD_DEFAULT, "_ZN7QDialog4execEv");
        Dl_info oInfo;
        ElfW(Sym) *poSymbol = nullptr;
        if (pvExec && dladdr1(pvExec, &oInfo, reinterpret_cast<void **>(&poSymbol), RTLD_DL_SYMENT) && poSymbol) {
            o.qwFirst = reinterpret_cast<quintptr>(pvExec);
            o.qwEnd = o.qwFirst + poSymbol->st_size;
        }
        if (!o.qwEnd)
            std::fprintf(stderr, "modal watchdog: QDialog::exec not found; unanswered dialogs are not closed\n");
        return o;
    }();
    if (!s_oExec.qwEnd)
        return false;
    void *apvFrames[256];
    const int lFrames = backtrace(apvFrames, 256);
    for (int i = 0; i < lFrames; ++i) {
        const auto qwReturn = reinterpret_cast<quintptr>(apvFrames[i]);
        if (qwReturn > s_oExec.qwFirst && qwReturn <= s_oExec.qwEnd)
            return true;
    }
    return false;
}

// What the dialog says: a message box's text and further text, or the
// labels of any other dialog.
QString sTextOf(QWidget *poDialog)
{
    QStringList ls;
    if (auto *poBox = qobject_cast<QMessageBox *>(poDialog)) {
        ls << poBox->text();
        if (!poBox->informativeText().isEmpty())
            ls << poBox->informativeText();
    } else {
        for (QLabel *poLabel : poDialog->findChildren<QLabel *>())
            if (poLabel->isVisible() && !poLabel->text().trimmed().isEmpty())
                ls << poLabel->text().trimmed();
    }
    QString s = ls.join(QStringLiteral(" | "));
    if (s.size() > 400)
        s = s.left(400) + QStringLiteral("...");
    return s;
}

// The running test: the QtTest function (and its data row), or the test
// program's file.
QString sRunningTest()
{
    if (const char *pszFunction = QTest::currentTestFunction()) {
        const char *pszTag = QTest::currentDataTag();
        return QString::fromLatin1(pszFunction) +
               (pszTag && *pszTag ? QStringLiteral("(%1)").arg(QString::fromUtf8(pszTag)) : QString());
    }
    const QString sProgram = qEnvironmentVariable("QVX_TEST_PROGRAM");
    return sProgram.isEmpty() ? QCoreApplication::applicationName() : sProgram;
}
}  // namespace

QVX_ModalWatchdog::Claim::Claim(Takes fnTakes) : m_fnTakes(std::move(fnTakes))
{
    rvpoClaims().push_back(this);
}

QVX_ModalWatchdog::Claim::~Claim()
{
    std::vector<const Claim *> &rv = rvpoClaims();
    rv.erase(std::remove(rv.begin(), rv.end(), this), rv.end());
}

int QVX_ModalWatchdog::lGraceMs()
{
    static const int s_lGraceMs = bUnderSanitizer() ? 3 * kGraceMs : kGraceMs;
    return s_lGraceMs;
}

int QVX_ModalWatchdog::lProgressGraceMs()
{
    static const int s_lGraceMs = bUnderSanitizer() ? 3 * kProgressGraceMs : kProgressGraceMs;
    return s_lGraceMs;
}

void QVX_ModalWatchdog::vWatchNewApplication()
{
    // Called inside the application's constructor: only once that has
    // returned does the object show whether it is a QApplication.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            new QVX_ModalWatchdog(QCoreApplication::instance());
    });
}

void QVX_ModalWatchdog::vSetReport(Report fnReport)
{
    rfnReport() = std::move(fnReport);
}

int QVX_ModalWatchdog::lCaught()
{
    return g_lCaught;
}

QVX_ModalWatchdog::QVX_ModalWatchdog(QObject *poParent) : QObject(poParent)
{
    connect(&m_oTimer, &QTimer::timeout, this, &QVX_ModalWatchdog::vLook);
    m_oTimer.start(kLookIntervalMs);
}

void QVX_ModalWatchdog::vLook()
{
    QWidget *poModal = QApplication::activeModalWidget();
    if (!qobject_cast<QDialog *>(poModal) || !poModal->isVisible() || bClaimed(poModal)) {
        m_poDialog = nullptr;
        return;
    }
    if (poModal != m_poDialog) {
        m_poDialog = poModal;
        m_bCaught = false;
        m_oStanding.start();
        return;
    }
    if (m_oStanding.elapsed() < (bShowsProgress(poModal) ? lProgressGraceMs() : lGraceMs()) || !bInDialogExec())
        return;
    vCatch(poModal);
}

void QVX_ModalWatchdog::vCatch(QWidget *poDialog)
{
    if (!m_bCaught) {
        m_bCaught = true;
        ++g_lCaught;
        const QString sFailure =
            QStringLiteral("%1: a modal %2 \"%3\" stood %4 s in exec() with no answerer or recorder of the test "
                           "taking it, and was closed: %5")
                .arg(sRunningTest(), QString::fromLatin1(poDialog->metaObject()->className()),
                     poDialog->windowTitle())
                .arg(m_oStanding.elapsed() / 1000)
                .arg(sTextOf(poDialog));
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(sFailure), __FILE__, __LINE__);
        else if (rfnReport())
            rfnReport()(sFailure);
        else
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    }
    // As the user ends a box without answering it: Escape takes a message
    // box's escape button (No or Cancel where it has one) and rejects any
    // other dialog.
    QPointer<QWidget> poGuard(poDialog);
    QKeyEvent oEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(poDialog, &oEscape);
    if (poGuard && poGuard->isVisible())
        static_cast<QDialog *>(poGuard.data())->reject();
    if (poGuard && poGuard->isVisible())
        poGuard->close();
}
