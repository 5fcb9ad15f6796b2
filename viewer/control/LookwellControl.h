#pragma once
#include "platform/viewerctl/ViewerControl.h"
#include "viewer/app/DWGCtrlProxy.h"
#include "viewer/app/LookwellAppState.h"

class CLookwellFrame;

// The Lookwell DWG viewer control: the viewer's toolbar and view in one
// widget, with a run state of its own, driven through its members the way
// the viewer's front mode drives its window. An automatic print
// (SetPageSize) asks the host window to close once it has printed. While a
// command waits for input the control tells its host not to close (0), and
// lets it close again once the command has its input or ends (1).
class LookwellControl : public kelto::viewerctl::ViewerControl {
    Q_OBJECT
public:
    explicit LookwellControl(QWidget* parent = nullptr);
    ~LookwellControl() override;

    // Makes controls of this kind for the factory under Lookwell's class id.
    static void registerClass();

    bool OpenDrawing(const QString& drawing) override;
    bool EnableMarkup(std::int32_t flag) override;
    bool EnableEdit(std::int32_t flag) override;
    bool OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                               const QString& person) override;
    // Cancels a running command, empties the view and deletes a temporary
    // ("_del") drawing.
    bool OnHostClose() override;
    // The document's close check (the save question of a modified drawing).
    std::optional<bool> CanClose() override;
    bool SetMode(std::int32_t flag) override;
    bool SetDate(const QString& date) override;
    bool EnablePrint(bool flag) override;
    std::optional<std::int32_t> GetResultStatus() override;
    bool SetPrintCount(std::int32_t count) override;
    // Prints without a user, then asks the host window to close.
    bool SetPageSize(const QString& pageName, const QString& orientation) override;
    bool SetSignConfig(const QString& signConfig) override;
    // The host ends unattended: the waiting command is cancelled, and from
    // now on the close check asks nothing and answers the save question No.
    bool CancelCommand() override;

    CLookwellFrame& frame() const { return *m_frame; }
    LookwellAppState& state() { return m_state; }

private:
    // Sends 0 when a command starts waiting for input, 1 when it stops.
    void followCommandInput();
    void askHostToClose();

    LookwellAppState m_state;
    CLookwellFrame* m_frame;
    DWGCtrlProxy m_proxy;
    bool m_waitingForInput = false;
    // A drawing was asked of the control: from then on it always has a result.
    bool m_drawingAsked = false;
    static constexpr std::int32_t kUnfinished = 2;
};
