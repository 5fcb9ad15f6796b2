#pragma once
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QSpinBox;

// The viewer's print dialog ("Print"): the printer the layout's page setup
// chose (there is no other to pick, and no properties sheet), its status,
// type, place and comment, the whole drawing as the range, the copies and
// collation. Its "Page Setup" button (209) is made hidden; when used it
// runs the page setup it was given. In auto-accept mode run() confirms the
// dialog without showing it.
class CMyPrintDialog : public QDialog {
    Q_OBJECT
public:
    CMyPrintDialog(const QString& printerName, int copies, QWidget* parent = nullptr);

    void setPageSetup(std::function<void()> pageSetup) { m_pageSetup = std::move(pageSetup); }
    void setAutoAccept(bool on) { m_autoAccept = on; }
    // Through the viewer's dialog seam; the dialog's result.
    int run();
    int copies() const;
    bool collate() const;

private:
    QSpinBox* m_copies;
    QCheckBox* m_collate;
    std::function<void()> m_pageSetup;
    bool m_autoAccept = false;
};
