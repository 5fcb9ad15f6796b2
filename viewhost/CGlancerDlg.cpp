#include "viewhost/CGlancerDlg.h"

#include "shared/modal/ModalAnswerer.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/FrontOptionsRun.h"
#include "viewhost/CAboutDlg.h"
#include "viewhost/CGlancerApp.h"
#include "viewhost/GlancerIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>

#include <glog/logging.h>

namespace {

constexpr int kControlMargin = 3;
// The control's result status when nothing was signed or printed.
constexpr std::int32_t kNothingDone = 2;
constexpr int kSizeRestored = 0;
constexpr int kSizeMinimised = 1;
constexpr int kSizeMaximised = 2;

} // namespace

// The control prints automatically through its page size.
template <>
void FrontViewerOf<CLookwellCtrl>::AutoPrint(const QString& pageName, const QString& orientation)
{
    m_target.SetPageSize(pageName, orientation);
}

CGlancerDlg::CGlancerDlg(CGlancerApp& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Lookwell"));
    // A window of its own in the task bar, with minimise and maximise boxes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(glancerIcon());
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(templateSize(font()));
    m_ctrl.create(this);
    if (m_ctrl.control())
        connect(m_ctrl.control(), &kelto::viewerctl::ViewerControl::hostMessage, this, &CGlancerDlg::OnEnableClose);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPushDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CGlancerDlg::OnTimer);
}

CGlancerDlg::~CGlancerDlg() = default;

QSize CGlancerDlg::templateSize(const QFont& font)
{
    // Dialog units: a quarter of the font's average letter width across,
    // an eighth of its height down.
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseWidth = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseHeight = metrics.height();
    return QSize(kTemplateWidth * baseWidth / 4, kTemplateHeight * baseHeight / 8);
}

void CGlancerDlg::OnInitDialog()
{
    m_lastSizeType = -1;
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_aboutAction = new QAction(QStringLiteral("About Lookwell(&A)..."), this);
    connect(m_aboutAction, &QAction::triggered, this, &CGlancerDlg::OnAbout);
    addAction(separator);
    addAction(m_aboutAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    restorePlacement();
    m_timer.start();
}

void CGlancerDlg::restorePlacement()
{
    const GlancerPlacement::Saved saved = m_placement.load();
    if (saved.status == GlancerPlacement::Maximised) {
        showMaximized();
        return;
    }
    if (saved.window.width() > 0 && saved.window.height() > 0) {
        // The saved rectangle is the window's, frame included.
        move(saved.window.topLeft());
        resize(saved.window.size());
        show();
        resize(saved.window.size() - (frameGeometry().size() - size()));
        return;
    }
    show();
}

void CGlancerDlg::OnTimer()
{
    m_timer.stop();
    pushOptionsToControl();
}

void CGlancerDlg::pushOptionsToControl()
{
    FrontViewerOf<CLookwellCtrl> viewer(m_ctrl);
    m_hostStatus = runFrontOptions(m_app.options(), viewer,
                                   [this](const QString& text) { ModalBox::show(this, QString(), text, QMessageBox::Ok); });
    if (m_hostStatus)
        m_app.setResultStatus(*m_hostStatus);
}

void CGlancerDlg::OnEnableClose(int wParam)
{
    if (wParam != 0 && wParam != 1)
        return;
    // The close is refused in closeEvent; changing the window's flags
    // instead would create the window anew at every command.
    m_closeForbidden = wParam == 0;
}

void CGlancerDlg::OnAbout()
{
    CAboutDlg about(this);
    ModalAnswerer::exec(about);
}

void CGlancerDlg::closeForTermination()
{
    m_ending = true;
    m_ctrl.CancelCommand();
    close();
}

void CGlancerDlg::closeEvent(QCloseEvent* event)
{
    if (m_closeForbidden && !m_ending) {
        event->ignore();
        return;
    }
    // What the control did since (a signature) replaces what the options
    // decided; a control that did nothing leaves it, as it never saw them.
    if (const std::optional<std::int32_t> status = m_ctrl.GetResultStatus();
        status && !(m_hostStatus && *status == kNothingDone))
        m_app.setResultStatus(*status);
    const std::optional<bool> mayClose = m_ctrl.CanClose();
    if (mayClose == false) {
        if (!m_ending) {
            event->ignore();
            return;
        }
        // The control's cancelled command ends once its input loop returns:
        // the close comes back after it, and goes on regardless after that.
        if (++m_endingCloseTries <= kEndingCloseTries) {
            event->ignore();
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            return;
        }
        LOG(WARNING) << "the viewer control asked to stay open while the program ends";
    }
    savePlacement();
    m_ctrl.OnHostClose();
    QDialog::closeEvent(event);
}

void CGlancerDlg::rememberSizeType()
{
    if (windowState() & Qt::WindowMinimized)
        m_lastSizeType = kSizeMinimised;
    else if (windowState() & Qt::WindowMaximized)
        m_lastSizeType = kSizeMaximised;
    else
        m_lastSizeType = kSizeRestored;
}

void CGlancerDlg::resizeEvent(QResizeEvent* event)
{
    rememberSizeType();
    QDialog::resizeEvent(event);
    m_ctrl.place(rect().adjusted(kControlMargin, kControlMargin, -kControlMargin, -kControlMargin));
}

void CGlancerDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        rememberSizeType();
    QDialog::changeEvent(event);
}

void CGlancerDlg::savePlacement()
{
    if (m_lastSizeType == kSizeMinimised)
        return;
    m_placement.save(frameGeometry(), m_lastSizeType == kSizeMaximised);
}
