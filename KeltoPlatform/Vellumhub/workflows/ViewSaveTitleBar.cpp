/*
 * Builds the save wizard's top bar in code and keeps one of its two step buttons marked as
 * current. A click runs a slot that does no more than emit the matching signal, so pressing a step
 * button moves no mark by itself. The mark is a dynamic property: setStep rewrites it on both
 * buttons through markCurrent, which then polishes the button again so that style sheet rules on
 * the property take effect.
 */
#include "workflows/ViewSaveTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVariant>

namespace {

constexpr int kStepButtonWidth = 100;
const char* const kCurrent = "current";

QPushButton* stepButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedWidth(kStepButtonWidth);
    return button;
}

} // namespace

ViewSaveTitleBar::ViewSaveTitleBar(QWidget* parent)
    : ViewBlankTitleBar(parent)
{
    setObjectName(QStringLiteral("ViewSaveTitleBar"));
    setWindowTitle(QStringLiteral("ViewSaveTitleBar"));
    resize(1257, 52);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(10);
    layout->setContentsMargins(10, 0, 10, 0);

    auto* title = new QLabel(tr("Save To Cloud"), this);
    title->setObjectName(QStringLiteral("label"));
    m_subTitle = new QLabel(this);
    m_subTitle->setObjectName(QStringLiteral("sublabel"));
    // The tenant's name comes from the server.
    m_subTitle->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addWidget(m_subTitle);
    layout->addItem(new QSpacerItem(783, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* steps = new QHBoxLayout();
    steps->setObjectName(QStringLiteral("horizontalLayout"));
    steps->setSpacing(6);
    steps->setContentsMargins(5, 0, 5, 0);
    m_ebomStep = stepButton("pushButton_Ebom", tr("1 EBOM"), this);
    m_docStep = stepButton("pushButton_Doc", tr("2 Document"), this);
    steps->addWidget(m_ebomStep);
    steps->addWidget(m_docStep);
    layout->addLayout(steps);

    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButton_close"));
    close->setFixedSize(24, 24);
    layout->addWidget(close);

    // Replaces the 52 passed to resize above; from here on only the width can change.
    setFixedHeight(50);
    // Starts the bar on the EBOM step. The document button has no such property at all until the
    // first setStep.
    m_ebomStep->setProperty(kCurrent, true);
    setAutoFillBackground(true);

    // The slot names follow the pattern of QMetaObject::connectSlotsByName and match the object
    // names set above. Calling that function on this bar as well would make a single click emit
    // its signal twice.
    connect(m_ebomStep, &QPushButton::clicked, this, &ViewSaveTitleBar::on_pushButton_Ebom_clicked);
    connect(m_docStep, &QPushButton::clicked, this, &ViewSaveTitleBar::on_pushButton_Doc_clicked);
    connect(close, &QPushButton::clicked, this, &ViewSaveTitleBar::on_pushButton_close_clicked);
}

void ViewSaveTitleBar::setSubTitle(const QString& text)
{
    m_subTitle->setText(text);
    // A hidden label takes no room in the layout, so no gap is left after the title.
    m_subTitle->setVisible(!text.isEmpty());
}

void ViewSaveTitleBar::setStep(int step)
{
    // Both buttons are written on every call, so exactly one is marked whatever the state before;
    // a step of 2, for example, marks EBOM.
    const bool document = step == 1;
    markCurrent(m_ebomStep, !document);
    markCurrent(m_docStep, document);
}

void ViewSaveTitleBar::markCurrent(QPushButton* button, bool current)
{
    // The value has to be in place before the polish below, which reads it.
    button->setProperty(kCurrent, current);
    // Property selectors of a style sheet are matched when a widget is polished.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void ViewSaveTitleBar::on_pushButton_Ebom_clicked()
{
    emit signal_EbomClicked();
}

void ViewSaveTitleBar::on_pushButton_Doc_clicked()
{
    emit signal_DocClicked();
}

void ViewSaveTitleBar::on_pushButton_close_clicked()
{
    emit signal_CloseClicked();
}
