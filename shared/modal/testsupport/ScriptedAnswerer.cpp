/*
 * Plays the user in tests. While installed, it records each dialog's class and texts, then takes
 * the oldest pushed answer and runs it on the dialog to get the result code. The answers made by
 * click() and key() go through resultOf, which insists that the action ends the dialog. Problems
 * are reported as non-fatal test failures with Rejected as the result, so the code under test
 * carries on.
 */
#include "shared/modal/testsupport/ScriptedAnswerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

void appendShownTexts(const QDialog& dialog, QStringList& texts)
{
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        // The dialog itself is not shown here, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the child would appear if the dialog were.
        if (!widget->isVisibleTo(&dialog))
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
            text = edit->toPlainText();
        if (!text.isEmpty())
            texts.append(text);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
            // Reads column 0 of the top-level rows only; further columns and nested rows are not
            // recorded.
            for (int row = 0; row < view->model()->rowCount(); ++row)
                texts.append(view->model()->index(row, 0).data().toString());
        }
    }
}

// Runs `act` on the dialog and returns the result it ends with; an act that
// does not end the dialog fails the test.
int resultOf(QDialog& dialog, const QString& what, const std::function<void()>& act)
{
    // result() alone cannot tell an unfinished dialog from a rejected one, since both give 0. The
    // finished signal can.
    bool finished = false;
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    act();
    // The lambda refers to a local variable, so the connection must not outlive this call.
    QObject::disconnect(connection);
    if (!finished) {
        ADD_FAILURE() << what.toStdString() << " did not end " << dialog.metaObject()->className();
        return QDialog::Rejected;
    }
    return dialog.result();
}

} // namespace

ScriptedAnswerer::ScriptedAnswerer()
    : m_previous(ModalAnswerer::install(this))
{
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    ModalAnswerer::install(m_previous);
}

void ScriptedAnswerer::push(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

ScriptedAnswerer::Answer ScriptedAnswerer::click(const QString& buttonName)
{
    // The name is captured by value because the answer runs long after click() has returned.
    return [buttonName](QDialog& dialog) {
        auto* button = dialog.findChild<QAbstractButton*>(buttonName);
        // click() on a disabled button does nothing, but on a hidden one it would work, although a
        // user could not press it. Both are refused here.
        if (!button || !button->isVisibleTo(&dialog) || !button->isEnabled()) {
            ADD_FAILURE() << "no visible, enabled button " << buttonName.toStdString() << " in "
                          << dialog.metaObject()->className();
            return int(QDialog::Rejected);
        }
        return resultOf(dialog, QStringLiteral("pressing ") + buttonName, [button] { button->click(); });
    };
}

ScriptedAnswerer::Answer ScriptedAnswerer::key(int key)
{
    return [key](QDialog& dialog) {
        return resultOf(dialog, QStringLiteral("key %1").arg(key),
                        [&dialog, key] { QTest::keyClick(&dialog, Qt::Key(key)); });
    };
}

QStringList ScriptedAnswerer::shownTexts(const QDialog& dialog)
{
    QStringList texts;
    appendShownTexts(dialog, texts);
    return texts;
}

int ScriptedAnswerer::answer(QDialog& dialog)
{
    Record record;
    record.dialogClass = QString::fromLatin1(dialog.metaObject()->className());
    appendShownTexts(dialog, record.texts);
    // Recorded before the answer acts, so the texts are those the dialog opened with, and an
    // unexpected dialog is recorded too.
    m_records.append(record);

    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected dialog " << record.dialogClass.toStdString() << ": "
                      << record.texts.join(QStringLiteral(" | ")).toStdString();
        return QDialog::Rejected;
    }
    // The answer leaves the queue before it runs. If it opens another dialog, that one takes the
    // next answer instead of the same one again.
    const Answer next = std::move(m_answers.front());
    m_answers.pop_front();
    const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
    const int result = next(dialog);
    // exec() deletes such a dialog once it has ended; so does this answer.
    if (deleteOnClose)
        delete &dialog;
    return result;
}
