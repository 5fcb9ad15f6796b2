#include "viewer/CLookwellFrame.h"

#include "viewer/CLookwellDoc.h"
#include "viewer/CLookwellView.h"

CLookwellFrame::CLookwellFrame(LookwellAppState& state, QWidget* parent)
    : QMainWindow(parent), m_document(std::make_unique<CLookwellDoc>()), m_view(new CLookwellView(*m_document, state, this))
{
    setCentralWidget(m_view);
    resize(1024, 768);
}

// The view goes with the window's children, before the document it shows.
CLookwellFrame::~CLookwellFrame()
{
    delete m_view;
}
