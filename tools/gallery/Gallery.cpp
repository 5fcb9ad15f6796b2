/*
 * Turns widgets and ready images into PNG files and keeps two lists of paths, written and failed,
 * from which the final report and its result come. A widget is shown, grabbed and painted onto a
 * larger canvas, then takes the same way to disk as an image made elsewhere.
 */
#include "Gallery.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kMargin = 16;
const QColor kBackdrop(230, 234, 240);

} // namespace

Gallery::Gallery(const QString& folder)
    : m_folder(folder)
{
    QDir().mkpath(folder);
}

void Gallery::preferOffscreen()
{
    // A platform set in the environment wins. Qt reads the variable when the application object is
    // constructed, so a later call would have no effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QCommandLineOption Gallery::outOption(const QString& folder)
{
    return QCommandLineOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                              QStringLiteral("dir"), folder);
}

bool Gallery::report() const
{
    for (const QString& path : m_written)
        std::printf("%s\n", qPrintable(path));
    for (const QString& path : m_failed)
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    // A run without a single picture counts as a failure, even though nothing went wrong on the
    // way.
    return m_failed.isEmpty() && !m_written.isEmpty();
}

bool Gallery::shoot(QWidget& widget, const QString& name)
{
    QWidget* window = widget.window();
    if (!window->isVisible())
        window->show();
    // Delivers the pending show, layout and paint events, so that the grab sees the settled
    // widget.
    QApplication::processEvents();

    const QPixmap picture = widget.grab();
    // The margin counts on both sides: a grab of 300 by 360 pixels gives a canvas of 332 by 392.
    QImage canvas(picture.size() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32);
    canvas.fill(kBackdrop);
    QPainter painter(&canvas);
    painter.drawPixmap(kMargin, kMargin, picture);
    painter.end();
    return write(canvas, name);
}

bool Gallery::write(const QImage& picture, const QString& name)
{
    const QString path = pathOf(name);
    const bool saved = picture.save(path);
    record(path, saved);
    return saved;
}

QString Gallery::pathOf(const QString& name) const
{
    return QDir(m_folder).filePath(name + QStringLiteral(".png"));
}

void Gallery::record(const QString& path, bool written)
{
    (written ? m_written : m_failed).append(path);
}
