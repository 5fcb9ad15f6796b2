#pragma once

class QWidget;

// What a window shows while a server call of its own runs. The client's
// loading overlay implements it; the server calls reach it only through this,
// so they need no widget.
class WaitOverlay {
public:
    // Covers `window` until endWait(); a blocking wait returns only then.
    virtual void beginWait(QWidget* window, bool blocking) = 0;
    virtual void endWait() = 0;

protected:
    ~WaitOverlay() = default;
};

// Keeps `window` covered for the life of a scope, however the scope ends;
// the calls made within it wait under the same overlay.
class OverlayCover {
public:
    OverlayCover(WaitOverlay& overlay, QWidget* window) : m_overlay(overlay) { m_overlay.beginWait(window, false); }
    ~OverlayCover() { m_overlay.endWait(); }
    OverlayCover(const OverlayCover&) = delete;
    OverlayCover& operator=(const OverlayCover&) = delete;

private:
    WaitOverlay& m_overlay;
};
