/*
 * Lists the reviewers found in the drawing's markup layers and turns the user's choice into one
 * string. The constructor fills the list once, and the buttons then work on the rows alone, so
 * ticking changes no layer in the drawing. The choice is gathered only at OK, and the caller reads
 * it from result() after the dialog ends.
 */
#include "viewer/markup/CapproveDlg.h"

#include "platform/drawkit/db/Database.h"
#include "shared/modal/ModalAnswerer.h"
#include "shared/modal/ModalBox.h"
#include "viewer/markup/MarkupLayers.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

CapproveDlg::CapproveDlg(const kelto::drawkit::Database& drawing, QWidget* parent)
    : QDialog(parent), m_drawing(drawing), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("The annotation information..."));
    m_list->setObjectName(QStringLiteral("list206"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto button = [this](const char* text, const char* name, void (CapproveDlg::*handler)()) {
        auto* pushed = new QPushButton(QString::fromLatin1(text), this);
        pushed->setObjectName(QString::fromLatin1(name));
        // Keeps Enter in the list from pressing one of these buttons.
        pushed->setAutoDefault(false);
        connect(pushed, &QPushButton::clicked, this, handler);
        return pushed;
    };
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 4, 1);
    layout->addWidget(button("Select All", "button208", &CapproveDlg::OnBtnSelectAll), 0, 1);
    layout->addWidget(button("Deselect all", "button209", &CapproveDlg::OnBtnDeselectAll), 1, 1);
    layout->addWidget(button("OK", "button207", &CapproveDlg::OnBtnOk), 2, 1);
    layout->addWidget(button("Cancel", "button2", &CapproveDlg::reject), 3, 1, Qt::AlignTop);
    OnInitDialog();
}

QString CapproveDlg::reviewerOf(const QString& layerName)
{
    const int marker = layerName.indexOf(QLatin1String(MarkupLayers::kMarker));
    // For "MACKUPFROMQOX_张三" the marker starts at 0 and is 13 characters long, so the name is
    // taken from index 14 and gives "张三". A layer name without the marker gives an empty string.
    return marker < 0 ? QString() : layerName.mid(marker + int(qstrlen(MarkupLayers::kMarker)) + 1);
}

int CapproveDlg::exec()
{
    return ModalAnswerer::exec(*this);
}

void CapproveDlg::OnInitDialog()
{
    // Clearing first lets the list be filled again without doubling its rows.
    m_list->clear();
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Approval Node")});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->setColumnWidth(0, 160);
    for (const auto layer : m_drawing.tableRecords("LAYER")) {
        const std::string name = m_drawing.recordName(layer);
        if (!MarkupLayers::isMarkupLayer(name))
            continue;
        auto* item = new QTreeWidgetItem(m_list, {reviewerOf(QString::fromStdString(name))});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Group 62 is the layer's colour number, and a negative one means the layer is off. A
        // layer without the group counts as 7, so it is on.
        const bool on = m_drawing.object(layer)->integer(62).value_or(7) >= 0;
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void CapproveDlg::tickAll(bool ticked)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        m_list->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void CapproveDlg::OnBtnSelectAll()
{
    tickAll(true);
}

void CapproveDlg::OnBtnDeselectAll()
{
    tickAll(false);
}

void CapproveDlg::OnBtnOk()
{
    // OK can be pressed again after a No below, so each press starts from an empty result.
    m_result.clear();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_list->topLevelItem(row);
        // A highlighted row counts as chosen even when its box is not ticked.
        if (item->checkState(0) == Qt::Checked || item->isSelected())
            m_result += item->text(0) + QLatin1Char('$');
    }
    if (!m_result.isEmpty()) {
        accept();
        return;
    }
    // Any answer but Yes leaves the dialog open with the ticks as they were.
    if (ModalBox::show(this, QStringLiteral("Tips"), QStringLiteral("No approval information be chosen, Exit setup?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) == QMessageBox::Yes)
        accept();
}
