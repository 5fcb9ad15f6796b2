#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

// A progress bar that draws its text over itself: the filled part in the bar
// colour with the text in the text-on-bar colour, the rest in the background
// colour with the text in the text-on-background colour. The text is the one
// set, else the prefix, a blank and the percentage.
class CTextProgressCtrl : public QWidget {
public:
    static constexpr int kLongestText = 99;

    explicit CTextProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    // The previous position. Repaints at once when the filled width changes.
    int SetPos(int position);
    int GetPos() const { return m_position; }
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_text; }
    void SetPrefix(const QString& prefix) { m_prefix = prefix; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    void SetColours(QColor bar, QColor background, QColor textOnBackground, QColor textOnBar);
    // What the bar shows over itself.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double fraction() const;
    int filledWidth() const;

    int m_position = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_decimals = 0;
    bool m_showText = true;
    QString m_text;
    QString m_prefix;
    QColor m_bar;
    QColor m_background;
    QColor m_textOnBackground;
    QColor m_textOnBar;
    int m_drawnWidth = -1;
};
