#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Writes pictures of widgets as PNG files into one folder, each on a plain
// backdrop with a margin so that translucent edges and shadows show.
class Gallery {
public:
    explicit Gallery(const QString& folder);

    // Shows the widget's window if it is hidden, lets it lay out and paint,
    // and writes `name`.png. Returns false when the file cannot be written.
    bool shoot(QWidget& widget, const QString& name);

    const QStringList& written() const { return m_written; }
    const QStringList& failed() const { return m_failed; }

private:
    QString m_folder;
    QStringList m_written;
    QStringList m_failed;
};
