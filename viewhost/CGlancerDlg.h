#pragma once
#include "viewhost/CLookwellCtrl.h"
#include "viewhost/GlancerPlacement.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <optional>

class CGlancerApp;
class QAction;

// Glancer's window ("Lookwell"): hosts the viewer control at 3, 3 with the
// client size less 6, hands it the options 100 ms after the window is up,
// restores and saves its placement per user, and asks the control for the
// result status and for leave before it closes. While the control forbids
// closing (its message 0), close requests are ignored and the close button
// is gone, until it allows it again (1). The about box is in the window's
// context menu.
class CGlancerDlg : public QDialog {
    Q_OBJECT
public:
    // The template's size in dialog units (font "宋体" 9).
    static constexpr int kTemplateWidth = 672;
    static constexpr int kTemplateHeight = 449;
    static constexpr int kPushDelayMs = 100;

    // Makes the control; hasControl() tells whether that worked.
    explicit CGlancerDlg(CGlancerApp& app, QWidget* parent = nullptr);
    ~CGlancerDlg() override;

    bool hasControl() const { return m_ctrl.control() != nullptr; }
    // A member call of the control failed (the result is then "false").
    bool controlFailed() const { return m_ctrl.failed(); }
    kelto::viewerctl::ViewerControl* control() const { return m_ctrl.control(); }
    bool closeForbidden() const { return m_closeForbidden; }
    QAction* aboutAction() const { return m_aboutAction; }

    // Restores the placement, shows the window and starts timer 1.
    void OnInitDialog();
    // The template's client size in pixels for `font`, as dialog units scale.
    static QSize templateSize(const QFont& font);
    // Closes on the system's request: the control's command is cancelled
    // and its veto no longer holds the window.
    void closeForTermination();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnTimer();
    void pushOptionsToControl();
    void OnEnableClose(int wParam);
    void OnAbout();
    void rememberSizeType();
    void restorePlacement();
    void savePlacement();

    CGlancerApp& m_app;
    // The result status the front options decided, if they did.
    std::optional<std::int32_t> m_hostStatus;
    CLookwellCtrl m_ctrl;
    GlancerPlacement m_placement;
    QTimer m_timer;
    QAction* m_aboutAction = nullptr;
    // -1 before the first size message, then 0 restored, 1 minimised, 2 maximised.
    int m_lastSizeType = -1;
    bool m_closeForbidden = false;
    bool m_ending = false;
    // Closes of an ending run that the control refused; past the limit the
    // window closes anyway.
    int m_endingCloseTries = 0;
    static constexpr int kEndingCloseTries = 100;
};
