/*
 * Builds a frameless message box in code and runs it modally for two static calls, which differ
 * only in the kind they pass on. ask() fills the finished form, switches the style property, turns
 * the form into a one-button notice where needed, fits the size to the text and then blocks in
 * exec(). The buttons end that loop through accept() or reject(), and the resulting code goes back
 * to the caller unchanged. Because each static call makes its own box, a hidden button or a grown
 * window carries over to no later message.
 */
#include "widgets/DlgMessageBox.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDlgMessageBoxSkinId = 34;
}

DlgMessageBox::DlgMessageBox(QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_infoCaption = tr("Info");
    m_quesCaption = tr("Ques");
    // Creates the buttons and the text view that the code below dereferences, so it has to run
    // first.
    buildForm();
    m_resizable = true;
    m_dragAnywhere = true;

    connect(pushButton_ok, &QPushButton::clicked, this, &DlgMessageBox::slot_ok_clicked);
    connect(pushButton_cancel, &QPushButton::clicked, this, &DlgMessageBox::slot_cancel_clicked);
    connect(pushButton_close, &QPushButton::clicked, this, &DlgMessageBox::slot_cancel_clicked);
    SessionStore::loadQss(this, getSkinQssPath(kDlgMessageBoxSkinId));
    pushButton_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    label_msg->document()->setDefaultTextOption(QTextOption(Qt::AlignTop));
}

void DlgMessageBox::buildForm()
{
    setObjectName(QStringLiteral("DlgMessageBox"));
    setWindowTitle(QStringLiteral("DlgMessageBox"));
    resize(410, 177);
    // The minimum equals the starting size, so fitting the box to a text can only make it larger
    // than 410 by 177.
    setMinimumSize(410, 177);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(40, 30, 30, 20);

    auto* captionRow = new QWidget(this);
    captionRow->setObjectName(QStringLiteral("widget"));
    captionRow->setMaximumHeight(24);
    auto* captionLayout = new QHBoxLayout(captionRow);
    captionLayout->setObjectName(QStringLiteral("horizontalLayout"));
    captionLayout->setSpacing(7);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    label_pic = new QLabel(captionRow);
    label_pic->setObjectName(QStringLiteral("label_pic"));
    label_pic->setFixedSize(24, 24);
    label_title = new QLabel(captionRow);
    label_title->setObjectName(QStringLiteral("label_title"));
    // Left to itself a QLabel guesses the format and would render a title that looks like HTML as
    // markup.
    label_title->setTextFormat(Qt::PlainText);
    pushButton_close = new QPushButton(captionRow);
    pushButton_close->setObjectName(QStringLiteral("pushButton_close"));
    pushButton_close->setMaximumSize(20, 20);
    captionLayout->addWidget(label_pic);
    captionLayout->addWidget(label_title);
    captionLayout->addStretch();
    captionLayout->addWidget(pushButton_close);

    label_msg = new QTextBrowser(this);
    label_msg->setObjectName(QStringLiteral("label_msg"));
    label_msg->setOpenLinks(false);
    label_msg->setOpenExternalLinks(false);

    auto* buttonRow = new QWidget(this);
    buttonRow->setObjectName(QStringLiteral("widget_2"));
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonLayout->setSpacing(10);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    pushButton_ok = new QPushButton(tr("ok"), buttonRow);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    pushButton_cancel = new QPushButton(tr("Cancel"), buttonRow);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    buttonLayout->addStretch();
    buttonLayout->addWidget(pushButton_ok);
    buttonLayout->addWidget(pushButton_cancel);

    outer->addWidget(captionRow);
    outer->addWidget(label_msg);
    outer->addWidget(buttonRow);
}

int DlgMessageBox::information(const QString& title, const QString& text)
{
    DlgMessageBox box;
    return box.ask(Kind::Information, title, text);
}

int DlgMessageBox::question(const QString& title, const QString& text)
{
    DlgMessageBox box;
    return box.ask(Kind::Question, title, text);
}

int DlgMessageBox::ask(Kind kind, const QString& title, const QString& text)
{
    const bool isQuestion = kind == Kind::Question;
    const QString& defaultCaption = isQuestion ? m_quesCaption : m_infoCaption;
    label_title->setText(title.isEmpty() ? defaultCaption : title);
    // Plain text always: a server's message must not turn into markup or links.
    label_msg->setPlainText(text);

    // A style sheet rule that selects on Type is evaluated when a widget is polished, not when the
    // property changes. The icon label may already be styled for the earlier value, so it is
    // unpolished and polished again.
    setType(isQuestion ? QStringLiteral("question") : QStringLiteral("information"));
    style()->unpolish(label_pic);
    style()->polish(label_pic);

    if (!isQuestion) {
        // One button that reads like OK but closes the notice as Cancel would.
        pushButton_cancel->setText(pushButton_ok->text());
        pushButton_ok->hide();
    }
    fitToText();
    setModal(true);
    return exec();
}

void DlgMessageBox::fitToText()
{
    // A longer message widens the box, then makes it taller, up to a limit
    // past which the text scrolls.
    constexpr int kWidest = 560;
    constexpr int kTallest = 480;
    // Fonts and padding from the style sheet change the measurements, so they are applied before
    // measuring.
    ensurePolished();
    for (const int width : {this->width(), kWidest}) {
        resize(width, height());
        layout()->activate();
        QTextDocument* document = label_msg->document();
        document->setTextWidth(label_msg->viewport()->width());
        // Positive when the text is taller than its view; rounding up counts a fraction of a pixel
        // as a whole one.
        const int missing = int(std::ceil(document->size().height())) - label_msg->viewport()->height();
        if (missing <= 0)
            return;
        // Height is added only in the pass at 560. A box 177 high that misses 100 pixels becomes
        // 277 high; one that misses 400 would need 577 and is held at 480.
        if (width == kWidest)
            resize(width, std::min(height() + missing, kTallest));
    }
}

QString DlgMessageBox::type() const
{
    return m_type;
}

// Only stores the value; once the box has been styled, a change needs the repolish that ask()
// does.
void DlgMessageBox::setType(const QString& type)
{
    m_type = type;
}

void DlgMessageBox::slot_ok_clicked()
{
    accept();
}

// Serves the cancel button and the caption's close button alike, so both make exec() return 0.
void DlgMessageBox::slot_cancel_clicked()
{
    reject();
}
