#pragma once
#include <QMainWindow>

#include <functional>
#include <memory>

class CLookwellDoc;
class CLookwellView;
class LookwellAppState;

// The viewer's main window: holds the document and its one view. The back
// and write-back modes keep it hidden; the front mode shows it, and its
// close ends the mode.
class CLookwellFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CLookwellFrame(LookwellAppState& state, QWidget* parent = nullptr);
    ~CLookwellFrame() override;

    CLookwellView* activeView() const { return m_view; }
    CLookwellDoc& document() const { return *m_document; }
    // Runs once the window closes (after a running command was cancelled).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CLookwellDoc> m_document;
    CLookwellView* m_view;
    std::function<void()> m_closeHandler;
};
