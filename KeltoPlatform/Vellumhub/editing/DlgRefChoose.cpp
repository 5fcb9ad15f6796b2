/*
 * Asks the server how a reference field is presented and places the picker that fits inside this
 * dialog. Control starts with the first show event: the queued slot_FirstShow sends the request,
 * slot_RequesRes checks the reply, and createPicker builds a tree or a table wired to slot_OK and
 * slot_Cancel. The chosen unit is kept in m_chosen, so it can be read once the dialog has been
 * accepted.
 */
#include "editing/DlgRefChoose.h"

#include "editing/DlgReferenceTable.h"
#include "editing/DlgReferenceTree.h"
#include "foundation/CfunLanguageManager.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"

#include <QHBoxLayout>
#include <QUrl>

namespace {
constexpr int kWidth = 700;
constexpr int kHeight = 570;
}

// m_replyStep is built from m_https, so m_https has to stay declared before it in the class.
DlgRefChoose::DlgRefChoose(const JsonRes& field, int refModule, QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , refModule(refModule)
    , m_field(field)
    , m_https(nullptr)
    , m_replyStep(m_https, this, *DlgLoading_Gen::getInstance())
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("DlgRefChoose"));
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(0);
    // Queued, so the request goes out from the event loop after the show event has been handled.
    connect(this, &DlgRefChoose::signal_FirstShow, this, &DlgRefChoose::slot_FirstShow, Qt::QueuedConnection);
}

void DlgRefChoose::selectedRef(CBasePropertyUnit& out) const
{
    out = m_chosen;
}

void DlgRefChoose::showEvent(QShowEvent* event)
{
    CMyRoundShadowBGDlg::showEvent(event);
    emit signal_FirstShow();
}

void DlgRefChoose::slot_FirstShow()
{
    // Later shows of the same dialog must not send the request again.
    disconnect(this, &DlgRefChoose::signal_FirstShow, this, &DlgRefChoose::slot_FirstShow);
    resize(kWidth, kHeight);
    // The type is percent-encoded because it becomes part of the query: "a&b" is sent as "a%26b".
    const QString url = server_call::referenceServiceUrl(refModule) + QStringLiteral("/pub/ref/getRefMeta?refCode=")
        + QString::fromLatin1(QUrl::toPercentEncoding(m_field.cRefType))
        + CfunLanguageManager::instance()->localeSuffix();
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgRefChoose::slot_RequesRes);
    m_https.getAsync(url);
    m_replyStep.await();
}

void DlgRefChoose::slot_RequesRes(int status, QString reply)
{
    // take() has to run before refMetaKind is read, since the analyzer it is given fills
    // m_processer.
    if (m_replyStep.take(this,
                         {m_processer, &CFuncHttpsDataProcesser::analyzeRefMeta, m_processer.refMetaCode,
                          m_processer.refMetaMessage},
                         status, reply)
        != reply_check::Verdict::Usable) {
        reject();
        return;
    }
    m_picker = createPicker(m_processer.refMetaKind);
    if (!m_picker) {
        DlgMessageBox::information(QString(), tr("Unsupport UI type"));
        reject();
        return;
    }
    m_layout->addWidget(m_picker);
}

DlgReferenceBase* DlgRefChoose::createPicker(int uiType)
{
    if (uiType == CJsonParse::controlTypeCode(QStringLiteral("treerefer"))) {
        auto* tree = new DlgReferenceTree(m_field, refModule, this);
        connect(tree, &DlgReferenceTree::sig_OK, this, &DlgRefChoose::slot_OK);
        connect(tree, &DlgReferenceTree::sig_Cancel, this, &DlgRefChoose::slot_Cancel);
        return tree;
    }
    if (uiType == CJsonParse::controlTypeCode(QStringLiteral("listrefer"))) {
        auto* table = new DlgReferenceTable(m_field, refModule, m_processer.refMetaColumns, this);
        connect(table, &DlgReferenceTable::sig_OK, this, &DlgRefChoose::slot_OK);
        connect(table, &DlgReferenceTable::sig_Cancel, this, &DlgRefChoose::slot_Cancel);
        return table;
    }
    return nullptr;
}

void DlgRefChoose::slot_OK(CBasePropertyUnit unit)
{
    // Stored before accept() ends exec(), so that selectedRef() already has it when the caller
    // continues.
    m_chosen = unit;
    emit sig_SelectRef(m_chosen);
    accept();
}

void DlgRefChoose::slot_Cancel()
{
    reject();
}
