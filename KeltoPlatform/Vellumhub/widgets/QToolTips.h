#pragma once
#include <QDialog>

class QGridLayout;
class QLabel;
class QPropertyAnimation;
class QTimer;

// A small notice in the manner of a tray balloon: it slides up at the
// bottom-right corner of the primary screen's work area, rests, slides back
// down and closes itself (about 4.5 s in all). Its text is a link: a text
// holding a path links the path's folder, which a click opens with the
// desktop's file handler; any other text links itself. The caller shows it;
// closing does not delete it.
class QToolTips : public QDialog {
    Q_OBJECT

public:
    explicit QToolTips(const QString& text, QWidget* parent = nullptr);

private slots:
    void closeAnimation();
    void clearAll();
    void OpenUrl(QString link);

private:
    void startSlideIn();
    QRect workArea() const;

    QGridLayout* m_layout;
    QLabel* m_label;
    QPropertyAnimation* m_animation = nullptr;
    QTimer* m_closeTimer = nullptr;
};
