#include "shared/modal/UnattendedAnswerer.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

UnattendedAnswerer::UnattendedAnswerer(Sink sink) : m_sink(std::move(sink)), m_previous(ModalAnswerer::install(this)) {}

UnattendedAnswerer::~UnattendedAnswerer()
{
    ModalAnswerer::install(m_previous);
}

bool UnattendedAnswerer::userIsPresent()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::unique_ptr<UnattendedAnswerer> UnattendedAnswerer::forPlatform(Sink sink)
{
    if (userIsPresent())
        return nullptr;
    return std::make_unique<UnattendedAnswerer>(std::move(sink));
}

QString UnattendedAnswerer::textOf(const QDialog& dialog)
{
    QString text = dialog.windowTitle();
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) {
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + box->text();
        if (!box->informativeText().isEmpty())
            text += QLatin1Char(' ') + box->informativeText();
    }
    return text;
}

int UnattendedAnswerer::answer(QDialog& dialog)
{
    if (m_sink)
        m_sink(textOf(dialog));
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        const QMessageBox::StandardButton chosen = box->standardButton(box->defaultButton());
        return chosen != QMessageBox::NoButton ? int(chosen) : int(QMessageBox::Ok);
    }
    return QDialog::Rejected;
}
