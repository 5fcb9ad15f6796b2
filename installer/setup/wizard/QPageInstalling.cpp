/*
 * Runs an install or uninstall operation and shows its progress. startOperation builds the
 * operation around the page's sink and starts it; reports sent through the sink arrive as queued
 * signals in setStatus, setRange, setPos and stepIt, which update the label and the bar. m_nPos
 * holds the running total, because steps come as increments while the bar takes absolute values.
 */
#include "installer/setup/wizard/QPageInstalling.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/wizard/SetwiseResources.h"
#include "installer/setup/work/Operater.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

QPageInstalling::QPageInstalling(QWidget* parent) : QWidget(parent)
{
    setupUi();
    loadStyleSheet(this, applicationPath(QStringLiteral("/Skins/Setwise/PageInstalling/QSS/PageInstalling.qss")));
    connect(this, &QPageInstalling::signalSetPos, progressBar, &QProgressBar::setValue);
    connect(this, &QPageInstalling::signalStepIt, progressBar, &QProgressBar::setValue);
    // Queued so that a report sent from a worker thread touches the widgets only on the page's
    // thread; a direct connection would run the slot in the sender's thread.
    connect(&m_sink, &InstallProgressSink::signalSetStatus, this, &QPageInstalling::setStatus, Qt::QueuedConnection);
    connect(&m_sink, &InstallProgressSink::signalSetRange, this, &QPageInstalling::setRange, Qt::QueuedConnection);
    connect(&m_sink, &InstallProgressSink::signalSetPos, this, &QPageInstalling::setPos, Qt::QueuedConnection);
    connect(&m_sink, &InstallProgressSink::signalStepIt, this, &QPageInstalling::stepIt, Qt::QueuedConnection);
}

// The operation goes first: its workers wait for their threads, which may
// still report to the sink.
QPageInstalling::~QPageInstalling()
{
    m_pOperater.reset();
}

void QPageInstalling::setupUi()
{
    setObjectName(QStringLiteral("QPageInstalling"));
    resize(677, 586);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(0);
    layout->setContentsMargins(40, 40, 40, 40);
    label_Title = new QLabel(tr("Installing, please wait"), this);
    label_Title->setObjectName(QStringLiteral("label_Title"));
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setObjectName(QStringLiteral("verticalLayout"));
    boxLayout->setSpacing(6);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    progressBar = new QProgressBar(box);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(0);
    label_Content = new QLabel(tr("The installation is complete"), box);
    label_Content->setObjectName(QStringLiteral("label_Content"));
    label_Content->setWordWrap(true);
    boxLayout->addWidget(progressBar);
    boxLayout->addWidget(label_Content);
    layout->addWidget(label_Title);
    layout->addSpacing(40);
    layout->addWidget(box);
    layout->addSpacing(40);
}

void QPageInstalling::startOperation(int nFlag, ComManager* manager)
{
    // Any other mode leaves a current operation untouched.
    if (nFlag != ComManager::InstallMode && nFlag != ComManager::UninstallMode)
        return;
    const bool install = nFlag == ComManager::InstallMode;
    // Destroys the old operation before the new one is built; assigning alone would build the new
    // one while the old one still exists.
    m_pOperater.reset();
    if (install)
        m_pOperater = std::make_unique<InstallerOperater>(&m_sink, manager);
    else
        m_pOperater = std::make_unique<UninstallerOperater>(&m_sink, manager);
    label_Title->setText(install ? tr("Installing, please wait") : tr("UnInstalling, please wait"));
    m_pOperater->start();
}

bool QPageInstalling::isRunning() const
{
    // False before the first startOperation, when the pointer is null.
    return m_pOperater && m_pOperater->isRunning();
}

void QPageInstalling::setStatus(const QString& text)
{
    label_Content->setText(text);
}

void QPageInstalling::setRange(int minimum, int maximum)
{
    // Has to precede the positions that need it: the bar ignores a value outside its range.
    progressBar->setRange(minimum, maximum);
}

void QPageInstalling::setPos(int position)
{
    m_nPos = position;
    emit signalSetPos(position);
}

void QPageInstalling::stepIt(int step)
{
    // Adds to the total and sends the total on: setPos(10), then stepIt(5), puts the bar at 15.
    m_nPos += step;
    emit signalStepIt(m_nPos);
}
