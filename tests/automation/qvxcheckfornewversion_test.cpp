// SPDX-License-Identifier: GPL-3.0-or-later
// The update-check option in the program's persistent settings, and that the
// program asks no server for versions: the only network use in its sources
// and in the built library is the remote control's UDP socket.
#include "automation/qvx_checkfornewversion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "tests/support/qvx_testpaths.h"

class QvxCheckForNewVersionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void absentKeyKeepsTheCheckAndWritesNothing();
    void everyCallWritesAndAnnounces();
    void noConnectionButTheRemoteControlSocket();
    void libraryImportsNoTcpOrHttp();

private:
    static QSettings oStore() { return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6")); }
    static QByteArray oStoreText();
    QString m_sConfig;
};

void QvxCheckForNewVersionTest::initTestCase()
{
    m_sConfig = QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxcheckfornewversion");
    QDir(m_sConfig).removeRecursively();
    QVERIFY(QDir().mkpath(m_sConfig));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_sConfig);
}

void QvxCheckForNewVersionTest::init()
{
    QSettings o = oStore();
    o.clear();
    o.setValue(QStringLiteral("ShowStartDlg"), 0);
    o.sync();
}

QByteArray QvxCheckForNewVersionTest::oStoreText()
{
    QFile oFile(oStore().fileName());
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

// First start: the option is on, and only accepting the user settings
// dialog writes it.
void QvxCheckForNewVersionTest::absentKeyKeepsTheCheckAndWritesNothing()
{
    const QByteArray oBefore = oStoreText();
    QVERIFY(oBefore.contains("ShowStartDlg"));
    QVX_CheckForNewVersion oOption;
    QVERIFY(oOption.bGetCheckOnStart());
    QVERIFY(!oStore().contains(QStringLiteral("CheckNewVersions")));
    QCOMPARE(oStoreText(), oBefore);
}

// Nothing is compared first: an unchanged value is written and announced
// again, and a new object (the next program start) reads what was stored.
void QvxCheckForNewVersionTest::everyCallWritesAndAnnounces()
{
    QVX_CheckForNewVersion oOption;
    QSignalSpy oChanged(&oOption, &CheckForNewVersion::sigCheckOnStartChanged);
    oOption.slSetCheckOnStart(false);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(oChanged.at(0).at(0).toBool(), false);
    QVERIFY(!oOption.bGetCheckOnStart());
    QVERIFY(oStoreText().contains("CheckNewVersions=false"));

    QSettings o = oStore();
    o.remove(QStringLiteral("CheckNewVersions"));
    o.sync();
    oOption.slSetCheckOnStart(false);
    QCOMPARE(oChanged.count(), 2);
    QCOMPARE(oChanged.at(1).at(0).toBool(), false);
    QVERIFY(oStoreText().contains("CheckNewVersions=false"));

    QVERIFY(!QVX_CheckForNewVersion().bGetCheckOnStart());
    oOption.slSetCheckOnStart(true);
    QVERIFY(QVX_CheckForNewVersion().bGetCheckOnStart());
}

// Every class of the network module the program's sources name, with the
// file that names it: only the remote control's datagram transport may.
void QvxCheckForNewVersionTest::noConnectionButTheRemoteControlSocket()
{
    const QString sRoot = QDir::cleanPath(QString::fromUtf8(QVX_SOURCE_DIR));
    const QRegularExpression oNetworkName(QStringLiteral(
        "\\b(QtNetwork|QT_NETWORK_LIB|Qt5::Network|QTcp\\w*|QUdp\\w*|QSsl\\w*|QNetwork\\w*|QHost\\w*|QLocalSocket|"
        "QLocalServer|QHttp\\w*|QAbstractSocket|QDns\\w*|QSctp\\w*|QAuthenticator|QDtls\\w*)\\b"));
    const QStringList lsAllowed{QStringLiteral("QUdpSocket"), QStringLiteral("QHostAddress"),
                                QStringLiteral("QNetworkDatagram"), QStringLiteral("QAbstractSocket")};
    const QStringList lsFolders{QStringLiteral("automation"), QStringLiteral("calculation"), QStringLiteral("converter"),
                                QStringLiteral("dialogs"), QStringLiteral("displays"), QStringLiteral("interface"),
                                QStringLiteral("project"), QStringLiteral("qvxe_source"), QStringLiteral("report"),
                                QStringLiteral("settings"), QStringLiteral("widgets"), QStringLiteral("platform")};
    QStringList lsFiles = QDir(sRoot).entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    for (QString &sFile : lsFiles)
        sFile = sRoot + QLatin1Char('/') + sFile;
    for (const QString &sFolder : lsFolders) {
        QDirIterator oIt(sRoot + QLatin1Char('/') + sFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
        while (oIt.hasNext())
            lsFiles.append(oIt.next());
    }
    QVERIFY(lsFiles.size() > 100);
    QStringList lsUses;
    QStringList lsRefused;
    for (const QString &sPath : qAsConst(lsFiles)) {
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::ReadOnly));
        const QString sText = QString::fromUtf8(oFile.readAll());
        const QString sName = sPath.mid(sRoot.size() + 1);
        auto oMatches = oNetworkName.globalMatch(sText);
        while (oMatches.hasNext()) {
            const QString sClass = oMatches.next().captured(1);
            const QString sUse = sName + QLatin1Char(' ') + sClass;
            if (lsUses.contains(sUse))
                continue;
            lsUses.append(sUse);
            const bool bTransport = sName == QLatin1String("automation/qvx_network.cpp")
                                    || sName == QLatin1String("automation/qvx_network.h");
            // The dispatcher keeps a peer's address for the question and the
            // binding, the settings dialog where each session answered from;
            // neither opens a socket.
            const bool bDispatcher = sName == QLatin1String("automation/qvx_remotecontrol.cpp")
                                     || sName == QLatin1String("automation/qvx_remotecontrol.h")
                                     || sName == QLatin1String("automation/qvx_dlgremotesettings.cpp")
                                     || sName == QLatin1String("automation/qvx_dlgremotesettings.h");
            if (!(bTransport && lsAllowed.contains(sClass)) && !(bDispatcher && sClass == QLatin1String("QHostAddress")))
                lsRefused.append(sUse);
        }
    }
    QVERIFY2(lsRefused.isEmpty(), qPrintable(lsRefused.join(QStringLiteral(", "))));
    qInfo().noquote() << "network uses:" << (lsUses.isEmpty() ? QStringLiteral("none") : lsUses.join(", "));
}

