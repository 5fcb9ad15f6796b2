/*
 * Builds the print dialog in code and hands back the number of copies and the collate choice. The
 * constructor lays out the groups and connects the buttons; run() then either accepts at once or
 * shows the dialog, and the caller reads copies() and collate() afterwards. Those two values come
 * straight from the widgets, so they can be read as long as the dialog exists.
 */
#include "viewer/print/CMyPrintDialog.h"

#include "shared/modal/ModalAnswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// Hands the widget back with its own type, so that it can be named within the expression that
// creates it.
template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The copies and collate widgets are members because their values are read later. The other
// widgets are reached through Qt's parent links, which also delete them with the dialog.
CMyPrintDialog::CMyPrintDialog(const QString& printerName, int copies, QWidget* parent)
    : QDialog(parent), m_copies(named(new QSpinBox(this), "copies")), m_collate(named(new QCheckBox(QStringLiteral("Collate"), this), "collate"))
{
    setObjectName(QStringLiteral("CMyPrintDialog"));
    setWindowTitle(QStringLiteral("Print"));
    auto* box = new QVBoxLayout(this);

    auto* printer = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerForm = new QFormLayout(printer);
    auto* name = named(new QComboBox(printer), "printerName");
    // The printer passed in is the single entry, so the list offers no other choice.
    name->addItem(printerName);
    printerForm->addRow(QStringLiteral("Name:"), name);
    printerForm->addRow(QStringLiteral("Status:"), named(new QLabel(QStringLiteral("Ready"), printer), "status"));
    printerForm->addRow(QStringLiteral("Type:"), named(new QLabel(printer), "type"));
    printerForm->addRow(QStringLiteral("Where:"), named(new QLabel(printer), "where"));
    printerForm->addRow(QStringLiteral("Comment:"), named(new QLabel(printer), "comment"));
    box->addWidget(printer);

    // The whole drawing is printed: no page numbers, no selection.
    auto* range = new QGroupBox(QStringLiteral("Print range"), this);
    auto* rangeBox = new QVBoxLayout(range);
    auto* all = named(new QRadioButton(QStringLiteral("All"), range), "allPages");
    all->setChecked(true);
    auto* pages = named(new QRadioButton(QStringLiteral("Pages"), range), "pages");
    pages->setEnabled(false);
    auto* selection = named(new QRadioButton(QStringLiteral("Selection"), range), "selection");
    selection->setEnabled(false);
    for (QWidget* choice : std::initializer_list<QWidget*>{all, pages, selection})
        rangeBox->addWidget(choice);
    box->addWidget(range);

    auto* copiesBox = new QGroupBox(QStringLiteral("Copies"), this);
    auto* copiesForm = new QFormLayout(copiesBox);
    // The range must be set before the value, as a spin box clamps what it is given. With Qt's
    // default range of 0 to 99, a value of 150 set first would become 99; a value of 0 becomes 1
    // here.
    m_copies->setRange(1, std::numeric_limits<short>::max());
    m_copies->setValue(copies);
    copiesForm->addRow(QStringLiteral("Number of copies:"), m_copies);
    copiesForm->addRow(m_collate);
    box->addWidget(copiesBox);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "IDOK");
    auto* cancel = named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "IDCANCEL");
    // The action role neither accepts nor rejects, so using this button leaves the dialog open.
    auto* pageSetup = named(buttons->addButton(QStringLiteral("Page Setup"), QDialogButtonBox::ActionRole), "209");
    pageSetup->hide();
    box->addWidget(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pageSetup, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a dialog that was given no page setup does
        // nothing here.
        if (m_pageSetup)
            m_pageSetup();
    });
}

int CMyPrintDialog::run()
{
    if (m_autoAccept) {
        // accept() sets the result to Accepted without an event loop, so callers get the same
        // answer as from a click on OK.
        accept();
        return result();
    }
    return ModalAnswerer::exec(*this);
}

int CMyPrintDialog::copies() const
{
    return m_copies->value();
}

bool CMyPrintDialog::collate() const
{
    return m_collate->isChecked();
}
