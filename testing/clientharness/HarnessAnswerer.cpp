/*
 * Answers modal dialogs from a queue of expected steps while each dialog runs its own event loop.
 * expect fills the queue; answer records the dialog it is given, takes the front step when the
 * class matches and schedules the step's action inside that loop. Actions use takePicture,
 * typeText, click and whenReady, which report problems through addFailure. The growing failure
 * list is also the signal that makes answer and whenReady give up on a dialog, so a failed step
 * does not block the run.
 */
#include "testing/clientharness/HarnessAnswerer.h"

#include <QApplication>

#include <algorithm>

#include "testsupport/ScriptedAnswerer.h"
#include "widgets/CMyAdaptiveWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

constexpr char kRecordProperty[] = "harnessRecord";
constexpr int kReadyPollInterval = 20;

constexpr int kBriefTextLength = 160;

QString className(const QDialog& dialog)
{
    return QString::fromLatin1(dialog.metaObject()->className());
}

// A dialog's texts on one line, the long ones (an agreement) cut.
QString shownBriefly(const QStringList& texts)
{
    QString line = texts.join(QStringLiteral(" | ")).simplified();
    if (line.size() > kBriefTextLength)
        line = line.left(kBriefTextLength) + QStringLiteral("...");
    return line;
}

} // namespace

// The answerer installed before is remembered and put back by the destructor, so nested answerers
// have to end in the reverse order of their creation.
HarnessAnswerer::HarnessAnswerer(const QString& pictureFolder)
    : m_previous(ModalAnswerer::install(this)), m_pictureFolder(pictureFolder)
{
    if (!m_pictureFolder.isEmpty())
        QDir().mkpath(m_pictureFolder);
}

HarnessAnswerer::~HarnessAnswerer()
{
    ModalAnswerer::install(m_previous);
}

void HarnessAnswerer::expect(const QString& dialogClass, Action act)
{
    m_steps.push_back({dialogClass, std::move(act)});
}

void HarnessAnswerer::addFailure(const QString& failure)
{
    m_failures.append(failure);
}

