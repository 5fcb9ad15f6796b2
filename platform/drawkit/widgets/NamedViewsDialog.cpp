/*
 * Lists the views of a drawing and lets the user mark one as current. Each row carries the index
 * of its record's id, from which the choice is rebuilt when the button or a double click marks the
 * row. Marking changes only the dialog's own state; the device is zoomed when OK is pressed, just
 * before the dialog accepts. Callers run it through execOrCancel, which returns the marked id or
 * throws.
 */
#include "platform/drawkit/widgets/NamedViewsDialog.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "shared/modal/ModalAnswerer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

// Bit of a view record's flags: the view belongs to paper space.
constexpr long long kPaperSpaceView = 1;
// Holds the index of the view's ObjectId, so that a row is matched to its record by id and not by
// the shown name.
constexpr int kIdRole = Qt::UserRole;

QString sizeText(double width, double height)
{
    // Six significant digits without trailing zeros: 420 and 297.5 give "420 x 297.5".
    return QStringLiteral("%1 x %2").arg(width, 0, 'g', 6).arg(height, 0, 'g', 6);
}

} // namespace

NamedViewsDialog::NamedViewsDialog(Database& database, DrawingDevice* device, QWidget* parent)
    : QDialog(parent), m_database(database), m_device(device), m_list(new QTreeWidget(this)),
      m_setCurrent(new QPushButton(tr("Set Current"), this))
{
    setObjectName(QStringLiteral("NamedViewsDialog"));
    setWindowTitle(tr("Named views"));
    m_list->setObjectName(QStringLiteral("viewList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Name"), tr("Space"), tr("Size"), tr("Current")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_setCurrent->setObjectName(QStringLiteral("setCurrentButton"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_setCurrent);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addWidget(buttons);

    connect(m_setCurrent, &QPushButton::clicked, this, &NamedViewsDialog::setCurrentFromList);
    // The clicked item and column are dropped; the slot works on the list's current item, just as
    // it does for the button.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &NamedViewsDialog::setCurrentFromList);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { m_setCurrent->setEnabled(m_list->currentItem() != nullptr); });
    // The view is shown before accepting, so the device is already up to date when the modal call
    // returns.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        showCurrentView();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fillList();
}

void NamedViewsDialog::fillList()
{
    m_list->clear();
    for (ObjectId id : m_database.tableRecords("VIEW")) {
        const DbObject* view = m_database.object(id);
        // Erased records can still be listed in the table, so they are left out here.
        if (!view || view->isErased())
            continue;
        const bool paper = (view->integer(70).value_or(0) & kPaperSpaceView) != 0;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromStdString(m_database.decodeText(m_database.recordName(id))));
        item->setText(1, paper ? tr("Paper") : tr("Model"));
        // Width comes first in the text, although its group code 41 follows the height's 40.
        item->setText(2, sizeText(view->real(41).value_or(0.0), view->real(40).value_or(0.0)));
        item->setData(0, kIdRole, QVariant::fromValue(id.index()));
    }
    // No row is chosen after filling; the selection handler enables the button once one is.
    m_setCurrent->setEnabled(false);
}

void NamedViewsDialog::showEvent(QShowEvent* event)
{
    // Measured on showing and not in the constructor, because the font and style may change
    // between the two.
    const QHeaderView* header = m_list->header();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column)
        columns += header->sectionSize(column);
    // Every column whole, with room for a scroll bar.
    m_list->setMinimumWidth(columns + 2 * m_list->frameWidth()
                            + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QDialog::showEvent(event);
}

void NamedViewsDialog::setCurrentFromList()
{
    QTreeWidgetItem* chosen = m_list->currentItem();
    if (!chosen)
        return;
    // The mark is wiped from every row first, so that at most one row says "Yes".
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        m_list->topLevelItem(row)->setText(3, QString());
    chosen->setText(3, tr("Yes"));
    // The id is rebuilt from the stored index, which must therefore be read back as the same
    // unsigned type that fillList stored.
    m_current = ObjectId(chosen->data(0, kIdRole).toUInt());
}

// The device shows the view's window: its centre, height and width.
void NamedViewsDialog::showCurrentView()
{
    const DbObject* view = m_database.object(m_current);
    // Without a device or a marked view there is nothing to show, and OK still closes the dialog
    // normally.
    if (!m_device || !view)
        return;
    const double height = view->real(40).value_or(0.0);
    const double width = view->real(41).value_or(0.0);
    const QPointF centre(view->real(10).value_or(0.0), view->real(20).value_or(0.0));
    // The record holds a centre and a size, but the device takes a rectangle: a centre of (50, 40)
    // with width 20 and height 10 gives x from 40 to 60 and y from 35 to 45. A non-finite size
    // leaves the device as it is.
    if (std::isfinite(width) && std::isfinite(height))
        m_device->zoomWindow(QRectF(centre - QPointF(width / 2, height / 2), QSizeF(width, height)));
}

ObjectId NamedViewsDialog::execOrCancel()
{
    // Throwing keeps a cancel apart from an OK with no view marked, which returns the id in its
    // initial state.
    if (ModalAnswerer::exec(*this) != QDialog::Accepted)
        throw CancelledInput();
    return m_current;
}

} // namespace kelto::drawkit
