#pragma once
#include "platform/viewerctl/ViewerControl.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QRect;
class QWidget;

// The window wrapper of the hosted viewer control: makes the Lookwell
// control from its class id and calls its members. A call the control does not carry out
// is logged with the member's name and dispatch number and remembered
// (failed()); a member that answers a value answers nothing then.
class CLookwellCtrl {
public:
    // Makes the control as a child of `parent`; false when it cannot be made.
    bool create(QWidget* parent);
    kelto::viewerctl::ViewerControl* control() const { return m_control.get(); }
    void place(const QRect& area);
    bool failed() const { return m_failed; }

    void OpenDrawing(const QString& drawing);
    void EnableMarkup(std::int32_t flag);
    void EnableEdit(std::int32_t flag);
    void OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                               const QString& person);
    void OnHostClose();
    std::optional<bool> CanClose();
    void SetMode(std::int32_t flag);
    void SetDate(const QString& date);
    void EnablePrint(bool flag);
    std::optional<std::int32_t> GetResultStatus();
    void SetPrintCount(std::int32_t count);
    void SetPageSize(const QString& pageName, const QString& orientation);
    void SetSignConfig(const QString& signConfig);
    void CancelCommand();

private:
    // Logs and remembers a call that was not carried out.
    void check(bool carriedOut, int dispatchId);

    std::unique_ptr<kelto::viewerctl::ViewerControl> m_control;
    bool m_failed = false;
};