int HarnessAnswerer::answer(QDialog& dialog)
{
    // An index, not a reference: further dialogs opened during the step append to m_records and
    // may move its elements.
    const int recordIndex = m_records.size();
    m_records.append({className(dialog), ScriptedAnswerer::shownTexts(dialog), {}});
    dialog.setProperty(kRecordProperty, recordIndex);
    // An unexpected dialog is refused without running its loop, and the front step stays queued
    // for a later dialog of its class.
    if (m_steps.empty() || m_steps.front().dialogClass != className(dialog)) {
        addFailure(QStringLiteral("unexpected dialog %1 \"%2\" (expected %3)")
                       .arg(className(dialog), shownBriefly(m_records.last().texts),
                            m_steps.empty() ? QStringLiteral("none") : m_steps.front().dialogClass));
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so that a dialog opened by this action meets the step
    // after it.
    const Action act = std::move(m_steps.front().act);
    m_steps.pop_front();

    QPointer<QDialog> guarded(&dialog);
    // The zero delay lets exec() below show the dialog first. The texts are read again then, as
    // showing it may have changed them.
    QTimer::singleShot(0, &dialog, [this, guarded, act, recordIndex] {
        m_records[recordIndex].texts = ScriptedAnswerer::shownTexts(*guarded);
        const int failuresBefore = m_failures.size();
        act(*guarded, *this);
        // A step that went wrong leaves nothing to wait for.
        if (guarded && guarded->isVisible() && m_failures.size() > failuresBefore)
            guarded->reject();
    });
    QTimer::singleShot(kDialogLimit, &dialog, [this, guarded] {
        addFailure(QStringLiteral("%1 was not closed in time").arg(className(*guarded)));
        guarded->reject();
    });
    // QDialog's own loop: the client's exec() override brought the dialog here.
    return dialog.QDialog::exec();
}

void HarnessAnswerer::takePicture(QDialog& dialog, const QString& label)
{
    if (m_pictureFolder.isEmpty())
        return;
    // The counter runs on over all dialogs: a first picture labelled "login" becomes 01-login.png,
    // and the next name starts with 02.
    const QString name = QStringLiteral("%1-%2.png").arg(++m_pictures, 2, 10, QLatin1Char('0')).arg(label);
    const QString path = QDir(m_pictureFolder).filePath(name);
    if (!dialog.grab().save(path)) {
        addFailure(QStringLiteral("the picture %1 could not be written").arg(path));
        return;
    }
    // A dialog that did not come through answer has no record number; its picture is saved but
    // listed in no record. A later picture of the same dialog replaces the earlier path.
    bool known = false;
    const int recordIndex = dialog.property(kRecordProperty).toInt(&known);
    if (known && recordIndex < m_records.size())
        m_records[recordIndex].picture = path;
}

void HarnessAnswerer::typeText(QDialog& dialog, const QString& widgetName, const QString& text)
{
    QLineEdit* edit = dialog.findChild<QLineEdit*>(widgetName);
    // An editable combo box is typed into through its inner line edit; one that is not editable
    // has none and counts as missing.
    if (!edit) {
        if (auto* combo = dialog.findChild<QComboBox*>(widgetName))
            edit = combo->lineEdit();
    }
    if (!edit) {
        addFailure(QStringLiteral("no text field %1 in %2").arg(widgetName, className(dialog)));
        return;
    }
    // Select all and delete come first, so the text replaces what the field held.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void HarnessAnswerer::click(QDialog& dialog, const QString& buttonName)
{
    auto* button = dialog.findChild<QAbstractButton*>(buttonName);
    if (!button || !button->isVisibleTo(&dialog) || !button->isEnabled()) {
        addFailure(QStringLiteral("no visible, enabled button %1 in %2").arg(buttonName, className(dialog)));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void HarnessAnswerer::whenReady(QDialog& dialog, std::function<bool()> ready, std::function<void()> then,
                                const QString& waitingFor)
{
    // The poll belongs to the dialog and ends with it. whenReady itself returns at once, so the
    // dialog's loop keeps running between polls.
    auto* poll = new QTimer(&dialog);
    QElapsedTimer waited;
    waited.start();
    const int failuresBefore = m_failures.size();
    QObject::connect(poll, &QTimer::timeout, &dialog, [this, poll, waited, ready, then, waitingFor, failuresBefore, &dialog] {
        // Asked before ready, so a failure noted since whenReady was called stops the step even
        // when the dialog has become ready.
        if (m_failures.size() > failuresBefore) {
            // A dialog busy with its own work (a submission still answering
            // its boxes) refuses to close: it is asked again at each poll.
            dialog.reject();
            if (!dialog.isVisible() || waited.hasExpired(kDialogLimit.count()))
                poll->stop();
        } else if (ready()) {
            // Stopped before then runs: a click in it may open another dialog, whose loop would
            // fire this timer again. deleteLater is used because the timer is still emitting its
            // signal.
            poll->stop();
            poll->deleteLater();
            then();
        } else if (waited.hasExpired(kDialogLimit.count())) {
            poll->stop();
            addFailure(waitingFor.isEmpty() ? QStringLiteral("%1 did not get ready in time").arg(className(dialog))
                                            : QStringLiteral("%1: %2 did not happen in time").arg(className(dialog), waitingFor));
            dialog.reject();
        }
    });
    poll->start(kReadyPollInterval);
}

QStringList HarnessAnswerer::pendingDialogs() const
{
    QStringList classes;
    for (const Step& step : m_steps)
        classes.append(step.dialogClass);
    return classes;
}

HarnessAnswerer::Action HarnessAnswerer::press(const QString& buttonName, const QString& pictureLabel)
{
    return [buttonName, pictureLabel](QDialog& dialog, HarnessAnswerer& answerer) {
        if (!pictureLabel.isEmpty())
            answerer.takePicture(dialog, pictureLabel);
        answerer.click(dialog, buttonName);
    };
}

HarnessAnswerer::Action HarnessAnswerer::acknowledge(const QString& pictureLabel)
{
    // The box's one button is its cancel button, captioned like OK.
    return press(QStringLiteral("pushButton_cancel"), pictureLabel);
}

HarnessAnswerer::Action HarnessAnswerer::acknowledgeNotice(const char* context, const char* source,
                                                           const QString& pictureLabel)
{
    // The text is translated when the step runs, not when it is made. context and source are kept
    // as pointers and must outlive the step, as string literals do.
    return [context, source, pictureLabel](QDialog& dialog, HarnessAnswerer& answerer) {
        const QString expected = QCoreApplication::translate(context, source);
        const QStringList shown = ScriptedAnswerer::shownTexts(dialog);
        if (!shown.join(QLatin1Char(' ')).contains(expected)) {
            answerer.addFailure(QStringLiteral("the box said \"%1\" where \"%2\" was expected")
                                    .arg(shownBriefly(shown), expected));
            // The box is still open here; the failure just noted makes answer reject it.
            return;
        }
        acknowledge(pictureLabel)(dialog, answerer);
    };
}

bool HarnessAnswerer::loadingShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->inherits("DlgLoading_Gen") && window->isVisible();
    });
}

CMyAdaptiveWidget* HarnessAnswerer::fieldOf(QWidget& view, const char* itemName)
{
    // The fields share the object name mValue, so the item name tells them apart; the first match
    // is returned.
    for (auto* control : view.findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"))) {
        if (control->field().cItemName == QLatin1String(itemName))
            return control;
    }
    return nullptr;
}
