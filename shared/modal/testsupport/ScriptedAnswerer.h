#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <functional>

class QDialog;

// Answers a program's modal dialogs in a test, in the user's place. Each
// dialog that runs is recorded (its class and the texts it shows) and takes
// the next scripted answer. A dialog with no answer left fails the test and
// is rejected. Installs itself for its lifetime:
//
//     ScriptedAnswerer answers;
//     answers.push(ScriptedAnswerer::click("pushButton_ok"));
//     EXPECT_EQ(DlgMessageBox::question("", "Go on?"), 1);
//     EXPECT_TRUE(answers.records().at(0).texts.contains("Go on?"));
class ScriptedAnswerer : public ModalAnswerer {
public:
    // Acts on the dialog and returns the result code its exec() returns.
    using Answer = std::function<int(QDialog&)>;

    struct Record {
        QString dialogClass;
        // Labels, text views and list rows the user would see, in widget order.
        QStringList texts;
    };

    ScriptedAnswerer();
    ~ScriptedAnswerer() override;

    void push(Answer answer);
    // Presses the button with this object name; it must be visible and enabled,
    // and pressing it must end the dialog.
    static Answer click(const QString& buttonName);
    // Types a key into the dialog (Escape for the user's cancel); it must end the dialog.
    static Answer key(int key);

    const QVector<Record>& records() const { return m_records; }
    // The texts a dialog shows, as a record holds them.
    static QStringList shownTexts(const QDialog& dialog);
    // Answers pushed and not yet used.
    int pending() const { return int(m_answers.size()); }

protected:
    int answer(QDialog& dialog) override;

private:
    ModalAnswerer* m_previous;
    std::deque<Answer> m_answers;
    QVector<Record> m_records;
};
