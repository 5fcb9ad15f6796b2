#pragma once
#include <QToolBar>

#include <functional>
#include <vector>

class QAction;

// A toolbar of command buttons addressed by their place, as a toolbar
// resource lays them out: each button carries its command id (separators
// carry none), its status prompt and its tool tip. The buttons ask a target
// whether their command is enabled and run it when pressed; the target tells
// the bar when those answers may have changed (refreshStates).
class CMyToolBar : public QToolBar {
    Q_OBJECT
public:
    // The id of a separator's place.
    static constexpr int kSeparator = 0;

    struct Button {
        int commandId;
        // "status prompt\ntool tip"; empty for a command without a string.
        const char* text;
    };
    using EnabledRule = std::function<bool(int commandId)>;
    using CommandRunner = std::function<void(int commandId)>;

    explicit CMyToolBar(const QString& title, QWidget* parent = nullptr);

    // Replaces the buttons; `icon` draws the picture of each command.
    void loadButtons(const std::vector<Button>& buttons, const std::function<QIcon(int commandId)>& icon);
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    // kSeparator for a separator; -1 outside the bar.
    int commandIdAt(int index) const;
    // The button or separator at `index`; null outside the bar.
    QAction* buttonAt(int index) const;
    void setButtonVisible(int index, bool visible);
    bool buttonVisible(int index) const;

    // Until a target is set, every command button is disabled.
    void setTarget(EnabledRule enabled, CommandRunner run);

public slots:
    // Asks the target again whether each command is enabled.
    void refreshStates();

private:
    std::vector<QAction*> m_buttons;
    EnabledRule m_enabled;
    CommandRunner m_run;
};
