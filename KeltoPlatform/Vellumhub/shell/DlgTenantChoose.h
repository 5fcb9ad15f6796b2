#pragma once
#include "foundation/CFuncQHttps.h"
#include "foundation/TenatInfo.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QModelIndex>
#include <QString>

class CMyOnlyLableTitleBar;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

// After a login: lists the tenants the server offers the user, tells the
// server the one the user picks, and loads that tenant's whole configuration
// into the session store. It ends accepted only when the server took the
// choice and every part of the configuration loaded; a refused choice or a
// part that failed leaves it open for another try.
class DlgTenantChoose : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    // `loginTenantId`: the tenant of the login answer, chosen in the list when offered.
    DlgTenantChoose(const QString& loginTenantId, QWidget* parent);
    ~DlgTenantChoose() override;

signals:
    void signal_FirstShow();

public slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void slot_FirstShow();
    void slot_doubleClicked(QModelIndex index);
    void slot_RequestRes(int code, QString str);
    void slot_ChangeRes(int code, QString str);
    void slot_textChangedSearch(QString str);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    QMap<QString, QString> dialogHeaders(const QString& tenantId) const;
    void fillTenantList(const QVector<TenatInfo>& tenants);
    void requestSetTenant();
    bool loadTenantConfig();
    void setTip(const QString& text);

    CMyOnlyLableTitleBar* m_titleBar = nullptr;
    QLineEdit* lineEdit = nullptr;
    QListView* listView = nullptr;
    QLabel* label_tip = nullptr;
    QPushButton* pushButton_ok = nullptr;
    QPushButton* pushButton_cancel = nullptr;

    QStandardItemModel* m_tenantModel = nullptr;
    CFuncQHttps m_https;
    CFuncHttpsDataProcesser m_processer;
    QString m_loginTenantId;
    TenatInfo m_chosenTenant;
};
