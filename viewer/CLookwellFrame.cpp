/*
 * Builds the window around a document and its view, orders their destruction, and on close cancels
 * the running command before telling the handler.
 */
#include "viewer/CLookwellFrame.h"

#include "viewer/CLookwellDoc.h"
#include "viewer/CLookwellView.h"

#include <QCloseEvent>

CLookwellFrame::CLookwellFrame(LookwellAppState& state, QWidget* parent)
    : QMainWindow(parent), m_document(std::make_unique<CLookwellDoc>()), m_view(new CLookwellView(*m_document, state, this))
{
    setCentralWidget(m_view);
    setWindowTitle(QStringLiteral("Sheetglass"));
    resize(1024, 768);
}

// The view goes with the window's children, before the document it shows.
CLookwellFrame::~CLookwellFrame()
{
    // The view's destructor calls into the document, which as a member would be gone before Qt
    // deletes the child widgets.
    delete m_view;
}

void CLookwellFrame::closeEvent(QCloseEvent* event)
{
    m_view->cancelCommand();
    event->accept();
    if (m_closeHandler)
        m_closeHandler();
}
