/*
 * Builds a file dialog with a preview pane that follows the highlighted file, runs it modally and
 * returns the choice. The filter is first translated from name and pattern pairs.
 */
#include "viewer/app/PromptOpenFileName.h"

#include "shared/modal/ModalAnswerer.h"
#include "viewer/app/CPreviewDIB.h"

#include <QFileDialog>
#include <QGridLayout>

QString qtFileFilter(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // "MarkupFile(*.mkp)|*.mkp||" splits into four parts, the last two empty. The first pair gives
    // "MarkupFile (*.mkp)"; the empty name at index 2 ends the loop. A name without a pattern
    // after it is dropped.
    for (int index = 0; index + 1 < parts.size(); index += 2) {
        if (parts[index].isEmpty())
            break;
        // The name may show its patterns already ("MarkupFile(*.mkp)"); Qt
        // shows the patterns it is given.
        QString name = parts[index];
        if (name.endsWith(QLatin1Char(')')) && name.contains(QLatin1Char('(')))
            name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
        QString patterns = parts[index + 1];
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString promptOpenFileName(QWidget* owner, const QString& filter)
{
    QFileDialog dialog(owner);
    // The grid layout extended below exists only in Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtFileFilter(filter));
    auto* preview = new CPreviewDIB(&dialog);
    // The pane takes a new last column and spans the existing rows. The dialog is its parent and
    // deletes it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &CPreviewDIB::setFile);
    if (ModalAnswerer::exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
