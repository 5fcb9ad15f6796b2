/*
 * Installs a row layout without gaps or margins on the host, which owns control and layout.
 */
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

#include <QHBoxLayout>
#include <QWidget>

InterFace_CMyAdaptiveCtrl::InterFace_CMyAdaptiveCtrl(QWidget* host)
    : QObject(host)
    , m_host(host)
    , m_layout(new QHBoxLayout(host))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
}
