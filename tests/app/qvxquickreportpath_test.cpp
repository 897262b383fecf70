// SPDX-License-Identifier: GPL-3.0-or-later
// Where a quick report goes: the last report's own name while it is free,
// else a time-stamped name beside it that a second report in the same
// second does not take again.
#include "qvx_mainwindow.h"
#include "tests/support/qvx_testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

class QvxQuickReportPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quickReportPath_data();
    void quickReportPath();
};

void QvxQuickReportPathTest::quickReportPath_data()
{
    QTest::addColumn<QStringList>("lsExisting");
    QTest::addColumn<QString>("sLast");
    QTest::addColumn<QStringList>("lsExpected");  // one name per call, in order
    QTest::newRow("existing name") << QStringList{"a.pdf"} << "a.pdf" << QStringList{"a_250203140509.pdf"};
    QTest::newRow("same second twice") << QStringList{"a.pdf"} << "a.pdf"
                                       << QStringList{"a_250203140509.pdf", "a_250203140509_1.pdf"};
    QTest::newRow("stamped name taken before") << QStringList{"a.pdf", "a_250203140509.pdf"} << "a.pdf"
                                               << QStringList{"a_250203140509_1.pdf", "a_250203140509_2.pdf"};
    QTest::newRow("missing last path") << QStringList{} << "a.pdf" << QStringList{"a.pdf", "a.pdf"};
    QTest::newRow("dots in the name") << QStringList{"run.1.pdf"} << "run.1.pdf" << QStringList{"run.1_250203140509.pdf"};
}

void QvxQuickReportPathTest::quickReportPath()
{
    QFETCH(QStringList, lsExisting);
    QFETCH(QString, sLast);
    QFETCH(QStringList, lsExpected);
    const QString sFolder = QString(QVX_TEST_TMPDIR) + "/qvxquickreportpath";
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    for (const QString &sName : lsExisting) {
        QFile oFile(sFolder + "/" + sName);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("earlier report");
    }
    const QDateTime oNow(QDate(2025, 2, 3), QTime(14, 5, 9));
    for (const QString &sExpected : lsExpected)
        QCOMPARE(QVX_MainWindow::sQuickReportPath(sFolder + "/" + sLast, oNow), sFolder + "/" + sExpected);
    // What was there before is untouched.
    for (const QString &sName : lsExisting) {
        QFile oFile(sFolder + "/" + sName);
        QVERIFY(oFile.open(QIODevice::ReadOnly));
        QCOMPARE(oFile.readAll(), QByteArray("earlier report"));
    }
    QCOMPARE(QVX_MainWindow::sQuickReportPath(QString(), oNow), QString());
}

QTEST_GUILESS_MAIN(QvxQuickReportPathTest)
#include "qvxquickreportpath_test.moc"
