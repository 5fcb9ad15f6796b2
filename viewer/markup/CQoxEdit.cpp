/*
 * Shows the text without wrapping and handles Enter itself, leaving other keys to the base class.
 */
#include "viewer/markup/CQoxEdit.h"

#include <QKeyEvent>

CQoxEdit::CQoxEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void CQoxEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    cursor.insertText(QStringLiteral("\n"));
    // textCursor() returned a copy, so the edit's own cursor moves only here.
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
}
