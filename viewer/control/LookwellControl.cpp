#include "viewer/control/LookwellControl.h"

#include "platform/viewerctl/ViewerControlFactory.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

void logOpen(const QString& drawing, bool opened)
{
    LOG(INFO) << "the drawing " << drawing.toStdString() << (opened ? " is open" : " did not open");
}

} // namespace

LookwellControl::LookwellControl(QWidget* parent)
    : ViewerControl(parent), m_frame(new CLookwellFrame(m_state, this)), m_proxy(m_state)
{
    m_state.startKit();
    // A main window is a window of its own unless told otherwise.
    m_frame->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_proxy.setFrame(m_frame);
    // Only an automatic print closes the frame: the host is asked to follow.
    m_frame->setCloseHandler([this] { askHostToClose(); });
    connect(m_frame->activeView(), &CLookwellView::commandStatesChanged, this, &LookwellControl::followCommandInput);
    m_frame->document().OnNewDocument();
}

// The frame (and its view) goes before the state it reads, and the view's
// last signals no longer reach the control.
LookwellControl::~LookwellControl()
{
    m_frame->activeView()->disconnect(this);
    delete m_frame;
}

void LookwellControl::registerClass()
{
    kelto::viewerctl::ViewerControlFactory::registerClass(
        kelto::viewerctl::kLookwellClassId,
        [](QWidget* parent) { return std::make_unique<LookwellControl>(parent); });
}

bool LookwellControl::OpenDrawing(const QString& drawing)
{
    m_drawingAsked = true;
    logOpen(drawing, m_proxy.OpenDrawing(drawing));
    return true;
}

bool LookwellControl::EnableMarkup(std::int32_t flag)
{
    m_proxy.EnableMarkup(flag != 0);
    return true;
}

bool LookwellControl::EnableEdit(std::int32_t flag)
{
    m_proxy.EnableEdit(flag != 0);
    return true;
}

bool LookwellControl::OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                                            const QString& person)
{
    m_drawingAsked = true;
    logOpen(drawing, m_proxy.OpenDrawingWithMarkup(drawing, markupFile, node, person));
    return true;
}

bool LookwellControl::OnHostClose()
{
    m_proxy.CancelCommand();
    m_proxy.ResetView();
    m_state.removeTemporaryDrawing();
    return true;
}

std::optional<bool> LookwellControl::CanClose()
{
    return m_frame->mayClose();
}

bool LookwellControl::SetMode(std::int32_t flag)
{
    m_proxy.SetMode(flag);
    return true;
}

bool LookwellControl::SetDate(const QString& date)
{
    m_proxy.SetDate(date);
    return true;
}

bool LookwellControl::EnablePrint(bool flag)
{
    m_proxy.EnablePrint(flag ? 1 : 0);
    return true;
}

// The viewer keeps -1 ("no result file") while nothing was signed or printed;
// a host that asked for a drawing waits for a result all the same, so an
// unfinished or failed session answers "false" (2).
std::optional<std::int32_t> LookwellControl::GetResultStatus()
{
    const std::int32_t status = m_state.resultStatus();
    return status == -1 && m_drawingAsked ? kUnfinished : status;
}

bool LookwellControl::SetPrintCount(std::int32_t count)
{
    m_proxy.SetPrintCount(count);
    return true;
}

bool LookwellControl::SetPageSize(const QString& pageName, const QString& orientation)
{
    m_proxy.AutoPrint(pageName, orientation);
    return true;
}

bool LookwellControl::SetSignConfig(const QString& signConfig)
{
    m_proxy.SetSignConfig(signConfig);
    return true;
}

bool LookwellControl::CancelCommand()
{
    m_frame->setUnattended();
    return m_proxy.CancelCommand();
}

// Busy for as long as a command runs, so a command that asks for several
// points makes one busy/idle pair for the host, not one per point.
void LookwellControl::followCommandInput()
{
    const bool waiting = m_frame->activeView()->document().commandRunning();
    if (waiting == m_waitingForInput)
        return;
    m_waitingForInput = waiting;
    emit hostMessage(waiting ? 0 : 1);
}

void LookwellControl::askHostToClose()
{
    QWidget* host = window();
    if (host != this)
        QMetaObject::invokeMethod(host, [host] { host->close(); }, Qt::QueuedConnection);
}
