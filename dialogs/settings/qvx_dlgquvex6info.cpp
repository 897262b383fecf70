// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/qvx_dlgquvex6info.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "settings/qvx_settings.h"

namespace
{
// The context is the dialog's object name, not the class name that tr() would use. A literal
// marked with another context would stay untranslated.
QString sInfoTr(const char* pszText) { return QCoreApplication::translate("DlgQuvex6Info", pszText); }

// The maker's web address shown with the program information.
const char* const kpszWebAddress = "https://www.halvaro.com";

// The FFT library's notice as its package ships it (embedded by the build).
QString sFFTLicence()
{
    // Read from the resources built into the program, so no separate file is needed at run time.
    // If it cannot be opened, the licence label stays empty and no error is shown.
    QFile oFile(QStringLiteral(":/licenses/fft.txt"));
    if (!oFile.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(oFile.readAll());
}
}  // namespace

// The settings instance must exist before the dialog is built, because its e-mail address and
// versions are read here. The version fields keep these values while the dialog lives.
QVX_DlgQuvex6Info::QVX_DlgQuvex6Info(QWidget* poParent)
    : QVX_Dialog(poParent), m_poSettings(QVX_Settings::poGetInstance())
{
    setObjectName(QStringLiteral("DlgQuvex6Info"));
    resize(805, 719);
    auto* poLayout = new QVBoxLayout(this);
    auto* poTabs = new QTabWidget(this);
    poTabs->setObjectName(QStringLiteral("poTabWidget"));
    poLayout->addWidget(poTabs);

    auto* poInfo = new QWidget(poTabs);
    poInfo->setObjectName(QStringLiteral("poTabInfo"));
    auto* poInfoLayout = new QVBoxLayout(poInfo);
    auto* poTop = new QHBoxLayout();
    auto* poLogo = new QLabel(poInfo);
    poLogo->setObjectName(QStringLiteral("poLabelLogo"));
    poLogo->setPixmap(QPixmap(QStringLiteral(":/resources/images/qvxlogo1.png")));
    poLogo->setFrameShape(QFrame::StyledPanel);
    poTop->addWidget(poLogo);
    auto* poContact = new QVBoxLayout();
    auto* poWeb = new QLabel(sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Web :")), poInfo);
    poWeb->setObjectName(QStringLiteral("poLabelWeb"));
    // One arg() call replaces both occurrences of %1, the link target and the visible text.
    auto* poLinkWeb = new QLabel(
        QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(kpszWebAddress)), poInfo);
    poLinkWeb->setObjectName(QStringLiteral("poLabelLinkWeb"));
    poLinkWeb->setOpenExternalLinks(true);
    auto* poSupport = new QLabel(sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Support :")), poInfo);
    poSupport->setObjectName(QStringLiteral("poLabelSupport"));
    // The target is a blank: the link opens nothing itself, the program
    // composes the support e-mail.
    auto* poLinkSupport =
        new QLabel(QStringLiteral("<a href=\" \">%1</a>").arg(m_poSettings->m_sSupportEmail.toHtmlEscaped()), poInfo);
    poLinkSupport->setObjectName(QStringLiteral("poLabelLinkSupport"));
    // With external links off, a click makes the label emit linkActivated, which is forwarded
    // below as sigCreateSupportEmail. Switched on, the label would try to open the blank target
    // and would not emit the signal.
    poLinkSupport->setOpenExternalLinks(false);
    poLinkSupport->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    auto* poMaker = new QLabel(
        sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Quvex6 is made by Halvaro GmbH, maker of digitizer, generator "
                                                   "and digital I/O cards.")),
        poInfo);
    poMaker->setObjectName(QStringLiteral("poLabelHalvaro"));
    poMaker->setWordWrap(true);
    poContact->addWidget(poWeb);
    poContact->addWidget(poLinkWeb);
    poContact->addWidget(poSupport);
    poContact->addWidget(poLinkSupport);
    poContact->addStretch(1);
    poContact->addWidget(poMaker);
    poTop->addLayout(poContact, 1);
    poInfoLayout->addLayout(poTop);

