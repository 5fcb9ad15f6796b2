/*
 * Draws a bar whose text changes colour exactly where the filled part ends. Position and range
 * give a fraction, the fraction a pixel width, and paintEvent splits the widget at that width.
 * SetPos compares the new width with the last one it recorded and so paints only when the picture
 * differs, while changes of range, colours or text just schedule an update.
 */
#include "Freshet/dialogs/CTextProgressCtrl.h"

#include "Freshet/dialogs/DialogLook.h"

#include <QPainter>
#include <QPalette>

namespace {

// The look the bar was drawn with: "宋体" 12 pixels high, thin.
QFont barFont()
{
    QFont font = DialogLook::songTi(9);
    font.setPixelSize(12);
    font.setWeight(QFont::Thin);
    return font;
}

} // namespace

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent)
{
    const QPalette palette = QWidget::palette();
    m_bar = palette.color(QPalette::Highlight);
    m_background = palette.color(QPalette::Base);
    m_textOnBackground = m_bar;
    m_textOnBar = m_background;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTextProgressCtrl::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    update();
}

void CTextProgressCtrl::SetColours(QColor bar, QColor background, QColor textOnBackground, QColor textOnBar)
{
    m_bar = bar;
    m_background = background;
    m_textOnBackground = textOnBackground;
    m_textOnBar = textOnBar;
    update();
}

// Divides by the range's length, so callers need lower and upper to differ.
double CTextProgressCtrl::fraction() const
{
    return double(m_position - m_lower) / double(m_upper - m_lower);
}

// Cut down to whole pixels: 327 pixels wide, at 1 of 0..4, gives 81. An empty or reversed range
// gives 0 and never reaches the division.
int CTextProgressCtrl::filledWidth() const
{
    return m_lower < m_upper ? int(width() * fraction()) : 0;
}

int CTextProgressCtrl::SetPos(int position)
{
    const int previous = m_position;
    m_position = position;
    const int filled = filledWidth();
    // At 327 pixels, positions 0 to 3 of 0..1000 all give width 0, so those steps skip the
    // repaint. A return to the lower end paints even at an unchanged width, so a new run shows
    // from its start.
    if (filled != m_drawnWidth || (position == m_lower && position != m_upper))
        repaint();
    m_drawnWidth = filled;
    return previous;
}

void CTextProgressCtrl::SetWindowText(const QString& text)
{
    const QString kept = text.left(kLongestText);
    if (kept == m_text)
        return;
    m_text = kept;
    update();
}

QString CTextProgressCtrl::shownText() const
{
    if (!m_text.isEmpty())
        return m_text;
    return m_prefix + QLatin1Char(' ') + QString::number(fraction() * 100.0, 'f', m_decimals) + QLatin1Char('%');
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* event)
{
    // No position inside the range gives -1, so the next SetPos repaints at the new size.
    m_drawnWidth = -1;
    QWidget::resizeEvent(event);
}

void CTextProgressCtrl::paintEvent(QPaintEvent*)
{
    if (m_lower >= m_upper)
        return;
    QPainter painter(this);
    const QRect whole = rect();
    const QRect filled(0, 0, filledWidth(), height());
    const QRect empty(filled.width(), 0, width() - filled.width(), height());
    painter.fillRect(filled, m_bar);
    painter.fillRect(empty, m_background);
    if (!m_showText)
        return;
    painter.setFont(barFont());
    const QString text = shownText();
    // The text is drawn twice at the same place, each time clipped to one part, so a character
    // across the border gets both colours.
    painter.setClipRect(filled);
    painter.setPen(m_textOnBar);
    painter.drawText(whole, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setClipRect(empty);
    painter.setPen(m_textOnBackground);
    painter.drawText(whole, Qt::AlignCenter | Qt::TextSingleLine, text);
}
