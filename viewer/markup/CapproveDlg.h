#pragma once
#include <QDialog>
#include <QString>

namespace kelto::drawkit {
class Database;
}
class QTreeWidget;

// "The annotation information...": the reviewers whose markup layers the
// drawing holds, each ticked when its layer is on. OK gives the chosen
// reviewers, each followed by "$" ("张三$李四$"); with nothing chosen it asks
// whether to go on, and Yes ends it with an empty choice.
class CapproveDlg : public QDialog {
    Q_OBJECT
public:
    CapproveDlg(const kelto::drawkit::Database& drawing, QWidget* parent = nullptr);

    // The reviewer of a markup layer: what follows "MACKUPFROMQOX" and the
    // one character after it.
    static QString reviewerOf(const QString& layerName);

    const QString& result() const { return m_result; }
    QTreeWidget& list() const { return *m_list; }

    int exec() override;
    void OnInitDialog();
    void OnBtnOk();
    void OnBtnSelectAll();
    void OnBtnDeselectAll();

private:
    void tickAll(bool ticked);

    const kelto::drawkit::Database& m_drawing;
    QTreeWidget* m_list;
    QString m_result;
};
