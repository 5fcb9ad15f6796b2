#include "widgets/CMyPasswordLineEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

const QChar kMask = QLatin1Char('*');

bool startsUserEdit(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

CMyPasswordLineEdit::CMyPasswordLineEdit(QWidget* parent, int delayMs)
    : QLineEdit(parent)
    , m_delayMs(delayMs)
    , m_maskTimer(new QTimer(this))
{
    m_maskTimer->setSingleShot(true);
    // Nothing may be dragged out, and a drop would bypass the edit tracking.
    setDragEnabled(false);
    setAcceptDrops(false);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                        | Qt::ImhNoAutoUppercase);
    connect(m_maskTimer, &QTimer::timeout, this, &CMyPasswordLineEdit::slotDisplayMaskPassword);
    connect(this, &QLineEdit::textEdited, this, &CMyPasswordLineEdit::slotTextEdited);
    connect(this, &QLineEdit::selectionChanged, this, &CMyPasswordLineEdit::maskWhenSelecting);
}

QString CMyPasswordLineEdit::getPassword() const
{
    return m_password;
}

void CMyPasswordLineEdit::setPassword(const QString& password)
{
    m_maskTimer->stop();
    m_undo.clear();
    m_redo.clear();
    m_password = password;
    setText(QString(password.size(), kMask));
    rememberEditStart();
}

bool CMyPasswordLineEdit::event(QEvent* event)
{
    // The edit an event causes is reported after it happened; where it began
    // is read from the selection and cursor the user saw when the event came.
    if (startsUserEdit(event->type()))
        rememberEditStart();
    return QLineEdit::event(event);
}

void CMyPasswordLineEdit::rememberEditStart()
{
    m_editStart = hasSelectedText() ? selectionStart() : cursorPosition();
}

void CMyPasswordLineEdit::slotTextEdited(const QString& text)
{
    // The edit ends at the cursor and left the text behind it alone; it began
    // at the remembered start, or at the cursor after a backward delete.
    const int end = cursorPosition();
    const int keptTail = std::min<int>(text.size() - end, m_password.size());
    const int start = std::clamp(std::min(m_editStart, end), 0, m_password.size() - keptTail);

    m_undo.append(m_password);
    m_redo.clear();
    m_password = m_password.left(start) + text.mid(start, end - start) + m_password.right(keptTail);
    rememberEditStart();
    m_maskTimer->start(m_delayMs);
}

void CMyPasswordLineEdit::slotDisplayMaskPassword()
{
    const QString masked(text().size(), kMask);
    if (text() == masked)
        return;
    const int cursor = cursorPosition();
    const int selectedFrom = selectionStart();
    const int selectedLength = selectedText().size();
    setText(masked);
    if (selectedLength == 0)
        setCursorPosition(cursor);
    else if (cursor == selectedFrom)
        setSelection(selectedFrom + selectedLength, -selectedLength);
    else
        setSelection(selectedFrom, selectedLength);
    rememberEditStart();
}

void CMyPasswordLineEdit::maskWhenSelecting()
{
    // Whatever is selected may be copied: let it be masks only.
    if (hasSelectedText()) {
        m_maskTimer->stop();
        slotDisplayMaskPassword();
    }
}

void CMyPasswordLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        undoEdit();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redoEdit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CMyPasswordLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Not the line edit's standard menu: its undo and redo would replay masks,
    // and cutting or copying could only give masks away.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const auto add = [menu](const QString& text, const char* name, bool enabled, const auto& slot) {
        QAction* action = menu->addAction(text, slot);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
    };
    add(tr("&Undo"), "edit-undo", editable && !m_undo.isEmpty(), [this] { undoEdit(); });
    add(tr("&Redo"), "edit-redo", editable && !m_redo.isEmpty(), [this] { redoEdit(); });
    menu->addSeparator();
    add(tr("&Paste"), "edit-paste", editable, [this] { paste(); });
    add(tr("Delete"), "edit-delete", editable && hasSelectedText(), [this] { del(); });
    menu->addSeparator();
    add(tr("Select All"), "select-all", !text().isEmpty(), [this] { selectAll(); });
    menu->popup(event->globalPos());
}

void CMyPasswordLineEdit::undoEdit()
{
    restore(m_undo, m_redo);
}

void CMyPasswordLineEdit::redoEdit()
{
    restore(m_redo, m_undo);
}

void CMyPasswordLineEdit::restore(QStringList& from, QStringList& to)
{
    if (from.isEmpty())
        return;
    to.append(m_password);
    m_password = from.takeLast();
    m_maskTimer->stop();
    setText(QString(m_password.size(), kMask));
    rememberEditStart();
}
