/*
 * Shows one button per page in a scrollable strip and turns clicks into page numbers. The strip's
 * layout is the only record of the buttons, and a button's text is its page number. Numbered
 * clicks and the two end buttons all pass through choosePage(), which stores, marks and emits;
 * setCurrentPage() marks without emitting, so an owner can follow a change without causing
 * another.
 */
#include "widgets/CMyNumGroupSlider.h"

#include "widgets/CMyScrollArea.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVariant>

namespace {
const char* const kNumberedName = "mBut";
const char* const kCurrentProperty = "Current";

QBoxLayout* tightBoxLayout(bool horizontal, QWidget* owner)
{
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
} // namespace

CMyNumGroupSlider::CMyNumGroupSlider(int orientation, QWidget* parent)
    : QWidget(parent)
    , m_horizontal(orientation == 1)
    , m_scrollArea(new CMyScrollArea(this))
{
    m_scrollArea->setObjectName(QStringLiteral("mScrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content widget grow as page buttons are added to it.
    m_scrollArea->setWidgetResizable(true);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("mScrollContent"));
    auto* strip = tightBoxLayout(m_horizontal, content);
    // The stretching spacer stays last and packs the buttons at the start of the strip.
    strip->addItem(m_horizontal ? new QSpacerItem(531, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)
                                : new QSpacerItem(531, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The scroll area takes ownership of the content widget.
    m_scrollArea->setWidget(content);

    auto* back = new QPushButton(this);
    back->setObjectName(QStringLiteral("L"));
    auto* forward = new QPushButton(this);
    forward->setObjectName(QStringLiteral("R"));
    auto* outer = tightBoxLayout(m_horizontal, this);
    outer->addWidget(back);
    outer->addWidget(m_scrollArea, 1);
    outer->addWidget(forward);

    // "L" lowers the page through slot_ForwardClicked() and "R" raises it through
    // slot_BackClicked().
    connect(back, &QPushButton::clicked, this, &CMyNumGroupSlider::slot_ForwardClicked);
    connect(forward, &QPushButton::clicked, this, &CMyNumGroupSlider::slot_BackClicked);
}

QBoxLayout* CMyNumGroupSlider::stripLayout() const
{
    return static_cast<QBoxLayout*>(m_scrollArea->widget()->layout());
}

QList<QPushButton*> CMyNumGroupSlider::numberedButtons() const
{
    QList<QPushButton*> buttons;
    const QBoxLayout* strip = stripLayout();
    for (int i = 0; i < strip->count(); ++i) {
        // The spacer item has no widget, so the cast gives null and it is skipped.
        if (auto* button = qobject_cast<QPushButton*>(strip->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

// Only the difference is changed: going from 3 to 5 inserts buttons 4 and 5 at positions 3 and 4,
// before the spacer; going back to 3 removes those two. Zero or a negative count removes them all.
void CMyNumGroupSlider::setPageCount(int count)
{
    const QList<QPushButton*> buttons = numberedButtons();
    QWidget* content = m_scrollArea->widget();
    for (int number = buttons.size() + 1; number <= count; ++number) {
        auto* button = new QPushButton(QString::number(number), content);
        button->setObjectName(QLatin1String(kNumberedName));
        stripLayout()->insertWidget(number - 1, button);
        connect(button, &QPushButton::clicked, this, &CMyNumGroupSlider::siot_IndexButClicked);
    }
    // A removed button may be the one whose click is being handled right now.
    for (int index = qMax(count, 0); index < buttons.size(); ++index) {
        QPushButton* button = buttons.at(index);
        stripLayout()->removeWidget(button);
        // Out of the layout, the button is still a child of the content and would stay visible
        // until its deletion.
        button->hide();
        button->deleteLater();
    }
}

bool CMyNumGroupSlider::markButton(int page)
{
    bool found = false;
    for (QPushButton* button : numberedButtons()) {
        const bool current = button->text().toInt() == page;
        if (current) {
            found = true;
            m_scrollArea->ensureWidgetVisible(button, 2, 2);
        }
        // Set on every button, so the previous mark is cleared in the same pass.
        button->setProperty(kCurrentProperty, QVariant(current));
        // A style sheet does not react to a changed dynamic property by itself; polishing again
        // applies the matching rule.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    return found;
}

void CMyNumGroupSlider::setCurrentPage(int page)
{
    // For a page without a button the marks are cleared, but "L" and "R" keep counting from the
    // old page.
    if (markButton(page))
        m_currentPage = page;
}

void CMyNumGroupSlider::choosePage(int page)
{
    m_currentPage = page;
    markButton(page);
    emit sig_IndexButClicked(page);
}

void CMyNumGroupSlider::siot_IndexButClicked()
{
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        choosePage(button->text().toInt());
}

void CMyNumGroupSlider::slot_BackClicked()
{
    // The number of buttons is the last page: with 5 buttons, page 5 goes no further.
    if (m_currentPage < numberedButtons().size())
        choosePage(m_currentPage + 1);
}

void CMyNumGroupSlider::slot_ForwardClicked()
{
    if (m_currentPage > 1)
        choosePage(m_currentPage - 1);
}
