/*
 * Turns a table of commands into toolbar actions and keeps their enabled state in step with a
 * target. Each action carries its command id, and lookups by place go through m_buttons, where
 * separators take a place too. loadButtons and setTarget may come in either order, since both end
 * by asking the target again.
 */
#include "viewer/app/CMyToolBar.h"

#include <QAction>

CMyToolBar::CMyToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void CMyToolBar::loadButtons(const std::vector<Button>& buttons, const std::function<QIcon(int)>& icon)
{
    clear();
    m_buttons.clear();
    for (const Button& button : buttons) {
        if (button.commandId == kSeparator) {
            m_buttons.push_back(addSeparator());
            continue;
        }
        const QString text = QString::fromUtf8(button.text);
        const int lineBreak = text.indexOf(QLatin1Char('\n'));
        // Without a line break indexOf gives -1: the tip is the whole text, and so is left(-1)
        // below. "Prints it\nPrint" gives the tip "Print" and the status "Prints it".
        const QString tip = lineBreak < 0 ? text : text.mid(lineBreak + 1);
        QAction* action = addAction(icon(button.commandId), tip);
        action->setData(button.commandId);
        action->setStatusTip(text.left(lineBreak));
        action->setToolTip(tip);
        action->setEnabled(false);
        const int commandId = button.commandId;
        // The rule is asked again at the press, because the state shown dates from the last
        // refreshStates.
        connect(action, &QAction::triggered, this, [this, commandId] {
            if (m_run && m_enabled && m_enabled(commandId))
                m_run(commandId);
        });
        m_buttons.push_back(action);
    }
    refreshStates();
}

int CMyToolBar::commandIdAt(int index) const
{
    const QAction* button = buttonAt(index);
    if (!button)
        return -1;
    return button->isSeparator() ? kSeparator : button->data().toInt();
}

QAction* CMyToolBar::buttonAt(int index) const
{
    return index >= 0 && index < buttonCount() ? m_buttons[static_cast<std::size_t>(index)] : nullptr;
}

void CMyToolBar::setButtonVisible(int index, bool visible)
{
    if (QAction* button = buttonAt(index))
        button->setVisible(visible);
}

bool CMyToolBar::buttonVisible(int index) const
{
    const QAction* button = buttonAt(index);
    return button && button->isVisible();
}

void CMyToolBar::setTarget(EnabledRule enabled, CommandRunner run)
{
    m_enabled = std::move(enabled);
    m_run = std::move(run);
    refreshStates();
}

void CMyToolBar::refreshStates()
{
    for (QAction* button : m_buttons) {
        if (!button->isSeparator())
            button->setEnabled(m_enabled && m_enabled(button->data().toInt()));
    }
}
