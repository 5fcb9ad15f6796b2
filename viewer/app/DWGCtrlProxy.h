#pragma once
#include <QPointer>
#include <QString>

#include <cstdint>

class CLookwellFrame;
class CLookwellView;
class LookwellAppState;

// The operations the viewer's modes run on the open view, the same set an
// embeddable viewer control offers. Each finds the active view of the main
// frame and answers its "missing view" value when there is none.
class DWGCtrlProxy {
public:
    // Codes of SetSignDate and WriteDrawingData.
    enum Code : std::int32_t {
        Done = 0,
        // No view, or (SetSignDate) the drawing did not open.
        NoView = 101,
        // WriteDrawingData: the drawing did not open (the open's own status is logged).
        NotOpened = 102,
        // WriteDrawingData: the ini file exists but cannot be read.
        IniUnreadable = 103,
        NodeNotFound = 105,
        SaveFailed = 106,
        // SetSignDate: a date given that is not eight digits (year, month, day).
        InvalidDate = 107,
        // SetSignDate: the signature names a picture that cannot be read.
        PictureUnreadable = 108,
        // SetSignDate: the node was found but its fields took nothing.
        NothingWritten = 109,
    };

    explicit DWGCtrlProxy(LookwellAppState& state);
    virtual ~DWGCtrlProxy() = default;

    void setFrame(CLookwellFrame* frame);
    CLookwellView* activeView() const;

    // The open's result; false without a view.
    bool OpenDrawing(const QString& path);
    // The open's result; false without a view. The reviewer becomes `node`
    // with or without a view.
    bool OpenDrawingWithMarkup(const QString& path, const QString& markupFile, const QString& node,
                               const QString& person);
    void EnableMarkup(bool show);
    // Taken by the view only while markup is active.
    void EnableEdit(bool on);
    // The open drawing is replaced by a new, empty one; the window stays.
    void ResetView();
    // An Escape key press to the view; false without a view.
    bool CancelCommand();
    void SetMode(std::int32_t mode);
    void SetDate(const QString& date);
    // The frame's print buttons and the view's print flag.
    void EnablePrint(std::int16_t on);
    void SetPrintCount(std::int32_t count);
    void SetSignConfig(const QString& path);
    // False without a view or a drawing, or when the drawing was not written.
    bool SaveDrawing();
    // Opens the drawing, signs `node` with `person` and the date, saves it.
    std::int32_t SetSignDate(const QString& paper, const QString& node, const QString& person, const QString& date);
    // Opens the drawing, writes every "tag=value" of the ini's section
    // "CADWriteDwgData" (only into references of the block named by
    // "CADWriteDwgBlock" "Title" when the ini names one) and saves it; a
    // missing ini writes nothing and still saves.
    std::int32_t WriteDrawingData(const QString& drawing, const QString& ini);

    // Prints the drawing without a user: the page setup preset with `page`
    // and `orientation`, then the print, both dialogs confirming
    // themselves; then the main window is closed (once the event loop
    // runs). The result status becomes 0 when it printed, 3 when nothing
    // was printed.
    void AutoPrint(const QString& page, const QString& orientation);


private:
    LookwellAppState& m_state;
    QPointer<CLookwellFrame> m_frame;
};