// The built library, checked from outside: no TCP, HTTP, TLS or local
// socket class is imported from the network module.
void QvxCheckForNewVersionTest::libraryImportsNoTcpOrHttp()
{
    const QString sLibrary = QString::fromUtf8(QVX_BIN_DIR) + QStringLiteral("/libqvxgui.so");
    QVERIFY(QFile::exists(sLibrary));
    QProcess oNm;
    oNm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("-C"), QStringLiteral("--undefined-only"), sLibrary});
    if (!oNm.waitForStarted(10000))
        QSKIP("nm is not installed");
    QVERIFY(oNm.waitForFinished(60000));
    QCOMPARE(oNm.exitCode(), 0);
    const QString sSymbols = QString::fromLatin1(oNm.readAllStandardOutput());
    QVERIFY(sSymbols.contains(QStringLiteral("QObject")));
    const QRegularExpression oForbidden(QStringLiteral(
        "\\b(QTcpSocket|QTcpServer|QSslSocket|QNetworkAccessManager|QNetworkRequest|QNetworkReply|QLocalSocket|"
        "QLocalServer|QHttpMultiPart|QDnsLookup)::"));
    const QRegularExpressionMatch oMatch = oForbidden.match(sSymbols);
    QVERIFY2(!oMatch.hasMatch(), qPrintable(oMatch.captured(1)));
}

QTEST_GUILESS_MAIN(QvxCheckForNewVersionTest)
#include "qvxcheckfornewversion_test.moc"
