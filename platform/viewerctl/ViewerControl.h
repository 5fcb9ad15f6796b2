#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace kelto::viewerctl {

// A DWG viewer control as its host drives it: a widget that the host places
// in its window and calls through thirteen members, known to callers by their
// dispatch numbers. A member answers whether the control carried the call
// out; false is the failed call of a dispatch interface, not an outcome of
// the work (a drawing that does not open is the control's own to report).
//
// The control tells its host whether the window may be closed now through
// hostMessage (the message kHostMessage): 0 while it must stay open (a
// command waits for input), 1 once it may close again.
class ViewerControl : public QWidget {
    Q_OBJECT
public:
    // Dispatch numbers of the members.
    enum DispatchId : int {
        OpenDrawingId = 1,
        EnableMarkupId = 8,
        EnableEditId = 11,
        OpenDrawingWithMarkupId = 14,
        OnHostCloseId = 21,
        CanCloseId = 24,
        SetModeId = 25,
        SetDateId = 28,
        EnablePrintId = 31,
        GetResultStatusId = 34,
        SetPrintCountId = 35,
        SetPageSizeId = 36,
        SetSignConfigId = 37,
    };
    static constexpr int kHostMessage = 0x6543;

    explicit ViewerControl(QWidget* parent = nullptr);
    ~ViewerControl() override;

    virtual bool OpenDrawing(const QString& drawing) = 0;
    virtual bool EnableMarkup(std::int32_t flag) = 0;
    virtual bool EnableEdit(std::int32_t flag) = 0;
    virtual bool OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                                       const QString& person) = 0;
    // The host closes: the control ends what it runs and lets its drawing go.
    virtual bool OnHostClose() = 0;
    // Whether the host may close now; nothing when the call failed.
    virtual std::optional<bool> CanClose() = 0;
    virtual bool SetMode(std::int32_t flag) = 0;
    virtual bool SetDate(const QString& date) = 0;
    virtual bool EnablePrint(bool flag) = 0;
    // The code of the result text file; nothing when the call failed.
    virtual std::optional<std::int32_t> GetResultStatus() = 0;
    virtual bool SetPrintCount(std::int32_t count) = 0;
    virtual bool SetPageSize(const QString& pageName, const QString& orientation) = 0;
    virtual bool SetSignConfig(const QString& signConfig) = 0;

    // Not a dispatch member: the host is asked to end by the system, so a
    // command waiting for input ends as if the user cancelled it, and the
    // host's close that follows is not refused for it.
    virtual bool CancelCommand() = 0;

    // The name of a member by its dispatch number, for the host's log.
    static const char* memberName(int dispatchId);

signals:
    void hostMessage(int wParam);
};

} // namespace kelto::viewerctl
