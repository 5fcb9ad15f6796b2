#pragma once
#include "platform/viewerctl/ViewerControl.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace kelto::viewerctl {

class RecordingControl;

// What a test scripts for the controls it lets the factory make, and what
// they did: every member call in order as "Name(argument, ...)".
struct ControlScript {
    QStringList calls;
    // Members (by dispatch number) whose calls fail.
    std::set<int> failing;
    bool canClose = true;
    std::int32_t resultStatus = 0;
    // CanClose first asks whether to save changes (Yes, No, Cancel) through
    // the dialog seam; Cancel keeps the window.
    bool asksToSave = false;
    // Called with each call as it is recorded.
    std::function<void(const QString& call)> onCall;
    // The last control made for this script.
    QPointer<RecordingControl> control;
};

// A viewer control that records its calls into its script and answers as it
// says. CancelCommand lets the host close again (message 1), as a control
// whose waiting command ends does.
class RecordingControl : public ViewerControl {
    Q_OBJECT
public:
    RecordingControl(std::shared_ptr<ControlScript> script, QWidget* parent);

    // Registers controls of this kind under `classId`, all sharing `script`.
    static void registerUnder(const QString& classId, const std::shared_ptr<ControlScript>& script);

    bool OpenDrawing(const QString& drawing) override;
    bool EnableMarkup(std::int32_t flag) override;
    bool EnableEdit(std::int32_t flag) override;
    bool OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                               const QString& person) override;
    bool OnHostClose() override;
    std::optional<bool> CanClose() override;
    bool SetMode(std::int32_t flag) override;
    bool SetDate(const QString& date) override;
    bool EnablePrint(bool flag) override;
    std::optional<std::int32_t> GetResultStatus() override;
    bool SetPrintCount(std::int32_t count) override;
    bool SetPageSize(const QString& pageName, const QString& orientation) override;
    bool SetSignConfig(const QString& signConfig) override;
    bool CancelCommand() override;

private:
    void note(const QString& call);
    // Records the call; false when the script lets it fail.
    bool record(int dispatchId, const QStringList& arguments);

    std::shared_ptr<ControlScript> m_script;
};

} // namespace kelto::viewerctl
