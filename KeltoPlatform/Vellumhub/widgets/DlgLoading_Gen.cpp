#include "widgets/DlgLoading_Gen.h"

#include "foundation/SessionStore.h"
#include "serverapi/ServerCall.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

int DlgLoading_Gen::s_captionOffset = 0;

namespace {

const char* const kGifFiles[] = {
    "/Skins/Vellumhub/Blue/DlgLoginMain/Main/LoginProcess.gif",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgLoading/1.gif",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgLoading/2.gif",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgLoading/3.gif",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgLoading/4.gif",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgLoading/5.gif",
};
constexpr int kGifKinds = int(sizeof(kGifFiles) / sizeof(kGifFiles[0]));
// Room beside the caption's text: the label's padding and border.
constexpr int kCaptionSidePadding = 2 * 16 + 2 * 1;

} // namespace

DlgLoading_Gen::DlgLoading_Gen()
    : QDialog(nullptr)
    , m_movieLabel(new QLabel(this))
    , m_captionLabel(new QLabel(this))
    , m_captionTimer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // With neither animation nor caption the overlay still has to be a window
    // to hold the application modal; an empty one would not be shown at all.
    setMinimumSize(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_movieLabel->setObjectName(QStringLiteral("m_movieLabel"));
    m_movieLabel->setAlignment(Qt::AlignCenter);
    m_captionLabel->setObjectName(QStringLiteral("m_captionLabel"));
    m_captionLabel->setFixedHeight(80);
    m_captionLabel->setTextFormat(Qt::PlainText);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    // The overlay is translucent: the caption brings its own backing to stay
    // readable over whatever lies below.
    m_captionLabel->setStyleSheet(QStringLiteral(
        "background: rgba(255, 255, 255, 235); border: 1px solid rgb(208, 220, 237); border-radius: 6px;"
        " color: rgb(51, 51, 51); padding: 0px 16px;"));
    m_captionLabel->hide();
    layout->addWidget(m_movieLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_captionLabel);
    connect(m_captionTimer, &QTimer::timeout, this, &DlgLoading_Gen::slot_scrollCaption);
}

DlgLoading_Gen::~DlgLoading_Gen()
{
    // An owner that deletes a running overlay must not leave its callers waiting.
    stopLoading();
}

DlgLoading_Gen* DlgLoading_Gen::getInstance()
{
    static QMutex creation;
    static DlgLoading_Gen* instance = nullptr;
    QMutexLocker lock(&creation);
    if (!instance)
        instance = new DlgLoading_Gen;
    return instance;
}

DlgLoading_Gen::Aside::Aside(DlgLoading_Gen& overlay)
    : m_overlay(&overlay)
    , m_wasShown(overlay.isVisible())
{
    if (m_wasShown)
        overlay.hide();
}

DlgLoading_Gen::Aside::~Aside()
{
    // A stop meanwhile leaves it hidden: it has nothing left to cover.
    if (m_overlay && m_wasShown && m_overlay->m_movie) {
        m_overlay->QDialog::show();
        m_overlay->raise();
    }
}

void DlgLoading_Gen::setCaption(const QString& caption, int intervalMs)
{
    m_caption = caption;
    m_intervalMs = intervalMs;
}

QString DlgLoading_Gen::gifPath(int gifKind)
{
    if (gifKind < 0 || gifKind >= kGifKinds)
        return QStringLiteral("error");
    return SessionStore::appDir() + QLatin1String(kGifFiles[gifKind]);
}

void DlgLoading_Gen::startLoading(QWidget* parent, int gifKind, bool block, bool showText)
{
    present(parent, gifKind, showText);
    if (block)
        waitUntilBelow(0);
}

void DlgLoading_Gen::present(QWidget* parent, int gifKind, bool showText)
{
    const int pictureHeight = prepareAnimation(gifPath(gifKind));
    const bool captionRuns = prepareCaption(showText);
    adjustSize();
    placeOver(parent, pictureHeight > 0 ? pictureHeight : height());

    if (m_movie->isValid())
        m_movie->start();
    if (captionRuns)
        m_captionTimer->start(m_intervalMs);

    setModal(true);
    QDialog::show();
    raise();
}

void DlgLoading_Gen::waitUntilBelow(int waits)
{
    QPointer<DlgLoading_Gen> self(this);
    QEventLoop loop;
    const Waiter waiter{&loop, waits};
    m_waiters.append(waiter);
    loop.exec(QEventLoop::DialogExec);
    if (self)
        m_waiters.removeOne(waiter);
}

int DlgLoading_Gen::prepareAnimation(const QString& path)
{
    // A start while running keeps the animation it runs.
    if (!m_movie)
        m_movie = new QMovie(path);
    if (!m_movie->isValid()) {
        m_movieLabel->hide();
        return 0;
    }
    const QPixmap picture(path);
    const QSize pictureSize = picture.isNull() ? m_movieLabel->size() : picture.size();
    m_movieLabel->setMovie(m_movie);
    m_movieLabel->setFixedSize(pictureSize);
    m_movie->setSpeed(100);
    m_movieLabel->show();
    return pictureSize.height();
}

bool DlgLoading_Gen::prepareCaption(bool showText)
{
    // Without a running caption the label stays out of sight, so an earlier
    // request's caption never shows over this one.
    const bool captionRuns = showText && !m_caption.isEmpty();
    m_captionLabel->setVisible(captionRuns);
    if (!captionRuns)
        return false;
    // Wide enough for the whole caption, so the scrolling does not resize it.
    m_captionLabel->setMinimumWidth(m_captionLabel->fontMetrics().horizontalAdvance(m_caption)
                                    + kCaptionSidePadding);
    slot_scrollCaption();
    return true;
}

void DlgLoading_Gen::placeOver(QWidget* parent, int pictureHeight)
{
    if (!parent)
        return;
    QWidget* root = parent;
    while (root->parentWidget())
        root = root->parentWidget();
    // The picture sits centred at the top of the overlay; its centre goes on
    // the root's centre.
    const QRect area = root->geometry();
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - pictureHeight / 2);
}

void DlgLoading_Gen::stopLoading()
{
    m_counted = 0;
    hideOverlay();
    for (const Waiter& waiter : qAsConst(m_waiters))
        waiter.loop->exit();
}

void DlgLoading_Gen::hideOverlay()
{
    m_movieLabel->clear();
    if (m_movie) {
        m_movie->stop();
        m_movie->deleteLater();
        m_movie = nullptr;
    }
    m_captionTimer->stop();
    m_caption.clear();
    hide();
}

void DlgLoading_Gen::beginWait(QWidget* window, bool blocking)
{
    const int waitsBefore = m_counted++;
    present(window, server_call::kLoadingAnimation, false);
    if (blocking)
        waitUntilBelow(waitsBefore + 1);
}

void DlgLoading_Gen::endWait()
{
    // An end without its beginning (the overlay was stopped whole meanwhile)
    // has nothing left to end.
    if (m_counted == 0)
        return;
    --m_counted;
    for (const Waiter& waiter : qAsConst(m_waiters)) {
        if (waiter.waits > m_counted)
            waiter.loop->exit();
    }
    if (m_counted == 0)
        hideOverlay();
}

void DlgLoading_Gen::slot_scrollCaption()
{
    if (s_captionOffset > m_caption.length())
        s_captionOffset = 0;
    m_captionLabel->setText(m_caption.mid(s_captionOffset));
    ++s_captionOffset;
}

void DlgLoading_Gen::keyPressEvent(QKeyEvent* event)
{
    // Escape would end a modal dialog; only a stop ends the overlay.
    event->accept();
}

void DlgLoading_Gen::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
