/*
 * Passes the operations of the viewer's modes on to the frame's active view and turns their
 * outcomes into status codes. setFrame comes first: until then no view is found. SetSignDate and
 * WriteDrawingData each open, change and save a drawing in one call, while AutoPrint runs page
 * setup and print, leaves its outcome in the application state and queues the closing of the
 * window.
 */
#include "viewer/app/DWGCtrlProxy.h"

#include "platform/win/IniProfile.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/print/ViewerPrinting.h"
#include "viewer/titleblock/WriteBackEntry.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <glog/logging.h>

namespace {

constexpr char kDataSection[] = "CADWriteDwgData";
constexpr char kBlockSection[] = "CADWriteDwgBlock";
constexpr char kTitleKey[] = "Title";
// The result status of an automatic print.
constexpr std::int32_t kPrinted = 0;
constexpr std::int32_t kNothingPrinted = 3;

} // namespace

DWGCtrlProxy::DWGCtrlProxy(LookwellAppState& state) : m_state(state) {}

void DWGCtrlProxy::setFrame(CLookwellFrame* frame)
{
    m_frame = frame;
}

CLookwellView* DWGCtrlProxy::activeView() const
{
    // m_frame is a QPointer and turns null when the frame is destroyed, so a later call is
    // answered as if no frame had been set.
    return m_frame ? m_frame->activeView() : nullptr;
}

bool DWGCtrlProxy::OpenDrawing(const QString& path)
{
    CLookwellView* view = activeView();
    return view && view->OpenDrawing(path, QString(), true);
}

bool DWGCtrlProxy::OpenDrawingWithMarkup(const QString& path, const QString& markupFile, const QString& node,
                                         const QString& person)
{
    CLookwellView* view = activeView();
    const bool opened = view && view->OpenDrawingWithMarkup(path, markupFile, node, person);
    m_state.setReviewer(node);
    return opened;
}

void DWGCtrlProxy::EnableMarkup(bool show)
{
    if (CLookwellView* view = activeView())
        view->setMarkupVisible(show);
}

void DWGCtrlProxy::EnableEdit(bool on)
{
    if (CLookwellView* view = activeView())
        view->setEditEnabled(on);
}

void DWGCtrlProxy::ResetView()
{
    if (CLookwellView* view = activeView())
        view->OnClose();
}

bool DWGCtrlProxy::CancelCommand()
{
    CLookwellView* view = activeView();
    if (!view)
        return false;
    view->cancelCommand();
    return true;
}

void DWGCtrlProxy::SetMode(std::int32_t mode)
{
    if (CLookwellView* view = activeView()) {
        // The view and the application state take the same value together; without a view neither
        // changes.
        view->setViewMode(mode != 0);
        m_state.setViewMode(mode != 0);
    }
}

void DWGCtrlProxy::SetDate(const QString& date)
{
    if (CLookwellView* view = activeView())
        view->setDate(date);
}

void DWGCtrlProxy::EnablePrint(std::int16_t on)
{
    // The cast through 16 bits keeps a negative flag from widening: -1 reaches the frame as 65535,
    // which still shows the buttons.
    if (m_frame)
        m_frame->EnablePrintButtons(static_cast<std::uint16_t>(on));
    if (CLookwellView* view = activeView())
        view->setPrintEnabled(on);
}

void DWGCtrlProxy::SetPrintCount(std::int32_t count)
{
    if (CLookwellView* view = activeView())
        view->setPrintCount(count);
}

void DWGCtrlProxy::SetSignConfig(const QString& path)
{
    if (CLookwellView* view = activeView())
        view->setSignConfig(path);
}

bool DWGCtrlProxy::SaveDrawing()
{
    CLookwellView* view = activeView();
    return view && view->SaveDrawing();
}

