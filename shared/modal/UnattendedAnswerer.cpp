#include "shared/modal/UnattendedAnswerer.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

void toStandardError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

QMessageBox::StandardButton defaultAnswer(const QMessageBox& box)
{
    const QMessageBox::StandardButtons buttons = box.standardButtons();
    for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::No}) {
        if (buttons & button)
            return button;
    }
    return box.buttons().isEmpty() ? QMessageBox::Ok : box.standardButton(box.buttons().first());
}

} // namespace

UnattendedAnswerer::UnattendedAnswerer(Log log) : m_log(log ? std::move(log) : Log(toStandardError)) {}

UnattendedAnswerer::~UnattendedAnswerer()
{
    if (m_installed)
        ModalAnswerer::install(m_previous);
}

bool UnattendedAnswerer::nobodyAnswers()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void UnattendedAnswerer::installWhenNobodyAnswers()
{
    if (m_installed || !nobodyAnswers())
        return;
    m_previous = ModalAnswerer::install(this);
    m_installed = true;
}

int UnattendedAnswerer::answer(QDialog& dialog)
{
    const auto* box = qobject_cast<const QMessageBox*>(&dialog);
    if (!box) {
        m_log(QStringLiteral("dialog \"%1\" cancelled: nobody can answer it").arg(dialog.windowTitle()));
        return QDialog::Rejected;
    }
    const QMessageBox::StandardButton button = defaultAnswer(*box);
    m_log(QStringLiteral("message box \"%1\": %2").arg(box->windowTitle(), box->text()));
    return button;
}
