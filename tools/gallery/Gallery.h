#pragma once
#include <QCommandLineOption>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;

// Writes pictures as PNG files into one folder: widgets each on a plain
// backdrop with a margin so that translucent edges and shadows show, and
// pictures made elsewhere (drawings) as they are.
class Gallery {
public:
    explicit Gallery(const QString& folder);

    // Before the application object is made: pictures are drawn offscreen
    // unless the caller chose a platform.
    static void preferOffscreen();
    // The gallery programs' "--out DIR" option, defaulting to `folder`.
    static QCommandLineOption outOption(const QString& folder);

    // Shows the widget's window if it is hidden, lets it lay out and paint,
    // and writes `name`.png. Returns false when the file cannot be written.
    bool shoot(QWidget& widget, const QString& name);
    // Writes `name`.png; false when the file cannot be written.
    bool write(const QImage& picture, const QString& name);
    // The path of `name` in the folder, for pictures others write; `record`
    // then counts it as written or failed.
    QString pathOf(const QString& name) const;
    void record(const QString& path, bool written);
    const QString& folder() const { return m_folder; }

    const QStringList& written() const { return m_written; }
    const QStringList& failed() const { return m_failed; }
    // Lists the pictures written on standard output and those that could
    // not be on standard error; true when there were some and all were written.
    bool report() const;

private:
    QString m_folder;
    QStringList m_written;
    QStringList m_failed;
};