    // Adds a caption and a read-only field, whose text can still be selected and copied. The order
    // of the calls is the order of the rows. The lambda captures local variables by reference, so
    // it must not be kept beyond the constructor.
    const auto poVersion = [&](const char* pszLabel, const char* pszEdit, const QString& sText, const QString& sValue) {
        auto* poLabel = new QLabel(sText, poInfo);
        poLabel->setObjectName(QLatin1String(pszLabel));
        poLabel->setMaximumHeight(16);
        auto* poEdit = new QLineEdit(sValue, poInfo);
        poEdit->setObjectName(QLatin1String(pszEdit));
        poEdit->setReadOnly(true);
        poInfoLayout->addWidget(poLabel);
        poInfoLayout->addWidget(poEdit);
    };
    poVersion("poLabelQuvex6", "poLineEditQuvex6", sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Quvex6 Version")),
              QVX_Settings::sGetVersion());
    poVersion("poLabelQuvex6Eng", "poLineEditQuvex6Eng",
              sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Quvex6 Engine Version")), m_poSettings->sGetEngineVersion());
    poVersion("poLabelDrvKernel", "poLineEditDrvKernel",
              sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Driver Kernel Version")),
              m_poSettings->sGetDriverKernelVersion());
    poVersion("poLabelDrvLib", "poLineEditDrvLib", sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Driver Library Version")),
              m_poSettings->sGetDriverLibVersion());
    auto* poCopyRow = new QHBoxLayout();
    auto* poCopy =
        new QPushButton(sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "  Copy infos to clipboard  ")), poInfo);
    poCopy->setObjectName(QStringLiteral("poButtonCopyToClipboard"));
    // A button in a dialog is auto-default unless told otherwise; without this, Enter could copy
    // the infos instead of pressing Close.
    poCopy->setAutoDefault(false);
    poCopyRow->addWidget(poCopy);
    poCopyRow->addStretch(1);
    poInfoLayout->addLayout(poCopyRow);
    poInfoLayout->addStretch(1);
    poTabs->addTab(poInfo, sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Info")));

    auto* poLicenses = new QWidget(poTabs);
    poLicenses->setObjectName(QStringLiteral("poTabLicenses"));
    auto* poLicensesLayout = new QVBoxLayout(poLicenses);
    auto* poLibs = new QTabWidget(poLicenses);
    poLibs->setObjectName(QStringLiteral("poTabWidgetLibs"));
    // The FFT library's tab keeps the object names its form has; it names
    // and shows the library the program links.
    auto* poFFT = new QWidget(poLibs);
    poFFT->setObjectName(QStringLiteral("poTabPocketFFT"));
    auto* poFFTLayout = new QVBoxLayout(poFFT);
    auto* poScroll = new QScrollArea(poFFT);
    // Lets the label fill the scroll area and follow its size; otherwise it would keep its own.
    poScroll->setWidgetResizable(true);
    auto* poLicence = new QLabel(sFFTLicence(), poScroll);
    poLicence->setObjectName(QStringLiteral("poLabelLicensePocketFFT"));
    // Left to detect the format, a label may take text that looks like markup for rich text, which
    // would lose line breaks and words in angle brackets. Plain text shows the notice as it was
    // read.
    poLicence->setTextFormat(Qt::PlainText);
    poLicence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    poLicence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    poScroll->setWidget(poLicence);
    poFFTLayout->addWidget(poScroll);
    poLibs->addTab(poFFT, QStringLiteral("FFTW"));
    poLibs->setCurrentIndex(0);
    poLicensesLayout->addWidget(poLibs);
    poTabs->addTab(poLicenses, sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Licenses")));
    poTabs->setCurrentIndex(0);

    auto* poClose = new QPushButton(sInfoTr(QT_TRANSLATE_NOOP("DlgQuvex6Info", "Close")), this);
    poClose->setObjectName(QStringLiteral("poButtonClose"));
    auto* poCloseRow = new QHBoxLayout();
    poCloseRow->addStretch(1);
    poCloseRow->addWidget(poClose);
    poLayout->addLayout(poCloseRow);

    setWindowIcon(QIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    setWindowTitle(QStringLiteral("Quvex6 Info"));
    // The mask removes just the question-mark button and keeps the other flags. setWindowFlags
    // hides a window that is already visible, so the call belongs here, before the dialog is
    // shown.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // One signal is connected to another: the dialog passes the request on and composes no mail
    // itself, so its user has to connect sigCreateSupportEmail.
    connect(poLinkSupport, &QLabel::linkActivated, this, &QVX_DlgQuvex6Info::sigCreateSupportEmail);
    connect(poCopy, &QPushButton::clicked, this, &QVX_DlgQuvex6Info::slCopyInfosToClipboard);
    connect(poClose, &QPushButton::clicked, this, &QWidget::close);
}

// Builds four lines, each ended by a line feed. The captions are fixed English text that does not
// go through sInfoTr, so the copied captions do not depend on the program's language. The values
// are fetched from the settings again, not taken from the fields.
void QVX_DlgQuvex6Info::slCopyInfosToClipboard()
{
    const QString sText = QStringLiteral("Quvex6 Version        : ") + QVX_Settings::sGetVersion() + QLatin1Char('\n') +
                          QStringLiteral("Quvex6 Engine Version : ") + m_poSettings->sGetEngineVersion() +
                          QLatin1Char('\n') + QStringLiteral("Driver Kernel Version  : ") +
                          m_poSettings->sGetDriverKernelVersion() + QLatin1Char('\n') +
                          QStringLiteral("Driver Library Version : ") + m_poSettings->sGetDriverLibVersion() +
                          QLatin1Char('\n');
    // Replaces the content of the ordinary clipboard; the separate mouse selection that X11 has is
    // left alone.
    QApplication::clipboard()->setText(sText, QClipboard::Clipboard);
}
