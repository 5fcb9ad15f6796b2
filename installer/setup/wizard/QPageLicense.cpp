/*
 * Builds the licence step of the wizard: a read-only text above a row with an agree box and a
 * Continue button. Construction first creates the widgets, then styles them, then loads the text
 * and connects the signals; the later stages use pointers that the first one sets. From then on
 * the box decides whether Continue can be pressed, and a press leaves the page as a signal for its
 * owner to act on.
 */
#include "installer/setup/wizard/QPageLicense.h"

#include "installer/setup/files/QToolkit.h"
#include "installer/setup/wizard/SetwiseResources.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// Looks the text up under the context "QtInstallLicense" instead of the class name that tr() would
// use, so the translation file has to carry that context. QT_TRANSLATE_NOOP at the callers only
// marks the literal for extraction and leaves it unchanged.
QString licenseFormText(const char* source)
{
    return QCoreApplication::translate("QtInstallLicense", source);
}

} // namespace

QPageLicense::QPageLicense(QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    loadStyleSheet(this, applicationPath(QStringLiteral("/Skins/Setwise/PageLicense/QSS/PageLicense.qss")));
    // The scroll bar gets a sheet of its own, which in Qt takes precedence over the one inherited
    // from the page.
    loadStyleSheet(textEdit_LicensContent->verticalScrollBar(),
                   applicationPath(QStringLiteral("/Skins/Setwise/ScrollBar/QSS/QScrollBar.qss")));
    initPage();
}

void QPageLicense::setupUi()
{
    setObjectName(QStringLiteral("QtInstallLicense"));
    resize(1004, 717);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    label_Tittle = new QLabel(
        licenseFormText(QT_TRANSLATE_NOOP("QtInstallLicense", "Read Merrow Kelto Installation License Agreement")), this);
    label_Tittle->setObjectName(QStringLiteral("label_Tittle"));
    label_Tittle->setFixedHeight(30);
    textEdit_LicensContent = new QTextEdit(this);
    textEdit_LicensContent->setObjectName(QStringLiteral("textEdit_LicensContent"));
    textEdit_LicensContent->setReadOnly(true);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget"));
    row->setFixedHeight(40);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    rowLayout->setSpacing(0);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    checkBox_Agree
        = new QCheckBox(licenseFormText(QT_TRANSLATE_NOOP("QtInstallLicense", "I accept the terms of this agreement")), row);
    checkBox_Agree->setObjectName(QStringLiteral("checkBox_Agree"));
    pushButton_Continue = new QPushButton(licenseFormText(QT_TRANSLATE_NOOP("QtInstallLicense", "Continue")), row);
    pushButton_Continue->setObjectName(QStringLiteral("pushButton_Continue"));
    rowLayout->addWidget(checkBox_Agree);
    rowLayout->addStretch();
    rowLayout->addWidget(pushButton_Continue);
    layout->addWidget(label_Tittle);
    layout->addWidget(textEdit_LicensContent);
    layout->addWidget(row);
}

void QPageLicense::initPage()
{
    // No separator is added here, so packageRoot has to end with one.
    const QString path = QToolkit::instance().packageRoot + QStringLiteral("common/corp/licence.txt");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        // setText guesses between plain and rich text, so a licence file that looks like HTML is
        // rendered as such.
        textEdit_LicensContent->setText(stream.readAll());
    } else {
        qDebug() << "qss  Stytle file open fail -- qsAbsolutePath " << path;
        textEdit_LicensContent->clear();
    }
    // setChecked does not emit clicked, so the slot would not run for this initial state; the
    // button is enabled explicitly to match it.
    checkBox_Agree->setChecked(true);
    pushButton_Continue->setEnabled(true);
    connect(pushButton_Continue, &QPushButton::clicked, this, &QPageLicense::slotBtnContinueClicked);
    connect(checkBox_Agree, &QCheckBox::clicked, this, &QPageLicense::slotCheckAgreeClicked);
}

void QPageLicense::slotBtnContinueClicked()
{
    // The 0 equals QtDlgSetwise::LicensePage and tells the receiver which page the user came from.
    emit signalContinue(0);
}

void QPageLicense::slotCheckAgreeClicked()
{
    pushButton_Continue->setEnabled(checkBox_Agree->isChecked());
}
