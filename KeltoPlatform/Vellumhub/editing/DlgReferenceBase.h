#pragma once
#include <QWidget>

class CMyBottomButView;
class CMyOnlyLableTitleBar;
class QVBoxLayout;

// The frame of a reference picker: a title bar above the picker's content
// and an OK/Cancel bar below it. The title bar's close button counts as
// Cancel. Each picker decides what OK and Cancel mean.
class DlgReferenceBase : public QWidget {
    Q_OBJECT

public:
    explicit DlgReferenceBase(QWidget* parent = nullptr);

    // Puts `content` (when given) between the title bar and the button bar
    // and shows `title` without a sub-title.
    void setContent(const QString& title, QWidget* content);

public slots:
    virtual void slot_clickOK() = 0;
    virtual void slot_clickCancel() = 0;

private:
    CMyOnlyLableTitleBar* m_titleBar;
    QVBoxLayout* m_layout;
    CMyBottomButView* m_buttons;
};
