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
