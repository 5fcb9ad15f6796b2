/*
 * Edits a copy of a plot style table in a grid with one row per style. Every cell change passes
 * through takeCell, which parses it into a copy of the style, stores that copy if the value is
 * valid and then rewrites the row from the table. The grid thus shows what is stored, and bad
 * input falls back to the previous value. The caller's table is replaced only when the dialog is
 * accepted.
 */
#include "platform/drawkit/widgets/PlotStyleTableEditor.h"

#include "shared/modal/ModalAnswerer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kelto::drawkit {

namespace {

// These texts are both shown and parsed: a cell that holds one, in any letter case, clears the
// override. Display and parsing must go on sharing the same constants.
const QString kObjectColor = QStringLiteral("Use object color");
const QString kObjectLineWeight = QStringLiteral("Use object lineweight");
constexpr double kHeaviestLineWeight = 10.0;

QString colorText(const std::optional<std::uint32_t>& color)
{
    if (!color)
        return kObjectColor;
    // Padding to six digits keeps leading zeros, so 255 becomes "#0000FF", a form that takeValue
    // accepts again.
    return QLatin1Char('#') + QStringLiteral("%1").arg(*color, 6, 16, QLatin1Char('0')).toUpper();
}

QString lineWeightText(const std::optional<double>& weight)
{
    // Only the display is rounded: an entered 0.256 is stored as it is and shown as 0.26.
    return weight ? QString::number(*weight, 'f', 2) : kObjectLineWeight;
}

QTableWidgetItem* textItem(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

PlotStyleTableEditor::PlotStyleTableEditor(const QString& fileName, const PlotStyleTable& table, QWidget* parent)
    : QDialog(parent), m_table(table), m_styles(new QTableWidget(int(table.styles().size()), ColumnCount, this))
{
    setObjectName(QStringLiteral("PlotStyleTableEditor"));
    setWindowTitle(tr("Plot Style Table Editor - %1").arg(QFileInfo(fileName).fileName()));
    m_styles->setObjectName(QStringLiteral("tableWidget_styles"));
    m_styles->setHorizontalHeaderLabels(
        {tr("Plot style"), tr("Color"), tr("Grayscale"), tr("Screening"), tr("Lineweight")});
    m_styles->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_styles->rowCount(); ++row)
        fillRow(row);
    // Connected after the rows are filled, so building the grid does not count as editing.
    connect(m_styles, &QTableWidget::itemChanged, this, &PlotStyleTableEditor::takeCell);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    auto* description = new QLabel(QString::fromStdString(table.description()), this);
    // The description comes from the table, so it is shown literally even if it looks like markup.
    description->setTextFormat(Qt::PlainText);
    layout->addWidget(description);
    layout->addWidget(m_styles);
    layout->addLayout(buttons);
    resize(640, 480);
}

bool PlotStyleTableEditor::edit(const QString& fileName, PlotStyleTable& table, QWidget* parent)
{
    PlotStyleTableEditor editor(fileName, table, parent);
    if (ModalAnswerer::exec(editor) != QDialog::Accepted)
        return false;
    // Reached only after OK; on cancel the caller's table is untouched and the edits go with the
    // dialog.
    table = editor.table();
    return true;
}

void PlotStyleTableEditor::fillRow(int row)
{
    const PlotStyle& style = m_table.styles()[std::size_t(row)];
    // Setting items raises itemChanged, which would call takeCell and from there this method
    // again. The flag must cover every setItem call below.
    m_filling = true;
    m_styles->setItem(row, NameColumn, textItem(QString::fromStdString(style.name), false));
    m_styles->setItem(row, ColorColumn, textItem(colorText(style.color), true));
    QTableWidgetItem* grey = textItem(QString(), false);
    // The cell takes no typed text, but its check box can still be toggled.
    grey->setFlags(grey->flags() | Qt::ItemIsUserCheckable);
    grey->setCheckState(style.greyScale ? Qt::Checked : Qt::Unchecked);
    m_styles->setItem(row, GreyScaleColumn, grey);
    m_styles->setItem(row, ScreeningColumn, textItem(QString::number(style.screening), true));
    m_styles->setItem(row, LineWeightColumn, textItem(lineWeightText(style.lineWeight), true));
    m_filling = false;
}

void PlotStyleTableEditor::takeCell(QTableWidgetItem* item)
{
    if (m_filling || !item)
        return;
    // The row is read now because fillRow puts new items in the row and the table deletes the old
    // ones, this one included. The item must not be used after that call.
    const int row = item->row();
    PlotStyle edited = m_table.styles()[std::size_t(row)];
    if (takeValue(edited, item->column(), *item))
        m_table.styles()[std::size_t(row)] = edited;
    // Runs for accepted and refused values alike: "#ff0000" is rewritten as "#FF0000", while "red"
    // gives way to the colour stored before.
    fillRow(row);
}

// Returns whether the cell held a valid value; the style is changed only in that case.
bool PlotStyleTableEditor::takeValue(PlotStyle& style, int column, QTableWidgetItem& item) const
{
    const QString text = item.text().trimmed();
    bool number = false;
    switch (column) {
    case ColorColumn: {
        if (text.compare(kObjectColor, Qt::CaseInsensitive) == 0) {
            style.color.reset();
            return true;
        }
        // The flag stays false unless the text is "#" and six characters that parse as
        // hexadecimal. The flag and not the number decides, since "#000000" is a valid black with
        // the value 0.
        const uint rgb = text.startsWith(QLatin1Char('#')) && text.size() == 7 ? text.mid(1).toUInt(&number, 16) : 0;
        if (number)
            style.color = rgb;
        return number;
    }
    case GreyScaleColumn:
        style.greyScale = item.checkState() == Qt::Checked;
        return true;
    case ScreeningColumn: {
        const int screening = text.toInt(&number);
        // Both ends of the range are allowed; "50.5" is refused because it is not a whole number.
        if (!number || screening < 0 || screening > 100)
            return false;
        style.screening = screening;
        return true;
    }
    case LineWeightColumn: {
        if (text.compare(kObjectLineWeight, Qt::CaseInsensitive) == 0) {
            style.lineWeight.reset();
            return true;
        }
        const double weight = text.toDouble(&number);
        // The finiteness test is needed because "nan" parses as a number and would pass both range
        // comparisons.
        if (!number || !std::isfinite(weight) || weight < 0.0 || weight > kHeaviestLineWeight)
            return false;
        style.lineWeight = weight;
        return true;
    }
    // The name column ends up here; its cells are read-only, and a change to one is undone by the
    // refill.
    default:
        return false;
    }
}

} // namespace kelto::drawkit
