#pragma once
#include "widgets/CMyRoundShadowBGDlg.h"

class QLabel;
class QPushButton;
class QTextBrowser;

// The client's message box. information() shows a notice with one button and
// returns 0; question() asks with OK and Cancel and returns 1 only for OK.
// Texts are shown as plain text whatever they hold, since many come from the
// server. The Qt property Type ("information" or "question") lets the style
// sheet pick the icon of label_pic.
class DlgMessageBox : public CMyRoundShadowBGDlg {
    Q_OBJECT
    Q_PROPERTY(QString Type READ type WRITE setType)

public:
    explicit DlgMessageBox(QWidget* parent = nullptr);

    static int information(const QString& title, const QString& text);
    static int question(const QString& title, const QString& text);

    QString type() const;
    void setType(const QString& type);

public slots:
    void slot_ok_clicked();
    void slot_cancel_clicked();

private:
    enum class Kind { Information, Question };

    void buildForm();
    int ask(Kind kind, const QString& title, const QString& text);
    void fitToText();

    QString m_infoCaption;
    QString m_quesCaption;
    QString m_type;
    QLabel* label_pic = nullptr;
    QLabel* label_title = nullptr;
    QTextBrowser* label_msg = nullptr;
    QPushButton* pushButton_close = nullptr;
    QPushButton* pushButton_ok = nullptr;
    QPushButton* pushButton_cancel = nullptr;
};
