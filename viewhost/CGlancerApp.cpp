#include "viewhost/CGlancerApp.h"

#include "pdfconvert/resultfile/ResultFile.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/DWGCommandMgr.h"
#include "viewhost/CGlancerDlg.h"
#include "viewhost/EndingAnswerer.h"

#include <QApplication>
#include <QKeyEvent>

#include <glog/logging.h>

#include <algorithm>

namespace {

// A "-PAPER" in the last place has no value of its own: the front mode's
// parser would hand it the value before it, naming a drawing (and a result
// file) that the caller never named.
bool endsWithPaperName(const QStringList& tokens)
{
    if (tokens.size() < 2)
        return false;
    QString last = tokens.last();
    if (last.size() >= 2 && last.startsWith(QLatin1Char('"')) && last.endsWith(QLatin1Char('"')))
        last = last.mid(1, last.size() - 2);
    return last.compare(QLatin1String("-PAPER"), Qt::CaseInsensitive) == 0;
}

} // namespace

CGlancerApp::CGlancerApp() = default;

CGlancerApp::~CGlancerApp()
{
    qApp->removeEventFilter(this);
}

bool CGlancerApp::InitInstance(const QStringList& arguments)
{
    if (!ParseViewerOptions(arguments))
        return false;
    qApp->installEventFilter(this);
    m_dialog = std::make_unique<CGlancerDlg>(*this);
    if (!m_dialog->hasControl()) {
        LOG(ERROR) << "the viewer control cannot be created; the result is \"false\"";
        m_resultStatus = 2;
        writeResultFile(m_resultStatus, m_options.paper);
        return false;
    }
    connect(m_dialog.get(), &QDialog::finished, this, &CGlancerApp::ExitInstance);
    m_dialog->OnInitDialog();
    return true;
}

bool CGlancerApp::IsKnownOption(const QString& text)
{
    return DWGCommandMgr().IsOption(text);
}

bool CGlancerApp::ParseViewerOptions(const QStringList& tokens)
{
    // Glancer's command line is the viewer's front mode without its mode
    // flag: the same options, the same refusals and boxes. Fewer than three
    // tokens never name a drawing, so they are refused as well.
    if (endsWithPaperName(tokens)) {
        ModalBox::show(nullptr, QStringLiteral("Error"), QStringLiteral("Invalid parameters"), QMessageBox::Ok,
                       QMessageBox::Critical);
        return false;
    }
    QStringList front = tokens;
    front.insert(std::min<int>(1, front.size()), QStringLiteral("flag_front"));
    DWGCommandMgr commands;
    if (!commands.Dispatch(front))
        return false;
    m_options = commands.viewerOptions();
    return true;
}

bool CGlancerApp::writeResultFile(std::int32_t status, const QString& paper)
{
    return writeStatusResultFile(status, paper);
}

void CGlancerApp::OnTerminationRequest()
{
    // Before the window is up (a box of the start-up is open) there is
    // nothing to close: every event loop ends.
    if (!m_dialog || !m_dialog->isVisible()) {
        QCoreApplication::exit(0);
        return;
    }
    LOG(INFO) << "asked to end: the control's command is cancelled and the window closes";
    m_endingAnswerer = std::make_unique<EndingAnswerer>();
    m_dialog->closeForTermination();
}

bool CGlancerApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void CGlancerApp::ExitInstance()
{
    if (m_dialog->controlFailed())
        m_resultStatus = 2;
    writeResultFile(m_resultStatus, m_options.paper);
    m_endingAnswerer.reset();
    QCoreApplication::exit(0);
}
