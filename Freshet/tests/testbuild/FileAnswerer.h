#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QString>

#include <chrono>

// The answerer of the updater's test build: every box is recorded into a
// file, and a box with a choice takes the next answer from another file
// ("Yes", "No", "Retry", "Cancel", "Ok", one a line), waiting for a test to
// write it when none is there yet. A box with only an OK button is a notice
// and is taken as OK without an answer.
//
// Records: "box: <caption>", the box's text, then a line "end".
class FileAnswerer : public ModalAnswerer {
public:
    static constexpr std::chrono::seconds kAnswerLimit{30};

    FileAnswerer(QString answersFile, QString recordsFile);

protected:
    int answer(QDialog& dialog) override;

private:
    QString nextAnswer();
    void record(const QString& caption, const QString& text) const;

    QString m_answersFile;
    QString m_recordsFile;
    int m_used = 0;
};
