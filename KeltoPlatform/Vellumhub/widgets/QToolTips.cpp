/*
 * Drives a notice through its whole life from the constructor, which places the window just below
 * the work area and starts both the slide up and a timer. The timer calls closeAnimation(), which
 * reuses the same animation for the way down, and the end of that second slide calls clearAll() to
 * drop the animation and close the dialog. Both clocks start at construction, so any delay before
 * the caller's show() is taken from the visible time.
 */
#include "widgets/QToolTips.h"

#include "foundation/SessionStore.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kSlideMs = 1000;
constexpr int kShownMs = 3500;
constexpr int kRiseAboveBottom = 10;

// The label's rich text: a caption and a link to the folder of a path, or to
// the whole text when it names no folder. The text is escaped, so whatever it
// holds shows as written and stays inside the link.
QString linkText(const QString& text)
{
    // Only forward slashes count: "D:/plans/a.dwg" is cut to "D:/plans", while a path with
    // backslashes alone is linked whole.
    const int lastSlash = text.lastIndexOf(QLatin1Char('/'));
    const QString caption = lastSlash < 0 ? QToolTips::tr("Tips:") : QToolTips::tr("Path:");
    const QString target = lastSlash < 0 ? text : text.left(lastSlash);
    const QString escaped = target.toHtmlEscaped();
    return caption.toHtmlEscaped() + QStringLiteral(" <a style=\"color: white;\" href=\"") + escaped
        + QStringLiteral("\">") + escaped + QStringLiteral("</a>");
}

} // namespace

QToolTips::QToolTips(const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_layout(new QGridLayout(this))
    , m_label(new QLabel(this))
{
    resize(297, 58);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setWordWrap(true);
    m_layout->addWidget(m_label, 0, 0);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowStaysOnTopHint);
    setWindowIcon(QIcon(SessionStore::appDir() + QStringLiteral("/Skins/Vellumhub/Blue/CommonView/TreeSearch/Taskico.png")));

    const QRect area = workArea();
    // Right-aligned, with the top edge on the area's bottom edge. At 297 by 58, an area of 1920 by
    // 1040 at the origin gives x 1623 and y 1040, and the slide up ends at y 972.
    move(area.x() + area.width() - width(), area.y() + area.height());
    setWindowTitle(tr("Tips"));

    // White on the blue of the window; the link is coloured in its own tag.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(linkText(text));
    connect(m_label, &QLabel::linkActivated, this, &QToolTips::OpenUrl);
    setStyleSheet(QStringLiteral("QWidget{ background-color:rgb(76,159,246)}"));
    startSlideIn();
}

QRect QToolTips::workArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void QToolTips::startSlideIn()
{
    const QRect area = workArea();
    m_animation = new QPropertyAnimation(this, "pos", this);
    m_animation->setDuration(kSlideMs);
    m_animation->setStartValue(pos());
    m_animation->setEndValue(
        QPoint(area.x() + area.width() - width(), area.y() + area.height() - height() - kRiseAboveBottom));
    m_animation->start();

    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &QToolTips::closeAnimation);
    // Runs alongside the slide, so 3500 ms less its 1000 leave 2500 at rest.
    m_closeTimer->start(kShownMs);
}

void QToolTips::closeAnimation()
{
    if (m_closeTimer) {
        m_closeTimer->stop();
        delete m_closeTimer;
        m_closeTimer = nullptr;
    }
    if (!m_animation)
        return;
    const QRect area = workArea();
    m_animation->stop();
    // Starting from the present position avoids a jump if the slide up is cut short.
    m_animation->setStartValue(pos());
    m_animation->setEndValue(QPoint(area.x() + area.width() - width(), area.y() + area.height()));
    // Connected only now, since the end of the slide up must not close the window.
    connect(m_animation, &QPropertyAnimation::finished, this, &QToolTips::clearAll);
    m_animation->start();
}

void QToolTips::clearAll()
{
    if (m_animation) {
        disconnect(m_animation, &QPropertyAnimation::finished, this, &QToolTips::clearAll);
        // This runs inside the animation's own finished signal, so the deletion waits for the
        // event loop.
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    close();
}

void QToolTips::OpenUrl(QString link)
{
    // The link is taken as a file path, so characters such as "#" in a folder name are not parsed
    // as parts of a URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(link));
}
