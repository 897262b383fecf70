// SPDX-License-Identifier: GPL-3.0-or-later
// The lock file a project finds when it is opened, end to end through the
// program's own start-up on the demo digitizer: a project is made, saved
// with its data and closed; then a lock file is put beside it as a killed
// run of this program leaves it (this user and computer), as another
// computer left it 241 s ago, and as another computer renewed it 239 s ago,
// and the project is opened through File -> "Open Project / Setup...". The
// first two are taken over (the lock then holds USER + "_" + host name) and
// the project opens unchanged without any box; the third is refused with
// "Project is already in use." and the lock file stays as it was.
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtTest>

#include <utime.h>

namespace {
using A = QVX_DialogAnswerer;
QString g_sHome;

QByteArray abOwnId()
{
    return qgetenv("USER") + "_" + QSysInfo::machineHostName().toLocal8Bit();
}

QByteArray abRead(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray("<none>");
}
}  // namespace

class QVX_ProjectLockOpenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openOverLock_data();
    void openOverLock();

private:
    QVX_MainWindow* m_poWindow = nullptr;
    QString m_sProject;
};

void QVX_ProjectLockOpenTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    const QString sWork = g_sHome + "/work";
    QVERIFY(QDir().mkpath(sWork));
    {
        const QString sFailure = qvxrow::sNewProject(m_poWindow, "bench", sWork, 60000);
        QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    }
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled() && !m_poWindow->poActStartSingle->isChecked() &&
                                 m_poWindow->poActFileProjectSave->isEnabled(),
                             30000);
    m_poWindow->poActFileProjectSave->trigger();
    m_sProject = sWork + "/bench/bench.qvxprj";
    QVERIFY(QFileInfo(sWork + "/bench/data/bench.qvxdat").isFile());
    m_poWindow->poActFileProjectClose->trigger();
    QVERIFY(!QFileInfo::exists(sWork + "/bench/~lock.bench.qvxprj#"));
}

void QVX_ProjectLockOpenTest::openOverLock_data()
{
    QTest::addColumn<QByteArray>("abHolder");
    QTest::addColumn<int>("lAgeSeconds");
    QTest::addColumn<bool>("bTaken");
    QTest::newRow("left by a killed run on this computer") << abOwnId() << 5 << true;
    QTest::newRow("another computer, 241 s ago") << QByteArray("someone_elsewhere") << 241 << true;
    QTest::newRow("another computer, renewed 239 s ago") << QByteArray("someone_elsewhere") << 239 << false;
}

void QVX_ProjectLockOpenTest::openOverLock()
{
    QFETCH(QByteArray, abHolder);
    QFETCH(int, lAgeSeconds);
    QFETCH(bool, bTaken);
    QVX_Project* poProject = m_poWindow->poGetProject();
    const QString sLock = QFileInfo(m_sProject).absolutePath() + "/~lock.bench.qvxprj#";
    {
        QFile oLock(sLock);
        QVERIFY(oLock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        oLock.write(abHolder);
    }
    const qint64 llWhen = QDateTime::currentSecsSinceEpoch() - lAgeSeconds;
    const struct utimbuf stTimes {static_cast<time_t>(llWhen), static_cast<time_t>(llWhen)};
    QVERIFY(::utime(QFile::encodeName(sLock).constData(), &stTimes) == 0);

    QStringList lsBoxes;
    bool bBoxAnswered = false;
    QString sBoxFailure;
    {
        A oBox("QMessageBox", [&lsBoxes](QWidget* poBox) {
            lsBoxes << qobject_cast<QMessageBox*>(poBox)->text();
            return A::actClick(QMessageBox::Ok)(poBox);
        }, bTaken ? 300 : A::lDefaultBoundMs);
        A oChoose("QFileDialog", A::actSelectFile(m_sProject));
        m_poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
        // The open shows its boxes modally before the command returns.
        bBoxAnswered = oBox.bAnswered();
        sBoxFailure = oBox.sGetFailure();
    }
    if (bTaken) {
        QTRY_VERIFY_WITH_TIMEOUT(poProject->bIsOpen() && poProject->oGetData().sGetName() == "bench", 20000);
        QCOMPARE(lsBoxes, QStringList());
        QCOMPARE(abRead(sLock), abOwnId());
        QVERIFY2(m_poWindow->windowTitle().contains("[bench]"), qPrintable(m_poWindow->windowTitle()));
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 500);
        m_poWindow->poActFileProjectClose->trigger();
        QVERIFY(!QFileInfo::exists(sLock));
    } else {
        QVERIFY2(bBoxAnswered, qPrintable(sBoxFailure));
        QCOMPARE(lsBoxes, QStringList{"Error: Project is already in use.\nPath: " + m_sProject});
        QVERIFY(!(poProject->bIsOpen() && poProject->oGetData().sGetName() == "bench"));
        QCOMPARE(abRead(sLock), abHolder);
        QFile::remove(sLock);
    }
}

int main(int argc, char** argv)
{
    QVX_ProjectLockOpenTest oTests;
    qvxrow::Row oRow;
    oRow.sName = "qvxprojectlockopen";
    g_sHome = qvxrow::sHome(oRow.sName);
    oRow.sPass = "own and stale lock files taken over, a renewed one refused";
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxprojectlockopen_test.moc"
