#pragma once
#include "viewer/app/CLookwellFrame.h"
#include "viewer/app/DWGCtrlProxy.h"
#include "viewer/app/LookwellAppState.h"

#include <QString>
#include <QTemporaryDir>

// The viewer's main window as the program sets it up, on a copy of one of
// the viewer's test drawings (a scene may change its drawing freely).
class GalleryViewer {
public:
    GalleryViewer();

    // Opens a copy of the fixture drawing `name`; false when it did not open.
    bool open(const QString& name);
    // Opens a copy of the drawing at `path`.
    bool openCopy(const QString& path);
    CLookwellFrame& frame() { return m_frame; }
    DWGCtrlProxy& proxy() { return m_proxy; }
    LookwellAppState& state() { return m_state; }

    static QString fixture(const QString& name);
    // A real drawing as reviewers open it: one of the repository's DWG files.
    static QString realDrawing(const QString& name);

private:
    QTemporaryDir m_folder;
    LookwellAppState m_state;
    CLookwellFrame m_frame;
    DWGCtrlProxy m_proxy;
};
