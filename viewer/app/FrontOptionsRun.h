#pragma once
#include "viewer/app/ViewerOptions.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What shows the drawing for the front mode: Sheetglass's own view or the
// viewer control Glancer hosts. Both take the same members.
class FrontViewer {
public:
    virtual ~FrontViewer() = default;
    virtual void OpenDrawing(const QString& drawing) = 0;
    virtual void OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                                       const QString& person) = 0;
    virtual void SetMode(std::int32_t mode) = 0;
    virtual void EnableMarkup(bool on) = 0;
    virtual void EnableEdit(bool on) = 0;
    virtual void SetDate(const QString& date) = 0;
    virtual void EnablePrint(bool on) = 0;
    virtual void SetPrintCount(std::int32_t count) = 0;
    // Prints on that paper and asks to close once printed.
    virtual void AutoPrint(const QString& pageName, const QString& orientation) = 0;
    virtual void SetSignConfig(const QString& signConfig) = 0;
};

// The front viewer of a target with those members (Sheetglass's proxy, the
// control Glancer hosts).
template <typename Target>
class FrontViewerOf : public FrontViewer {
public:
    explicit FrontViewerOf(Target& target) : m_target(target) {}
    void OpenDrawing(const QString& drawing) override { m_target.OpenDrawing(drawing); }
    void OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                               const QString& person) override
    {
        m_target.OpenDrawingWithMarkup(drawing, markupFile, node, person);
    }
    void SetMode(std::int32_t mode) override { m_target.SetMode(mode); }
    void EnableMarkup(bool on) override { m_target.EnableMarkup(on); }
    void EnableEdit(bool on) override { m_target.EnableEdit(on); }
    void SetDate(const QString& date) override { m_target.SetDate(date); }
    void EnablePrint(bool on) override { m_target.EnablePrint(on); }
    void SetPrintCount(std::int32_t count) override { m_target.SetPrintCount(count); }
    void AutoPrint(const QString& pageName, const QString& orientation) override
    {
        m_target.AutoPrint(pageName, orientation);
    }
    void SetSignConfig(const QString& signConfig) override { m_target.SetSignConfig(signConfig); }

private:
    Target& m_target;
};

// Hands the front mode's options to `viewer`, in the order the front mode
// takes them; `tell` shows each message to the user where it arises. The
// result status the run decides: 4 ("INVAL_PARAM_4_PRNT") for an automatic
// print without an orientation, after which nothing more is applied; none
// otherwise, the viewer's own status standing.
std::optional<std::int32_t> runFrontOptions(const ViewerOptions& options, FrontViewer& viewer,
                                           const std::function<void(const QString&)>& tell);

// An automatic print's orientation: "V" (upright) or "H" (across), in any case.
bool isPrintOrientation(const QString& orientation);
