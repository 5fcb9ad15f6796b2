#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <deque>
#include <functional>

class CMyAdaptiveWidget;
class QDialog;
class QWidget;

// Plays the user for the client's modal dialogs when the client runs in a
// test or the demo. Each dialog runs its own modal loop, shown as a user
// would see it, and the next expected step acts on it from inside that loop
// with real input events (typing, clicks), so dialogs that wait for a server
// reply or open further dialogs work as they do for a user. A step may save
// a picture of the dialog. A dialog that is not the expected one, or that a
// step does not end in time, is a failure: it is rejected and noted.
class HarnessAnswerer : public ModalAnswerer {
public:
    using Action = std::function<void(QDialog& dialog, HarnessAnswerer& answerer)>;

    struct Record {
        QString dialogClass;
        // Labels and text views the user sees, in widget order.
        QStringList texts;
        // The picture taken of it; empty without one.
        QString picture;
    };

    static constexpr std::chrono::milliseconds kDialogLimit{60000};

    // Pictures go into `pictureFolder` when it is not empty.
    explicit HarnessAnswerer(const QString& pictureFolder = QString());
    ~HarnessAnswerer() override;

    // The next dialog must be of this class; `act` ends it.
    void expect(const QString& dialogClass, Action act);
    const QVector<Record>& records() const { return m_records; }
    const QStringList& failures() const { return m_failures; }
    int pending() const { return static_cast<int>(m_steps.size()); }
    // The classes of the expected dialogs that have not come yet, in order.
    QStringList pendingDialogs() const;
    void addFailure(const QString& failure);

    // Saves what the dialog shows now, named after the order and `label`.
    void takePicture(QDialog& dialog, const QString& label);

    // Input as a user gives it. Each notes a failure when the widget is missing.
    void typeText(QDialog& dialog, const QString& widgetName, const QString& text);
    void click(QDialog& dialog, const QString& buttonName);
    // Runs `then` once `ready` holds, for dialogs that fill themselves from
    // a server reply; a failure, naming `waitingFor` when given, when that
    // takes longer than the dialog limit. A failure noted meanwhile (an
    // unexpected message, a step gone wrong) leaves nothing to wait for: the
    // dialog is rejected, and again at each poll while it refuses to close.
    void whenReady(QDialog& dialog, std::function<bool()> ready, std::function<void()> then,
                   const QString& waitingFor = QString());
    // Steps for the common cases: press a button, optionally after a picture.
    static Action press(const QString& buttonName, const QString& pictureLabel = QString());
    // Closes an information box with its one button.
    static Action acknowledge(const QString& pictureLabel = QString());
    // The same for a box that must say the text `source` of the translation
    // context `context` (in the language the client shows when the box
    // comes); a box saying something else is a failure that names what it said.
    static Action acknowledgeNotice(const char* context, const char* source, const QString& pictureLabel = QString());
    // Whether the client's loading overlay is up: a dialog waiting for a
    // server reply ignores its close button meanwhile.
    static bool loadingShown();
    // The field of `view` that edits the item `itemName`; null when none does.
    static CMyAdaptiveWidget* fieldOf(QWidget& view, const char* itemName);

protected:
    int answer(QDialog& dialog) override;

private:
    struct Step {
        QString dialogClass;
        Action act;
    };

    ModalAnswerer* m_previous;
    QString m_pictureFolder;
    std::deque<Step> m_steps;
    QVector<Record> m_records;
    QStringList m_failures;
    int m_pictures = 0;
};
