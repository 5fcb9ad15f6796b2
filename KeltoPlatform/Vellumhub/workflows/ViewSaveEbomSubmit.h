#pragma once
#include "foundation/BOMInfoNode.h"
#include "foundation/JsonRes.h"
#include "serverapi/ReplyStep.h"
#include "workflows/EbomLinks.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class ViewEbomTreeWidget;

// The first page of the save wizard: the EBOM the CAD program delivered, as
// a checkable tree with the server's EBOM columns and three of its own. Its
// first show marks the materials the server holds (filling only their empty
// values), gives every line the server already has its link id and source,
// and hands the wizard what that link search found (signal_LinksRead): the
// server's own links ("source_type" "2") to children the drawing no longer
// shows, and whether every parent's links could be read. The user edits or
// creates a node's material, writes one reference value into the checked
// nodes, and goes on to the document step.
class ViewSaveEbomSubmit : public QWidget {
    Q_OBJECT

public:
    explicit ViewSaveEbomSubmit(QWidget* parent = nullptr);
    ~ViewSaveEbomSubmit() override;

    // The record tree of all items.
    void getEbomTree(BOMInfoNode& out) const;
    // Reruns the link search on the current tree, shows its lines' links and
    // returns what it found.
    EbomLinks refreshBomLinks();

signals:
    void signal_DocClicked();
    void signal_Close();
    void signal_FirstShow();
    // After an accepted material edit, always true.
    void sig_MatEditFinish(bool accepted);
    // The link search of the first show ended.
    void signal_LinksRead(const EbomLinks& links);

public slots:
    void on_MenuTriggered(QAction* action);
    void on_pushButton_cancel_clicked();
    void on_pushButton_next_clicked();
    void on_pushButton_sel_clicked();
    void on_checkBox_1_clicked();
    void on_pushButton_SelChange_clicked();
    void slot_FirstShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using TextMap = QMap<QString, QString>;

    QWidget* buildBottomBar();
    // False when the session holds no EBOM field definitions.
    bool buildTree();
    void fillReferenceCombo(const QVector<JsonRes>& fields);
    void queryMatsDetail();
    // The definitions a material detail is read by.
    QVector<JsonRes> detailFields() const;
    void queryBomLinks(BOMInfoNode& node, EbomLinks& links);
    void applyBomLinks(const BOMInfoNode& node);
    // The server's links of `parentId` whose child is one of `childIds`;
    // its own links to other children go to `links` as removed. False when
    // the links could not be read (reported).
    bool queryEbomChildren(const QString& parentId, const QStringList& childIds, QVector<TextMap>& matches,
                           EbomLinks& links);
    void editMaterial();

    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    QCheckBox* m_expandAll;
    QComboBox* m_referenceFields;
    ViewEbomTreeWidget* m_tree;
    QMenu* m_menu;
    QAction* m_editAction;
    QAction* m_selectAction;
    QAction* m_unselectAction;
};