std::int32_t DWGCtrlProxy::SetSignDate(const QString& paper, const QString& node, const QString& person,
                                       const QString& date)
{
    CLookwellView* view = activeView();
    if (!view)
        return NoView;
    // The open returns a status, not a bool, so it is compared with Opened.
    if (view->OpenDrawingForBatch(paper, QString(), false) != CLookwellView::Opened)
        return NoView;
    // An empty date leaves the view's date alone, but signAndSave below still receives the empty
    // text.
    if (!date.isEmpty())
        view->setDate(date);
    // Without a node or a person there is nothing to sign: the drawing stays open, nothing is
    // saved here and the answer is Done.
    if (node.isEmpty() || person.isEmpty())
        return Done;
    switch (view->signAndSave(node, person, date)) {
    case CLookwellView::SignOutcome::Signed:
        return Done;
    case CLookwellView::SignOutcome::InvalidDate:
        return InvalidDate;
    case CLookwellView::SignOutcome::PictureUnreadable:
        return PictureUnreadable;
    case CLookwellView::SignOutcome::NodeNotFound:
        return NodeNotFound;
    case CLookwellView::SignOutcome::NothingWritten:
        return NothingWritten;
    case CLookwellView::SignOutcome::SaveFailed:
        // Leaves the switch for the return below, which also catches an outcome that has no case
        // of its own.
        break;
    }
    return SaveFailed;
}

std::int32_t DWGCtrlProxy::WriteDrawingData(const QString& drawing, const QString& ini)
{
    CLookwellView* view = activeView();
    if (!view)
        return NoView;
    const int opened = view->OpenDrawingForBatch(drawing, QString(), false);
    if (opened != CLookwellView::Opened) {
        LOG(ERROR) << "the drawing " << drawing.toStdString() << " was not opened (status " << opened << ")";
        return NotOpened;
    }
    const kelto::win::IniProfile profile(ini.toStdString(), kelto::win::TextCodec::Utf8);
    std::string error;
    const std::vector<std::string> lines = profile.readSection(kDataSection, &error);
    // A read error counts only when the file exists. For a missing ini the code goes on with what
    // was read and reaches the save.
    if (!error.empty() && QFileInfo::exists(ini)) {
        LOG(ERROR) << "the values cannot be read: " << error;
        return IniUnreadable;
    }
    // The block name is read once and applied to all lines; it is empty when the ini names none.
    const QString block = QString::fromStdString(profile.readString(kBlockSection, kTitleKey));
    // The lines are written in the order read, so a repeated tag is written again by its later
    // line. No count of written fields is kept: the save alone decides the result from here on.
    for (const std::string& line : lines) {
        const WriteBackEntry entry = WriteBackEntry::fromLine(QString::fromStdString(line));
        view->writeTitleBlockText(entry.tag, entry.value, block);
    }
    return view->SaveDrawing() ? Done : SaveFailed;
}

void DWGCtrlProxy::AutoPrint(const QString& page, const QString& orientation)
{
    // The page and orientation go into the state before OnPageSetup runs, since the dialog is
    // confirmed without anyone to enter them.
    m_state.setAutoPrint(page, orientation);
    bool printed = false;
    if (CLookwellView* view = activeView()) {
        // The dialogs confirm themselves in the order a user would: page setup, then print.
        ViewerPrinting& printing = m_state.printing();
        // Switched on before both dialogs and off after the print, so that later dialogs wait for
        // a user again.
        printing.setAutoAccept(true);
        // The zoom comes before page setup and print and needs an open drawing; the two dialog
        // calls are made either way.
        if (view->drawingOpen())
            view->document().ExecuteCommand(QStringLiteral("zoom e "), true);
        view->OnPageSetup();
        printed = view->OnFilePrint();
        printing.setAutoAccept(false);
    }
    // Without a view `printed` is still false, which gives 3. The status is set before the close
    // is queued, so it is in place when the window goes; the queued call holds its own QPointer
    // and does nothing if the frame is gone by then.
    m_state.setResultStatus(printed ? kPrinted : kNothingPrinted);
    // Nobody answers during an automatic print: the close asks nothing, and
    // what the page setup changed in the drawing is not saved.
    if (m_frame)
        QMetaObject::invokeMethod(
            m_frame.data(), [frame = m_frame] { if (frame) frame->closeUnattended(); }, Qt::QueuedConnection);
}
