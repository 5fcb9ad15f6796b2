/*
 * Watches key presses in the fields through an event filter and moves the focus between them,
 * while the fields still do the editing. handleKey() runs before the field applies the key, so it
 * judges the old text and cursor; typed characters are judged again afterwards through the queued
 * signalTextChanged. lineEditChanged() also catches text that arrives without a key, such as a
 * paste or setIP(). A field is known by its position in m_edits.
 */
#include "widgets/CMyIPCtrl.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// 249 matches through 2[0-4][0-9] and 255 through 25[0-5]; 256 and 01 match nothing, so the
// validator refuses the keystroke that would produce them.
const QString kOctetPattern = QStringLiteral("^(0|[1-9]|[1-9][0-9]|1[0-9][0-9]|2([0-4][0-9]|5[0-5]))$");

// The cursor must be at the end too: typing 9 inside 12 gives 192 with the cursor at 2, and the
// focus stays put.
bool holdsFullOctet(const QLineEdit* edit)
{
    return edit->text().length() == 3 && edit->cursorPosition() == 3;
}

} // namespace

CMyIPCtrl::CMyIPCtrl(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QRegularExpression octet(kOctetPattern);
    for (int i = 0; i < kFields; ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setStyleSheet(QStringLiteral("background: white"));
            layout->addWidget(dot);
        }
        QLineEdit* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i));
        edit->installEventFilter(this);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        QFont font = edit->font();
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        font.setFixedPitch(true);
        edit->setFont(font);
        edit->setValidator(new QRegularExpressionValidator(octet, edit));
        layout->addWidget(edit, 1);
        m_edits[i] = edit;
    }

    // Queued so that the slot runs after the field has received the key; a direct call would still
    // see the old text.
    connect(this, &CMyIPCtrl::signalTextChanged, this, &CMyIPCtrl::slotTextChanged, Qt::QueuedConnection);
    for (QLineEdit* edit : m_edits)
        connect(edit, &QLineEdit::textChanged, this, &CMyIPCtrl::lineEditChanged);
}

void CMyIPCtrl::clear()
{
    for (QLineEdit* edit : m_edits)
        edit->clear();
}

bool CMyIPCtrl::setIP(const QHostAddress& address)
{
    const QStringList parts = address.toString().split(QLatin1Char('.'));
    if (parts.size() < kFields)
        return false;
    for (int i = 0; i < kFields; ++i)
        m_edits[i]->setText(parts[i]);
    return true;
}

int CMyIPCtrl::fieldIndex(const QObject* object) const
{
    for (int i = 0; i < kFields; ++i) {
        if (m_edits[i] == object)
            return i;
    }
    return -1;
}

void CMyIPCtrl::focusNext(int index)
{
    if (index >= kFields - 1)
        return;
    QLineEdit* next = m_edits[index + 1];
    next->setFocus(Qt::OtherFocusReason);
    next->setCursorPosition(0);
    // With the old octet selected, the next digit replaces it.
    next->selectAll();
}

void CMyIPCtrl::focusPrevious(int index)
{
    if (index <= 0)
        return;
    QLineEdit* previous = m_edits[index - 1];
    previous->setFocus(Qt::OtherFocusReason);
    previous->setCursorPosition(previous->text().length());
}

bool CMyIPCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const int index = fieldIndex(watched);
    if (index >= 0 && event->type() == QEvent::KeyPress)
        handleKey(index, static_cast<QKeyEvent*>(event)->key());
    // The key still reaches the field.
    return QFrame::eventFilter(watched, event);
}

void CMyIPCtrl::handleKey(int index, int key)
{
    QLineEdit* edit = m_edits[index];
    const bool empty = edit->text().isEmpty();
    switch (key) {
    case Qt::Key_Left:
        if (edit->cursorPosition() == 0)
            focusPrevious(index);
        break;
    case Qt::Key_Right:
        if (empty || edit->cursorPosition() == edit->text().length())
            focusNext(index);
        break;
    case Qt::Key_Backspace:
        if (empty || edit->cursorPosition() == 0)
            focusPrevious(index);
        break;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        // The validator refuses the separator itself, so the field being left keeps its text.
        focusNext(index);
        break;
    case Qt::Key_0:
        if (empty || edit->text() == QLatin1String("0")) {
            // The field still receives this 0 afterwards, but 00 fails the validator and the text
            // stays 0. A field holding 10 skips this branch and moves on in the queued check,
            // which reads 100.
            edit->setText(QStringLiteral("0"));
            focusNext(index);
        }
        emit signalTextChanged(edit);
        break;
    default:
        emit signalTextChanged(edit);
        break;
    }
}

void CMyIPCtrl::slotTextChanged(QLineEdit* pEdit)
{
    const int index = fieldIndex(pEdit);
    if (index < 0)
        return;
    // Needed besides lineEditChanged(): a fourth digit after 192 is refused and changes no text,
    // yet the focus should advance. Running twice for one key is harmless, since the target
    // depends only on the index.
    if (holdsFullOctet(pEdit) || pEdit->text() == QLatin1String("0"))
        focusNext(index);
}

void CMyIPCtrl::lineEditChanged()
{
    const int index = fieldIndex(sender());
    if (index >= 0 && holdsFullOctet(m_edits[index]))
        focusNext(index);
}
