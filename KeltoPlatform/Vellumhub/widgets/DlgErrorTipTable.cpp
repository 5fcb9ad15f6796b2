/*
 * Shows messages as rows of a read-only list and ends with the user's OK or Cancel. Rows live in
 * m_model, which the list view displays, so setErrorList can add to it at any time. The static
 * helpers form a chain: showTransferFailures formats its lines and passes them to showLines, which
 * builds a temporary dialog, fills it and runs it modally.
 */
#include "widgets/DlgErrorTipTable.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "shared/modal/ModalAnswerer.h"
#include "widgets/CMyOnlyLableTitleBar.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
constexpr int kDlgErrorTipTableSkinId = 30;
}

DlgErrorTipTable::DlgErrorTipTable(QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_titleBar(new CMyOnlyLableTitleBar(this))
    , m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("DlgErrorTipTable"));
    setWindowTitle(QStringLiteral("DlgErrorTipTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);

    auto* list = new QListView(this);
    list->setObjectName(QStringLiteral("listView"));
    // Standard items are editable by default, so without this a double click would let the user
    // change a message.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(m_model);
    list->setAlternatingRowColors(true);

    auto* buttonRow = new QWidget(this);
    buttonRow->setObjectName(QStringLiteral("widget"));
    buttonRow->setMinimumHeight(60);
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(11, 11, 11, 11);
    auto* ok = new QPushButton(tr("OK"), buttonRow);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    auto* cancel = new QPushButton(tr("cancel"), buttonRow);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    layout->addWidget(list);
    layout->addWidget(buttonRow);

    m_resizable = true;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_titleBar->setDoubleClickMax(false);
    m_titleBar->setTitle(tr("Error  tips!"), QString());
    connect(m_titleBar, &CMyOnlyLableTitleBar::sig_close, this, &QDialog::reject);
    // Index 0 puts the title bar above the list, although it is added to the layout last.
    layout->insertWidget(0, m_titleBar);

    connect(ok, &QPushButton::clicked, this, &DlgErrorTipTable::on_pushButton_ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &DlgErrorTipTable::on_pushButton_cancel_clicked);
    SessionStore::loadQss(this, getSkinQssPath(kDlgErrorTipTableSkinId));
    resize(800, 600);
}

void DlgErrorTipTable::setTitle(const QString& title)
{
    m_titleBar->setTitle(title, QString());
}

// Earlier rows are kept, so a second call extends the list instead of replacing it. The model
// takes ownership of each new item.
void DlgErrorTipTable::setErrorList(const QStringList& messages)
{
    for (const QString& message : messages)
        m_model->appendRow(new QStandardItem(message));
}

void DlgErrorTipTable::showTransferFailures(const QVector<TransResInfo>& results, const QString& error)
{
    QStringList lines;
    // Each entry gets a row whatever its outcome, so the caller has to pass just the failures. The
    // two-argument arg() fills both places in one pass: the path "a%2.dwg" with the reason
    // "denied" gives "a%2.dwg:denied", where chained calls would also replace the %2 inside the
    // path.
    for (const TransResInfo& result : results)
        lines << QStringLiteral("%1:%2").arg(result.LocalPath, result.Info);
    if (!error.isEmpty())
        lines << error;
    showLines(lines);
}

void DlgErrorTipTable::showLines(const QStringList& lines)
{
    // The dialog's result is dropped, so OK and Cancel mean the same here. An empty list still
    // opens the box, without rows.
    DlgErrorTipTable table;
    table.setErrorList(lines);
    ModalAnswerer::exec(table);
}

void DlgErrorTipTable::on_pushButton_ok_clicked()
{
    accept();
}

void DlgErrorTipTable::on_pushButton_cancel_clicked()
{
    reject();
}
