/*
 * Answers the updater's dialogs from a file and writes down what they said. A message box is
 * recorded first; if it offers a choice, the next unused line of the answers file is awaited and
 * turned into a button. That button counts only if the box really has it, otherwise the box is
 * left by its escape button. The place in the answers file is kept for the life of the object, so
 * answers are used up in order across boxes.
 */
#include "FileAnswerer.h"

#include <QFile>
#include <QMessageBox>
#include <QStringList>

#include <map>
#include <thread>

namespace {

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only whole lines count: the test may be writing the next one.
    const QString text = QString::fromUtf8(file.readAll());
    // The piece after the last line end is dropped: "Yes\nNo" gives only "Yes", "Yes\nNo\n" gives
    // both. An empty file splits into one empty piece and so gives no lines.
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

QMessageBox::StandardButton buttonNamed(const QString& name)
{
    static const std::map<QString, QMessageBox::StandardButton> buttons{
        {"Ok", QMessageBox::Ok},       {"Yes", QMessageBox::Yes},       {"No", QMessageBox::No},
        {"Retry", QMessageBox::Retry}, {"Cancel", QMessageBox::Cancel},
    };
    const auto found = buttons.find(name);
    // NoButton has no bits set, so an unknown or empty name fails the caller's test against the
    // box's buttons.
    return found == buttons.end() ? QMessageBox::NoButton : found->second;
}

} // namespace

FileAnswerer::FileAnswerer(QString answersFile, QString recordsFile)
    : m_answersFile(std::move(answersFile)), m_recordsFile(std::move(recordsFile))
{
}

void FileAnswerer::record(const QString& caption, const QString& text) const
{
    QFile file(m_recordsFile);
    if (file.open(QIODevice::Append))
        file.write((QStringLiteral("box: ") + caption + QLatin1Char('\n') + text + QStringLiteral("\nend\n")).toUtf8());
}

QString FileAnswerer::nextAnswer()
{
    const auto giveUp = std::chrono::steady_clock::now() + kAnswerLimit;
    for (;;) {
        // Read afresh in each round, as the test may add a line while the box waits. After
        // kAnswerLimit the answer is empty, which no button matches.
        const QStringList lines = linesOf(m_answersFile);
        if (m_used < lines.size())
            return lines.at(m_used++).trimmed();
        if (std::chrono::steady_clock::now() > giveUp)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int FileAnswerer::answer(QDialog& dialog)
{
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (!box) {
        // This also closes the administrator's window, and the record shows the test that it was
        // opened.
        record(dialog.windowTitle(), QStringLiteral("(a dialog that the test build does not answer)"));
        return QDialog::Rejected;
    }
    record(box->windowTitle(), box->text());
    if (box->standardButtons() == QMessageBox::Ok)
        return QMessageBox::Ok;
    const QString answer = nextAnswer();
    const QMessageBox::StandardButton button = buttonNamed(answer);
    // The second record lets a test tell a wrong or late answer from a chosen Cancel.
    if (!(box->standardButtons() & button)) {
        record(box->windowTitle(), QStringLiteral("(no usable answer: ") + answer + QLatin1Char(')'));
        return box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::Cancel;
    }
    return button;
}
